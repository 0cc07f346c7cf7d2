// Not a test: renders the company screen's tabs and dialogs to PNG files so a person can look
// at them. Usage: company_screenshots OUT_DIR (run offscreen or under xvfb).
#include "backend/supabase_client.h"
#include "screens/company/holiday/company_holiday_alert_dialog.h"
#include "screens/company/holiday/controller/company_holiday_controller.h"
#include "screens/company/opening/controller/company_opening_controller.h"
#include "screens/company/company_screen.h"
#include "config/env_config.h"
#include "gui_support.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/window_host.h"
#include "themes/theme_mode.h"
#include "utils/clock.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Waits 400 ms before grabbing, so a tab switch, dialog or picker that just opened has time to lay
// out and paint. The picture is whatever the host window shows at that moment, and the result of
// save is not checked.
void save(QWidget *window, const QString &path)
{
    QTest::qWait(400);
    window->grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument the PNGs go to the current directory. mkpath also creates nested folders
    // and does nothing if the folder already exists.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    QDir().mkpath(out);
    EnvConfig::instance().loadFromMap({
        {u"COMPANY_BUSINESS_NUMBER"_s, u"214-87-01234"_s},
        {u"COMPANY_LEGAL_NAME"_s, u"주식회사 솔마루"_s},
        {u"COMPANY_REPRESENTATIVE"_s, u"김솔마"_s},
        {u"COMPANY_ADDRESS"_s, u"경기도 김포시 양촌읍 황금로 123, 2동 201호"_s},
        {u"COMPANY_EMAIL"_s, u"tax@solmaru.co.kr"_s},
        {u"COMPANY_TEL"_s, u"031-987-6543"_s},
        {u"COMPANY_MOBILE"_s, u"010-2345-6789"_s},
        {u"COMPANY_FAX"_s, u"031-987-6544"_s},
        {u"COMPANY_BANK_HOLDER"_s, u"(주)솔마루"_s},
        {u"COMPANY_BANK_ACCOUNT"_s, u"기업은행 123-456789-01-012"_s},
    });
    // A fixed time makes both passes repeatable. Against the sample list below, 2025-03-07 is
    // today and 2025-01-01 is the only row before it.
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(10, 30)));
    // Registered lazily, so building CompanyScreen is what creates them. Both are removed at the
    // end of each pass, so the dark pass starts with fresh controllers.
    Registry::instance().lazyPut<CompanyHolidayController>();
    Registry::instance().lazyPut<CompanyOpeningController>();

    // Each pass builds its own WindowHost at 1100x720, so the light and dark pictures have the
    // same size and layout.
    for (const QString mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1100, 720);
        host.show();
        QTest::qWaitForWindowExposed(&host);
        Navigator::instance().replaceAll([] { return new CompanyScreen; });
        // Let the backend-less first fetch fail and its snackbar go before the pictures.
        QTest::qWait(2600);
        auto *holidays = Registry::instance().find<CompanyHolidayController>();
        // Set after the wait so the failed first fetch cannot overwrite it. Assigning holidayList
        // redraws the cards without any fetch.
        holidays->holidayList = QList<QVariantMap>{
            {{u"id"_s, 3}, {u"date"_s, u"2025-05-05"_s}, {u"content"_s, u"어린이날"_s}},
            {{u"id"_s, 2}, {u"date"_s, u"2025-03-10"_s}, {u"content"_s, u"창립기념일"_s}},
            {{u"id"_s, 1}, {u"date"_s, u"2025-03-07"_s}, {u"content"_s, u"임시휴무"_s}},
            {{u"id"_s, 0}, {u"date"_s, u"2025-01-01"_s}, {u"content"_s, u"신정"_s}},
        };
        auto *tabs = host.findChild<QTabWidget *>(u"companyTabWidget"_s);
        // Writes one file per tab, for example light-tab0.png, light-tab1.png and light-tab2.png.
        for (int i = 0; i < 3; ++i) {
            tabs->setCurrentIndex(i);
            save(&host, u"%1/%2-tab%3.png"_s.arg(out, mode).arg(i));
        }
        tabs->setCurrentIndex(1);
        // Loads the 2025-03-10 row, which is index 1, into the controller, so the dialog opened
        // next is in edit mode.
        holidays->fetchHoliday(holidays->holidayList.value().at(1));
        CompanyHolidayAlertDialog::open();
        save(&host, u"%1/%2-dialog-edit.png"_s.arg(out, mode));
        // Closes the edit dialog. clearHoliday then empties the form, and the content error is set
        // by hand so the add picture shows a field in its error state.
        Navigator::instance().back();
        holidays->clearHoliday();
        holidays->contentInput->setError(u"내용을 입력해주세요"_s);
        CompanyHolidayAlertDialog::open();
        save(&host, u"%1/%2-dialog-add.png"_s.arg(out, mode));
        auto *dateEdit = host.findChild<QLineEdit *>(u"holidayDateLineEdit"_s);
        // Clicking the read-only date field opens the date picker as a second dialog on top of the
        // add dialog.
        QTest::mouseClick(dateEdit, Qt::LeftButton, {}, QPoint(10, dateEdit->height() / 2));
        save(&host, u"%1/%2-picker.png"_s.arg(out, mode));
        // Two back calls: the first closes the picker, the second closes the add dialog.
        Navigator::instance().back();
        Navigator::instance().back();
        QTest::qWait(100);
        Registry::instance().remove<CompanyOpeningController>();
        Registry::instance().remove<CompanyHolidayController>();
    }
    return 0;
}
