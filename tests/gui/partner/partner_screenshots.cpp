// Renders the partner screen's two list tabs, with and without a search, in both themes to PNG
// files for a person to look at: partner_screenshots OUTPUT_DIR (offscreen; not a test).

#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/partner_screen.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "app/app_theme.h"
#include "backend/supabase_client.h"
#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/tabbed_screen.h"
#include "kit/widgets/window_host.h"
#include "themes/theme_mode.h"
#include "utils/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds the map a row carries under "search": company name, representative, phone and mobile.
QVariantMap search(const QString &name, const QString &rep, const QString &tel, const QString &mobile)
{
    return {{u"biz_name"_s, name}, {u"biz_rep"_s, rep}, {u"company_tel"_s, tel}, {u"company_mobile"_s, mobile}};
}

// A supplier row has id "s-n", creation time, business number and status at the top level, with
// the search values nested inside.
QVariantMap supplier(int n, const QString &bizNo, const QString &status, const QString &createdAt,
                     const QVariantMap &values)
{
    return {{u"id"_s, u"s-%1"_s.arg(n)}, {u"created_at"_s, createdAt}, {u"biz_no"_s, bizNo},
            {u"status"_s, status}, {u"search"_s, values}};
}

// A guest row keeps its business number and manager inside the search map, not at the top level.
// values is taken by value, so the caller's map is untouched.
QVariantMap guest(int n, const QString &bizNo, const QString &status, const QString &createdAt, QVariantMap values,
                  const QString &manager, const QString &contact)
{
    values.insert(u"biz_no"_s, bizNo);
    values.insert(u"company_manager_name"_s, manager);
    values.insert(u"company_manager_contact"_s, contact);
    return {{u"id"_s, u"g-%1"_s.arg(n)}, {u"created_at"_s, createdAt}, {u"status"_s, status}, {u"search"_s, values}};
}

// Waits for the overlay to close, for up to 5 seconds, then waits for the snackbars to slide away.
void settle()
{
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 5000);
    QTest::qWait(1800); // the failed first fetches' snackbars slide away
}

// Any PNG that cannot be written aborts the run through qFatal.
void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(300); // layouts settle over a few event loop turns
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

// Widgets are found by object name, built from the prefix plus a fixed suffix. The field is picked
// by its visible text, and the search runs through a real click.
void applySearch(QWidget *screen, const QString &prefix, const QString &field, const QString &query)
{
    auto *box = screen->findChild<QComboBox *>(prefix + u"SearchFieldComboBox"_s);
    box->setCurrentIndex(box->findText(field));
    screen->findChild<QLineEdit *>(prefix + u"SearchLineEdit"_s)->setText(query);
    QTest::mouseClick(screen->findChild<QPushButton *>(prefix + u"SearchButton"_s), Qt::LeftButton);
}

} // namespace

