// Renders the restock screen, its table and the restock dialog in both themes to PNG files, so
// a person can look at them: restock_screenshots OUTPUT_DIR (offscreen; not a test).

#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "gui_support.h"
#include "restock_entry.h"
#include "screens/restock/restock_screen.h"

#include "backend/supabase_client.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;


namespace {

// The short wait lets queued work start; the check then waits up to five seconds for the overlay
// to leave before the snackbar delay.
void settle()
{
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 5000);
    QTest::qWait(1800); // let any snackbar slide away
}

// Stops the program when the PNG cannot be written, so a missing shot is never silent.
void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(300); // layouts settle over a few event loop turns
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

// The window with the name field's suggestion list, a window of its own, drawn where it shows.
void shootWithSuggestions(QWidget *window, QLineEdit *edit, const QString &path)
{
    QTest::qWait(300);
    QPixmap shot = window->grab();
    QWidget *popup = edit->completer()->popup();
    if (!popup->isVisible())
        qFatal("the suggestion list is not shown");
    QPainter painter(&shot);
    // The popup is its own top-level window, so the window grab lacks it; its global origin is
    // mapped into window coordinates and its grab painted there.
    painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    painter.end();
    if (!shot.save(path))
        qFatal("cannot write %s", qPrintable(path));
}

void click(const QString &name)
{
    // Looks in the dialog on top first, then on the page, so a name used by both resolves to the
    // dialog's button.
    auto *button = qobject_cast<QPushButton *>(TestGui::inDialog(name));
    if (!button)
        button = TestGui::currentPage()->findChild<QPushButton *>(name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is used only when the caller set no platform, so an explicit choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // PNGs go to the first argument, or the current directory when none is given.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    // The client points at a local port where nobody listens, so its requests fail instead of
    // loading data.
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
    Registry::instance().lazyPut<RestockBlindController>();

    // The rows cover an empty date, 단종, 품절, 확인중 and dated entries, plus venetian, a code the
    // dialog's drop-down does not offer.
    const QList<QVariantMap> list{
        restockEntry(1, u"vertical"_s, u"버티컬 PVC 화이트"_s, u""_s),
        restockEntry(2, u"wood"_s, u"우드 50mm 월넛"_s, u"단종"_s),
        restockEntry(3, u"combi"_s, u"콤비 베이직 아이보리"_s, u"품절"_s),
        restockEntry(4, u"venetian"_s, u"베니션 (옛 분류)"_s, u"품절"_s),
        restockEntry(5, u"sunscreen"_s, u"썬스크린 5% 차콜"_s, u"확인중"_s),
        restockEntry(6, u"combi"_s, u"콤비 프리미엄 그레이"_s, u"01.15(목)"_s),
        restockEntry(7, u"roll"_s, u"롤스크린 암막 네이비"_s, u"02.03(화)"_s),
        restockEntry(8, u"leather"_s, u"우드(가죽) 브라운"_s, u"03.02(월)"_s),
    };

    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1180, 720);
        host.show();
        // Removing the controller before the screen is built makes the screen get a new one for
        // this theme's pass.
        Registry::instance().remove<RestockBlindController>();
        Navigator::instance().replaceAll([] { return new RestockScreen; });
        settle();
        auto *screen = TestGui::currentPageAs<RestockScreen>();
        auto *controller = Registry::instance().find<RestockBlindController>();
        // Set after settle, once the failed first fetch is done, so it is not cleared again.
        controller->restockBlindList = list;
        shoot(&host, out.filePath(u"tab_%1.png"_s.arg(mode)));

        TestGui::typeText(screen->findChild<QLineEdit *>(u"restockSearchLineEdit"_s), u"우드"_s);
        click(u"restockSearchButton"_s);
        shoot(&host, out.filePath(u"search_%1.png"_s.arg(mode)));
        // The search is emptied and applied again so the later shots show the whole list.
        TestGui::typeText(screen->findChild<QLineEdit *>(u"restockSearchLineEdit"_s), QString());
        click(u"restockSearchButton"_s);

        click(u"restockAddButton"_s);
        shoot(&host, out.filePath(u"add_%1.png"_s.arg(mode)));
        // Submitting the untouched add form gives the error state shot next.
        click(u"restockSubmitButton"_s);
        shoot(&host, out.filePath(u"add_error_%1.png"_s.arg(mode)));
        click(u"restockCloseButton"_s);
        settle();

        // The catalogue's names as the name field offers them (nobody answers the read here).
        click(u"restockAddButton"_s);
        settle();
        // Set directly because nobody answers the catalogue read; each name contains the text
        // typed next.
        controller->productNames->names = QStringList{u"콤비 블라인드 베이직"_s, u"콤비 블라인드 암막"_s,
                                                      u"콤비 블라인드 프리미엄"_s, u"콤비 블라인드 우드룩"_s};
        auto *name = qobject_cast<QLineEdit *>(TestGui::inDialog(u"restockNameLineEdit"_s));
        TestGui::typeText(name, u"블라인드"_s);
        shootWithSuggestions(&host, name, out.filePath(u"add_suggest_%1.png"_s.arg(mode)));
        // Escape closes the popup before the field is cleared and the dialog closed.
        QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
        TestGui::typeText(name, QString());
        click(u"restockCloseButton"_s);
        settle();

        // An old row whose category is no longer offered, saved without choosing one.
        controller->fetchRestockBlind(list.at(3));
        RestockBlindAlertDialog::open();
        click(u"restockSubmitButton"_s);
        shoot(&host, out.filePath(u"edit_%1.png"_s.arg(mode)));
        click(u"restockCloseButton"_s);
        settle();

        // Index 1 is the second tab, shot as it first appears.
        screen->tabWidget()->setCurrentIndex(1);
        shoot(&host, out.filePath(u"curtain_%1.png"_s.arg(mode)));
        // The screen and controller are torn down so the next pass builds both again under the
        // other theme.
        Navigator::instance().replaceAll([] { return new QWidget; });
        Registry::instance().remove<RestockBlindController>();
    }
    return 0;
}
