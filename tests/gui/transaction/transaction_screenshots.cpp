// Renders the 입출금 tab, the 거래처별 잔액 tab, the form and a customer's ledger in both themes to
// PNG files (and the ledger as a PDF), so a person can look at them: transaction_screenshots OUTPUT_DIR (offscreen; not a test).

#include "screens/transaction/controller/transaction_controller.h"
#include "gui_support.h"
#include "screens/transaction/transaction_form.h"
#include "screens/transaction/transaction_ledger_dialog.h"
#include "screens/transaction/transaction_screen.h"

#include "backend/supabase_client.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/window_host.h"
#include "utils/clock.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every generated date counts back from this fixed day, and Clock is set to it, so the shots come
// out the same on every run.
const QDate today(2026, 12, 18);

// Waits briefly, then until the overlay is hidden (up to 5 seconds), then long enough for a
// snackbar to slide away.
void settle()
{
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!Overlay::isShowing(), 5000);
    QTest::qWait(1800); // let any snackbar slide away
}

void shoot(QWidget *window, const QString &path)
{
    // The short pause lets the last layout and paint land before the grab.
    QTest::qWait(300);
    // A failed save ends the program, so a missing image cannot go unnoticed.
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

void click(const QString &name)
{
    // Looks for the button in an open dialog first and falls back to the current page, so the same
    // helper clicks both form buttons and screen buttons.
    auto *button = qobject_cast<QPushButton *>(TestGui::inDialog(name));
    if (!button)
        button = TestGui::currentPage()->findChild<QPushButton *>(name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Builds one transaction row dated daysAgo before today. Deposits get a guest partner and every
// other kind a supplier. partner_id is built from the id, so id 9 gives p9.
QVariantMap entry(int id, int daysAgo, const QString &kind, const QString &name, qint64 amount, const QString &method,
                  const QVariant &orderId, const QString &memo)
{
    return {{u"id"_s, id}, {u"occurred_on"_s, today.addDays(-daysAgo).toString(Qt::ISODate)}, {u"kind"_s, kind},
            {u"partner_type"_s, kind == u"deposit"_s ? u"guest"_s : u"supplier"_s}, {u"partner_id"_s, QString(u"p"_s + QString::number(id))},
            {u"partner_name"_s, name}, {u"amount"_s, amount}, {u"method"_s, method}, {u"order_id"_s, orderId},
            {u"memo"_s, memo}, {u"created_by"_s, u"a1"_s}};
}

// receivable is orders minus deposits, e.g. 8420000 − 5780000 = 2640000; deposits above the orders
// give a negative value, as in the 420000 / 500000 row.
QVariantMap balance(const QString &name, qint64 ordered, qint64 deposited, int daysAgo)
{
    return {{u"balance_key"_s, name}, {u"guest_id"_s, QString(u"g-"_s + name)}, {u"name"_s, name},
            {u"order_total"_s, ordered}, {u"deposit_total"_s, deposited}, {u"receivable"_s, ordered - deposited},
            {u"last_day"_s, today.addDays(-daysAgo).toString(Qt::ISODate)}};
}

// ordered_at is ten o'clock on the given day, with +09:00 appended to the ISO text.
QVariantMap order(int id, const QString &number, int daysAgo, qint64 total, const QString &summary)
{
    return {{u"id"_s, id}, {u"order_no"_s, number}, {u"status"_s, u"received"_s},
            {u"ordered_at"_s, QString(QDateTime(today.addDays(-daysAgo), QTime(10, 0)).toString(Qt::ISODate) + u"+09:00"_s)},
            {u"total_amount"_s, total}, {u"summary"_s, QVariantMap{{u"text"_s, summary}}}};
}

} // namespace

int main(int argc, char **argv)
{
    // Unless a platform is already chosen, rendering is offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Files go to the directory given as the first argument, or to the current directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);
    SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
    // Time is fixed at 15:00 on today, so dates shown relative to now render the same on every
    // run.
    Clock::setFixed(QDateTime(today, QTime(15, 0)));

    const QList<QVariantMap> list{
        entry(9, 0, u"deposit"_s, u"한빛인테리어"_s, 1650000, u"transfer"_s, 31, u"12월 1차분"_s),
        entry(8, 0, u"withdrawal"_s, u"대명커튼 공장"_s, 2300000, u"transfer"_s, QVariant(), u"11월 원단 대금"_s),
        entry(7, 1, u"deposit"_s, u"두리홈데코"_s, 484000, u"card"_s, 29, QString()),
        entry(6, 2, u"withdrawal"_s, u"임대료"_s, 1200000, u"transfer"_s, QVariant(), u"12월 창고 임대료"_s),
        entry(5, 4, u"deposit"_s, u"새봄커튼"_s, 300000, u"cash"_s, 27, u"선금"_s),
        entry(4, 6, u"deposit"_s, u"한빛인테리어"_s, 990000, u"bill"_s, 25, u"어음 (1월 만기)"_s),
        entry(3, 9, u"withdrawal"_s, u"한솔블라인드"_s, 760000, u"transfer"_s, QVariant(), QString()),
    };
    const QList<QVariantMap> balances{
        balance(u"한빛인테리어"_s, 8420000, 5780000, 0), balance(u"두리홈데코"_s, 2310000, 2310000, 1),
        balance(u"새봄커튼"_s, 1870000, 300000, 4),     balance(u"하늘블라인드"_s, 960000, 0, 12),
        balance(u"동네 커튼"_s, 420000, 500000, 20),
    };
    const LedgerRows ledger{
        {order(21, u"261202-003"_s, 16, 2640000, u"콤비 블라인드 외 3건"_s),
         order(25, u"261209-001"_s, 9, 1980000, u"우드 블라인드 50mm"_s),
         order(31, u"261216-002"_s, 2, 3800000, u"암막 커튼 외 2건"_s)},
        {entry(1, 12, u"deposit"_s, u"한빛인테리어"_s, 2640000, u"transfer"_s, 21, QString()),
         entry(4, 6, u"deposit"_s, u"한빛인테리어"_s, 990000, u"bill"_s, 25, u"어음 (1월 만기)"_s),
         entry(9, 0, u"deposit"_s, u"한빛인테리어"_s, 1650000, u"transfer"_s, 31, u"12월 1차분"_s)},
    };

    // Each theme pass gets a fresh window and an empty registry, so the controller found below
    // belongs to this pass.
    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1400, 900);
        host.show();
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new TransactionScreen; });
        settle();
        auto *controller = Registry::instance().find<TransactionController>();
        // Screen data is set directly on the controller; settle then gives the bound views time to
        // redraw from it.
        controller->adminNames = QHash<QString, QString>{{u"a1"_s, u"김솔마"_s}};
        controller->orderNumbers = QHash<QString, QString>{
            {u"31"_s, u"261216-002"_s}, {u"29"_s, u"261215-004"_s}, {u"27"_s, u"261212-001"_s}, {u"25"_s, u"261209-001"_s}};
        controller->transactionList = list;
        controller->balanceList = balances;
        settle();
        shoot(&host, out.filePath(u"transactions_%1.png"_s.arg(mode)));

        click(u"transactionAddButton"_s);
        // Submitting the empty form brings up its validation errors for the error shot.
        click(u"transactionSubmitButton"_s);
        shoot(&host, out.filePath(u"transaction_form_error_%1.png"_s.arg(mode)));
        TestGui::closeDialogs();
        settle();
        // The form is filled from the first entry, with order 31 picked from two order options,
        // before the form opens.
        controller->fetchTransaction(list.at(0));
        controller->orderOptions = QList<OrderOption>{{u"31"_s, u"261216-002"_s, today.addDays(-2), 3800000, 1650000},
                                                      {u"25"_s, u"261209-001"_s, today.addDays(-9), 1980000, 990000}};
        controller->orderInput->load(u"31"_s);
        // runDetached starts the dialog without waiting for it to close, so the shot is taken
        // while it is open.
        runDetached(Navigator::instance().showDialog([] { return new TransactionForm; }, false));
        shoot(&host, out.filePath(u"transaction_form_%1.png"_s.arg(mode)));
        TestGui::closeDialogs();
        settle();

        auto *screen = TestGui::currentPageAs<TransactionScreen>();
        screen->tabWidget()->setCurrentIndex(TransactionScreen::balanceTabIndex);
        shoot(&host, out.filePath(u"balances_%1.png"_s.arg(mode)));

        TransactionLedgerDialog::open(balances.at(0));
        settle();
        // The ledger rows are set only after the dialog has opened and settled.
        controller->ledgerRows = ledger;
        settle();
        shoot(&host, out.filePath(u"ledger_%1.png"_s.arg(mode)));
        // The ledger as it prints, for a look at the paper.
        if (auto *ledgerDialog = qobject_cast<TransactionLedgerDialog *>(Navigator::instance().currentDialog()))
            LedgerPrint::savePdf(ledgerDialog->document(), out.filePath(u"ledger.pdf"_s));
        // Both passes write the same ledger.pdf, so the file left at the end comes from the dark
        // pass.
        TestGui::closeDialogs();
    }
    return 0;
}