int main(int argc, char **argv)
{
    // Runs offscreen unless a platform has already been chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    // The backend points at a local port where the first fetches fail, so the lists are filled in
    // by hand after settle().
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
    Registry::instance().lazyPut<PartnerGuestController>();
    Registry::instance().lazyPut<PartnerSupplierController>();
    // Time is fixed, so the created_at values below, from seconds to months earlier, relate to the
    // same moment on every run.
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(14, 0), QTimeZone::utc()));

    // The suppliers mix statuses, one empty mobile number and one very long company name.
    const QList<QVariantMap> suppliers{
        supplier(1, u"1248100998"_s, u"active"_s, u"2025-03-10T13:59:40+00:00"_s,
                 search(u"(주)한빛블라인드"_s, u"이한빛"_s, u"0314915000"_s, u"01034561234"_s)),
        supplier(2, u"2208162517"_s, u"active"_s, u"2025-03-10T13:12:00+00:00"_s,
                 search(u"우드라인 주식회사"_s, u"정우드"_s, u"0317641200"_s, u""_s)),
        supplier(3, u"6098201234"_s, u"inactive"_s, u"2025-03-10T09:00:00+00:00"_s,
                 search(u"부산커튼산업"_s, u"최미래"_s, u"0513221188"_s, u"01055443322"_s)),
        supplier(4, u"1358712345"_s, u"temporary"_s, u"2025-02-27T08:07:06+00:00"_s,
                 search(u"썬앤쉐이드 인테리어 자재 도매 유통 주식회사 (서울 강남 본사)"_s, u"한여름"_s,
                        u"0225551234"_s, u"01099887766"_s)),
        supplier(5, u"4128654321"_s, u"active"_s, u"2024-12-01T00:00:00+00:00"_s,
                 search(u"다온블라인드"_s, u"문다온"_s, u"021234567"_s, u"01012345678"_s)),
    };
    const QList<QVariantMap> guests{
        guest(1, u"1078155843"_s, u"active"_s, u"2025-03-10T13:59:50+00:00"_s,
              search(u"하늘인테리어"_s, u"강하늘"_s, u"0319871234"_s, u""_s), u"강하늘"_s, u"01012345678"_s),
        guest(2, u"3148602218"_s, u"active"_s, u"2025-03-10T11:30:00+00:00"_s,
              search(u"온누리커튼"_s, u"윤온누"_s, u"0424871100"_s, u"01077778888"_s), u"윤온누"_s, u"01077778888"_s),
        guest(3, u"5068129922"_s, u"inactive"_s, u"2025-01-05T16:45:00+00:00"_s,
              search(u"포항홈데코"_s, u"서바다"_s, u""_s, u"01011112222"_s), u"서바다"_s, u"01011112222"_s),
    };

    // Each theme gets a fresh window and screen, and the registry is reset at the end of each
    // pass.
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        ThemeMode::instance().setMode(mode);
        applyTheme(mode);
        WindowHost host;
        host.resize(1180, 720);
        host.show();
        // The factory builds the page, with PartnerScreen filling it from edge to edge.
        Navigator::instance().replaceAll([] {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new PartnerScreen);
            return page;
        });
        settle();
        auto *screen = Navigator::instance().currentPage()->findChild<PartnerScreen *>();
        // The lists are set after settle(), once the failed initial fetches are done.
        Registry::instance().find<PartnerSupplierController>()->supplierList = suppliers;
        Registry::instance().find<PartnerGuestController>()->guestList = guests;
        QTabWidget *tabs = screen->tabWidget();

        shoot(&host, out.filePath(u"member_%1.png"_s.arg(mode)));
        tabs->setCurrentIndex(PartnerScreen::SupplierTab);
        shoot(&host, out.filePath(u"suppliers_%1.png"_s.arg(mode)));
        // A phone search for "010-12", then a search across all fields for 블라인드.
        applySearch(screen, u"partnerSupplier"_s, u"회사연락처"_s, u"010-12"_s);
        shoot(&host, out.filePath(u"suppliers_search_%1.png"_s.arg(mode)));
        applySearch(screen, u"partnerSupplier"_s, u"전체"_s, u"블라인드"_s);
        shoot(&host, out.filePath(u"suppliers_all_%1.png"_s.arg(mode)));
        // "엑셀 내보내기" into a throwaway folder: its success snackbar with "열기".
        QTemporaryDir exportDir;
        ExportSaveDialog::setNextAnswer(exportDir.filePath(u"list.xlsx"_s));
        QTest::mouseClick(screen->findChild<QPushButton *>(u"partnerSupplierExportButton"_s), Qt::LeftButton);
        QTest::qWait(400);
        shoot(&host, out.filePath(u"suppliers_exported_%1.png"_s.arg(mode)));
        // Waits for the export snackbar to leave before the next tab is shot.
        QTest::qWait(1800);
        tabs->setCurrentIndex(PartnerScreen::GuestTab);
        shoot(&host, out.filePath(u"guests_%1.png"_s.arg(mode)));
        // A company-name search for 커튼, then a manager-name search that matches nobody.
        applySearch(screen, u"partnerGuest"_s, u"회사명"_s, u"커튼"_s);
        shoot(&host, out.filePath(u"guests_search_%1.png"_s.arg(mode)));
        applySearch(screen, u"partnerGuest"_s, u"담당자명"_s, u"없는사람"_s);
        shoot(&host, out.filePath(u"guests_nomatch_%1.png"_s.arg(mode)));
        // A narrower window, used for the supplier list.
        host.resize(860, 600);
        tabs->setCurrentIndex(PartnerScreen::SupplierTab);
        shoot(&host, out.filePath(u"suppliers_narrow_%1.png"_s.arg(mode)));
        // Tear-down for the next theme: an empty page replaces the screen, and the controllers are
        // registered again in a fresh registry.
        Navigator::instance().replaceAll([] { return new QWidget; });
        Registry::instance().reset();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<PartnerSupplierController>();
    }
    return 0;
}
