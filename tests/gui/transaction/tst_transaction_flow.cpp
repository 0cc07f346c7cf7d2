/*
 * Runs the transaction screen end to end against a real backend, clicking and typing the way a
 * user does. initTestCase saves the transactions table, adds one guest with a received, a shipped
 * and a cancelled order, and opens a fixed-size window. init empties transactions, adds a 300,000
 * withdrawal and an 80,000 deposit dated today, resets the registry and puts a fresh
 * TransactionScreen in the navigator, so each test starts from the same two rows. The helpers look
 * for a widget in the open dialog first and then on the screen, and clear recorded snackbars
 * before each press. cleanupTestCase deletes the guest and its orders and restores the saved
 * transactions table.
 */
#include "backend_fixture.h"
#include "screens/transaction/balance_tab.h"
#include "screens/transaction/balance_table_model.h"
#include "screens/transaction/controller/transaction_controller.h"
#include "gui_support.h"
#include "test_window.h"
#include "screens/transaction/transaction_ledger_dialog.h"
#include "screens/transaction/transaction_ledger_print.h"
#include "screens/transaction/transaction_list_tab.h"
#include "screens/transaction/transaction_screen.h"
#include "screens/transaction/transaction_table_model.h"
#include "xlsx_reader.h"

#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "ui/snackbar_presenter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestGui::inDialog;
using Model = TransactionTableModel;

namespace {

// Runs pdftotext with -layout and "-" as the output, so the text comes back on stdout. It waits up
// to 30 seconds. A timeout, a failed start or a nonzero exit fills *error and returns an empty
// string, so error must not be null and callers must check it.
QString pdfText(const QString &path, QString *error)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        *error = u"pdftotext failed (scripts/install-deps.sh installs poppler-utils): "_s + process.errorString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a line, so the layout's spacing does not matter.
QString squeezed(const QString &text)
{
    // Applied to a whole page, this also turns line breaks into single spaces, so a phrase split
    // over padded columns still matches one contains() check.
    return text.simplified();
}

} // namespace

// A user records a deposit against an order through the form, changes and deletes entries,
// narrows the period, exports, reads the balances, opens a customer's ledger and prints it.
class TransactionFlowTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    // Reset in cleanupTestCase before the tables are touched, so no screen is still reading them.
    std::unique_ptr<TestWindow> m_window;
    // Not owned here. init points it at the page that replaceAll builds, and that page is new for
    // each test.
    TransactionScreen *m_screen = nullptr;
    // Id text returned by the guest insert. It is used as partner_id, to delete the guest's orders
    // and to find the guest's balance row.
    QString m_guest;
    // Id of the received order, 110,000 with VAT. The deposit test expects it in the new row's
    // order_id.
    QString m_order;
    // Taken once. Seeded entries, the form's default day and the export's date column are all
    // checked against it.
    QDate m_today;

    QTableView *table() const { return m_screen->listTab()->table()->tableView(); }
    QStringList shown(int column) const
    {
        // Returns an empty list while the table is hidden, so an empty comparison can only pass
        // when no table is shown. QTRY_ callers keep polling until it appears.
        return table()->isVisible() ? TestGui::columnTexts(table(), column) : QStringList();
    }

    void typeInto(const QString &field, const QString &text)
    {
        // A failed QVERIFY2 here returns from this helper only. The failure is still recorded
        // against the running test.
        auto *edit = qobject_cast<QLineEdit *>(inDialog(field));
        QVERIFY2(edit, qPrintable(field));
        TestGui::typeText(edit, text);
    }

    void choose(const QString &combo, const QString &label)
    {
        // Falls back to the screen so the same helper serves both dialog fields and the screen's
        // period filter.
        auto *box = qobject_cast<QComboBox *>(inDialog(combo));
        if (!box)
            box = m_screen->findChild<QComboBox *>(combo);
        QVERIFY2(box, qPrintable(combo));
        // Prefix match lets a caller pass a short label, such as the cash method's name. The first
        // item that matches wins.
        const int index = box->findText(label, Qt::MatchStartsWith);
        QVERIFY2(index >= 0, qPrintable(label));
        // Picks through the popup instead of setCurrentIndex, so the combo box reacts as it would
        // to a user's click.
        box->showPopup();
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex item = list->model()->index(index, box->modelColumn());
        // visualRect is empty for rows scrolled out of view, so the item is scrolled in before its
        // centre is clicked.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        // Waiting for the popup to close makes sure the click was taken before the caller goes on.
        QTRY_VERIFY(!list->isVisible());
    }

    void press(const QString &button)
    {
        auto *widget = qobject_cast<QPushButton *>(inDialog(button));
        if (!widget)
            widget = m_screen->findChild<QPushButton *>(button);
        QVERIFY2(widget, qPrintable(button));
        // Cleared before the click, so snacks.value(0) afterwards is the first snackbar caused by
        // this press.
        m_window->snacks.clear();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void settle()
    {
        // A request that finishes can start another one within a moment. The short wait and the
        // second check catch an overlay that shows again in that gap.
        QTRY_VERIFY(!Overlay::isShowing());
        QTest::qWait(50);
        QTRY_VERIFY(!Overlay::isShowing());
    }

    QString errorText(const QString &key) const
    {
        // The key names the field, e.g. "Amount" gives transactionAmountErrorLabel. A hidden label
        // reads as an empty string, which means no error is shown.
        auto *label = qobject_cast<QLabel *>(inDialog(u"transaction%1ErrorLabel"_s.arg(key)));
        return label && label->isVisible() ? label->text() : QString();
    }

    QString labelText(const QString &name) const
    {
        auto *label = m_screen->findChild<QLabel *>(name);
        return label ? label->text() : QString();
    }

    void clickRow(QTableView *view, int row, int column)
    {
        const QModelIndex index = view->model()->index(row, column);
        // Clicks the centre of the cell, so the view sees a real mouse press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    QString entry(const QString &kind, const QString &name, qint64 amount, const QString &memo,
                  const QString &guest = QString())
    {
        // Uses psql-style :'vN' variables. An empty guest makes partner_type and partner_id null,
        // otherwise partner_type is 'guest'. The method is always 'transfer', the day is m_today,
        // and the new id is returned.
        return m_backend.sql(
            u"insert into public.transactions (occurred_on, kind, partner_type, partner_id, partner_name, amount,"
            " method, memo) values (:'v1'::date, :'v2', case when :'v3' = '' then null else 'guest' end,"
            " nullif(:'v3', '')::uuid, :'v4', :'v5'::bigint, 'transfer', :'v6') returning id"_s,
            {m_today.toString(Qt::ISODate), kind, guest, name, QString::number(amount), memo});
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        m_today = QDate::currentDate();
        // Saved before any write, so cleanupTestCase can put the table back as it was.
        m_backend.saveTable(u"transactions"_s);
        m_guest = m_backend.sql(u"insert into public.guests (status, biz) values ('active',"
                                " '{\"name\": \"흐름시험 인테리어\"}') returning id"_s);
        // Two orders: 110,000 and 55,000 with VAT; a cancelled one owes nothing.
        m_order = m_backend.sql(
            u"insert into public.orders (guest_id, customer, status, ordered_at, items) values (:'v1'::uuid,"
            " '{\"name\": \"흐름시험 인테리어\"}', 'received', now() - interval '3 days',"
            " '[{\"name\": \"콤비 화이트\", \"unit\": \"ea\", \"unit_price\": 100000, \"qty\": 1}]') returning id"_s,
            {m_guest});
        // The shipped order adds 55,000 to the guest's total, 110,000 + 55,000 = 165,000. The
        // cancelled 70,000 order must not count anywhere.
        m_backend.sql(u"insert into public.orders (guest_id, customer, status, ordered_at, items) values (:'v1'::uuid,"
                      " '{\"name\": \"흐름시험 인테리어\"}', 'shipped', now() - interval '2 days',"
                      " '[{\"name\": \"우드 50\", \"unit\": \"ea\", \"unit_price\": 50000, \"qty\": 1}]'),"
                      " (:'v1'::uuid, '{\"name\": \"흐름시험 인테리어\"}', 'cancelled', now() - interval '1 days',"
                      " '[{\"name\": \"취소분\", \"unit\": \"ea\", \"unit_price\": 70000, \"qty\": 1}]')"_s,
                      {m_guest});
        // Theme and window size are fixed because clicks land at computed cell and item
        // rectangles.
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1400, 860));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        m_backend.restoreConnection();
        m_backend.clearTable(u"transactions"_s);
        entry(u"withdrawal"_s, u"한솔원단"_s, 300000, u"원단 대금"_s);
        entry(u"deposit"_s, u"동네 커튼"_s, 80000, u"현장 결제"_s);
        // Registry reset and replaceAll throw away the previous test's controllers and pages, so
        // no filter, search or dialog carries over.
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new TransactionScreen; });
        m_screen = TestGui::currentPageAs<TransactionScreen>();
        QVERIFY(m_screen);
        // Waits for the screen's first load, so every test starts with both seeded rows shown.
        QTRY_COMPARE(shown(Model::PartnerColumn), (QStringList{u"동네 커튼"_s, u"한솔원단"_s}));
        settle();
    }

    void cleanup()
    {
        TestGui::closeDialogs();
        QTRY_VERIFY(!Overlay::isShowing());
    }

    // The form as a user fills it: the first failure shown, the customer picked by part of the
    // name, the amount grouped while typed, one of the customer's orders with what is unpaid;
    // the order turns part paid, and the list, chips and sums follow.
    void recordADepositAgainstAnOrder()
    {
        // Figures from the seeded rows: deposits 80,000, withdrawals 300,000, difference 80,000 −
        // 300,000 = −220,000.
        QCOMPARE(labelText(u"transactionDepositSumLabel"_s), u"입금 합계 80,000원"_s);
        QCOMPARE(labelText(u"transactionWithdrawalSumLabel"_s), u"출금 합계 300,000원"_s);
        QCOMPARE(labelText(u"transactionDifferenceLabel"_s), u"차액 -220,000원"_s);
        QCOMPARE(m_screen->findChild<QPushButton *>(u"transactionKindAllChip"_s)->text(), u"전체 2"_s);

        press(u"transactionAddButton"_s);
        QVERIFY(inDialog(u"transactionAmountLineEdit"_s));
        auto *day = qobject_cast<QLineEdit *>(inDialog(u"transactionOccurredOnLineEdit"_s));
        QCOMPARE(day->text(), m_today.toString(Qt::ISODate));
        // An empty form shows only the partner error. The amount error stays hidden until the
        // partner is filled.
        press(u"transactionSubmitButton"_s);
        QCOMPARE(errorText(u"Partner"_s), u"거래처를 입력해주세요"_s);
        QCOMPARE(errorText(u"Amount"_s), QString());

        auto *partner = qobject_cast<QLineEdit *>(inDialog(u"transactionPartnerLineEdit"_s));
        partner->setFocus();
        // Part of the name is typed and the completer offers only the seeded guest, whose full
        // name is filled in on click.
        TestGui::typeText(partner, u"흐름시험"_s);
        QAbstractItemView *popup = partner->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 1);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(0, 0)).center());
        QTRY_COMPARE(partner->text(), u"흐름시험 인테리어"_s);
        press(u"transactionSubmitButton"_s);
        QCOMPARE(errorText(u"Partner"_s), QString());
        QCOMPARE(errorText(u"Amount"_s), u"금액을 입력해주세요"_s);

        auto *amount = qobject_cast<QLineEdit *>(inDialog(u"transactionAmountLineEdit"_s));
        amount->setFocus();
        // Raw digits are typed and the field regroups them as they arrive, 60000 becoming 60,000.
        QTest::keyClicks(amount, u"60000"_s);
        QCOMPARE(amount->text(), u"60,000"_s);

        // Newest first: the shipped order, then the first one; the cancelled one is not offered.
        auto *orders = qobject_cast<QComboBox *>(inDialog(u"transactionOrderComboBox"_s));
        QTRY_COMPARE(orders->count(), 3);
        // Index 2 is the received order. Nothing is paid on it yet, so its unpaid amount equals
        // its 110,000 total.
        QVERIFY(orders->itemText(2).contains(u"합계 110,000원 · 미수 110,000원"_s));
        choose(u"transactionOrderComboBox"_s, orders->itemText(2));
        choose(u"transactionMethodComboBox"_s, u"현금"_s);
        press(u"transactionSubmitButton"_s);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"입출금"_s, u"성공적으로 등록했습니다."_s}));
        // The seeded rows have no partner_id, so this query returns only the row the form wrote.
        QCOMPARE(m_backend.rows(u"select kind, partner_type, partner_id::text, partner_name, amount::text, method,"
                                " order_id::text from public.transactions where partner_id is not null"_s),
                 (QList<QStringList>{{u"deposit"_s, u"guest"_s, m_guest, u"흐름시험 인테리어"_s, u"60000"_s,
                                      u"cash"_s, m_order}}));
        // 60,000 paid against 110,000 leaves the order partly paid.
        QCOMPARE(m_backend.sql(u"select state from public.order_payments where order_id = :'v1'::bigint"_s, {m_order}),
                 u"partial"_s);
        QTRY_COMPARE(shown(Model::AmountColumn).size(), 3);
        // 80,000 + 60,000 = 140,000 deposited, and 140,000 − 300,000 = −160,000.
        QCOMPARE(labelText(u"transactionDepositSumLabel"_s), u"입금 합계 140,000원"_s);
        QCOMPARE(labelText(u"transactionDifferenceLabel"_s), u"차액 -160,000원"_s);
        // The row is found by partner, so the check does not depend on the list's sort order.
        const int row = int(shown(Model::PartnerColumn).indexOf(u"흐름시험 인테리어"_s));
        QVERIFY(row >= 0);
        QCOMPARE(shown(Model::AmountColumn).at(row), u"60,000원"_s);
        QCOMPARE(shown(Model::MethodColumn).at(row), u"현금"_s);
        QCOMPARE(shown(Model::KindColumn).at(row), u"입금"_s);
        // The order cell may be filled after the row appears, hence the wait. It must hold a
        // dash-joined number and not the bare "-" placeholder.
        QTRY_VERIFY(shown(Model::OrderColumn).at(row).contains(u'-'));
        QVERIFY(shown(Model::OrderColumn).at(row) != u"-"_s);
        QVERIFY(shown(Model::AuthorColumn).at(row) != u"-"_s);

        // The chips filter, and the sums follow the rows shown.
        press(u"transactionKindWithdrawalChip"_s);
        QCOMPARE(shown(Model::PartnerColumn), QStringList{u"한솔원단"_s});
        // With only withdrawals shown the deposit sum drops to 0. The deposit chip still counts 2,
        // so chip counts do not follow the active filter.
        QCOMPARE(labelText(u"transactionDepositSumLabel"_s), u"입금 합계 0원"_s);
        QCOMPARE(m_screen->findChild<QPushButton *>(u"transactionKindDepositChip"_s)->text(), u"입금 2"_s);
    }

    // A change, a leave with and without changes, and a delete that asks first.
    void changeLeaveAndDelete()
    {
        // Opened and closed with nothing changed, the dialog closes without asking.
        clickRow(table(), int(shown(Model::PartnerColumn).indexOf(u"한솔원단"_s)), Model::PartnerColumn);
        QVERIFY(Navigator::instance().currentDialog());
        press(u"transactionCloseButton"_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);

        clickRow(table(), int(shown(Model::PartnerColumn).indexOf(u"한솔원단"_s)), Model::PartnerColumn);
        auto *amount = qobject_cast<QLineEdit *>(inDialog(u"transactionAmountLineEdit"_s));
        QCOMPARE(amount->text(), u"300,000"_s);
        typeInto(u"transactionAmountLineEdit"_s, u"0"_s);
        // After a change, closing asks for confirmation. The declined answer keeps the dialog
        // open, and the fixed wait stands in for the absence of any event to poll.
        ConfirmDialog::setNextAnswer(false);
        press(u"transactionCloseButton"_s);
        QTest::qWait(100);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        press(u"transactionSubmitButton"_s);
        // An amount of 0 passes the empty check but is rejected as invalid.
        QCOMPARE(errorText(u"Amount"_s), u"금액이 올바르지 않습니다"_s);
        typeInto(u"transactionAmountLineEdit"_s, u"350000"_s);
        press(u"transactionSubmitButton"_s);
        settle();
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"입출금"_s, u"성공적으로 수정했습니다."_s}));
        QTRY_VERIFY(shown(Model::AmountColumn).contains(u"350,000원"_s));

        clickRow(table(), int(shown(Model::PartnerColumn).indexOf(u"한솔원단"_s)), Model::PartnerColumn);
        // Declining the delete confirmation leaves the dialog and the row in place. Only the
        // accepted second press removes the row.
        ConfirmDialog::setNextAnswer(false);
        press(u"transactionDeleteButton"_s);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        ConfirmDialog::setNextAnswer(true);
        press(u"transactionDeleteButton"_s);
        settle();
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"입출금"_s, u"성공적으로 삭제했습니다."_s}));
        QTRY_COMPARE(shown(Model::PartnerColumn), QStringList{u"동네 커튼"_s});
    }

    // The period reads the backend again: an entry of last year is not this month's.
    void periodAndExport()
    {
        // Inserted after the screen has loaded and dated one year back. It must not show under the
        // current period, nor after choosing today, which reads the backend again.
        m_backend.sql(u"insert into public.transactions (occurred_on, kind, partner_name, amount, method)"
                      " values (:'v1'::date, 'deposit', '작년 거래', 5000, 'cash')"_s,
                      {m_today.addYears(-1).toString(Qt::ISODate)});
        QTRY_VERIFY(!shown(Model::PartnerColumn).contains(u"작년 거래"_s));
        choose(u"transactionPeriodComboBox"_s, u"오늘"_s);
        settle();
        QCOMPARE(shown(Model::PartnerColumn), (QStringList{u"동네 커튼"_s, u"한솔원단"_s}));
        // A preset period leaves the custom start-date button disabled.
        QVERIFY(!m_screen->findChild<QPushButton *>(u"transactionPeriodFromButton"_s)->isEnabled());

        auto *search = m_screen->findChild<QLineEdit *>(u"transactionSearchLineEdit"_s);
        // Only the withdrawal matches the search text, so the sums follow: 0 − 300,000 = −300,000.
        TestGui::typeText(search, u"원단"_s);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(shown(Model::PartnerColumn), QStringList{u"한솔원단"_s});
        QCOMPARE(labelText(u"transactionDifferenceLabel"_s), u"차액 -300,000원"_s);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"transactions.xlsx"_s);
        // The save path is answered in advance, so no file dialog blocks the test.
        ExportSaveDialog::setNextAnswer(path);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        press(u"transactionExportButton"_s);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"엑셀 파일을 저장했습니다."_s);
        const QJsonArray rows = readXlsx(path).at(0).toObject().value(u"rows"_s).toArray();
        // One header row and one data row: the export holds only the rows the search left.
        QCOMPARE(rows.size(), 2);
        QAbstractItemModel *model = table()->model();
        for (int c = 0; c < Model::ColumnCount; ++c) {
            QCOMPARE(xlsxValue(rows, 0, c), model->headerData(c, Qt::Horizontal).toString());
            // The day column is checked only by prefix, because the sheet holds more than the
            // table's text for it.
            if (c != Model::DayColumn)
                QCOMPARE(xlsxValue(rows, 1, c), model->index(0, c).data().toString());
        }
        QVERIFY(xlsxValue(rows, 1, Model::DayColumn).startsWith(m_today.toString(Qt::ISODate)));
    }

    // The balances tab shows the view's figures, most owed first; a row opens the ledger with its
    // running balance, which exports and prints.
    void balancesLedgerAndPrint()
    {
        // A 40,000 deposit tied to the guest, so the balances include a payment.
        entry(u"deposit"_s, u"흐름시험 인테리어"_s, 40000, u"1차 입금"_s, m_guest);
        // Shown again, the balances are read again (the deposit above came after the screen's read).
        m_screen->tabWidget()->setCurrentIndex(TransactionScreen::balanceTabIndex);
        settle();
        BalanceTab *tab = m_screen->balanceTab();
        QTableView *balances = tab->tableView();
        QStringList view;
        // The expected order is read from the guest_balances view itself, most receivable first,
        // with balance_key breaking ties.
        for (const QStringList &row : m_backend.rows(u"select name from public.guest_balances"
                                                     " order by receivable desc, balance_key"_s))
            view << row.value(0);
        QTRY_COMPARE(TestGui::columnTexts(balances, BalanceTableModel::NameColumn), view);
        QList<qint64> owed;
        bool mineFound = false;
        for (int r = 0; r < balances->model()->rowCount(); ++r) {
            const QVariantMap record = balances->model()->index(r, 0).data(BalanceTableModel::RecordRole).toMap();
            owed << record.value(u"receivable"_s).toLongLong();
            if (record.value(u"guest_id"_s).toString() != m_guest)
                continue;
            mineFound = true;
            // Orders 110,000 + 55,000 = 165,000, deposits 40,000, receivable 165,000 − 40,000 =
            // 125,000.
            QCOMPARE(balances->model()->index(r, BalanceTableModel::OrderTotalColumn).data().toString(), u"165,000원"_s);
            QCOMPARE(balances->model()->index(r, BalanceTableModel::DepositTotalColumn).data().toString(), u"40,000원"_s);
            QCOMPARE(balances->model()->index(r, BalanceTableModel::ReceivableColumn).data().toString(), u"125,000원"_s);
        }
        QVERIFY(mineFound);
        QList<qint64> sorted = owed;
        // Sorting a copy in descending order and comparing checks that the shown receivables never
        // increase down the table.
        std::sort(sorted.begin(), sorted.end(), std::greater<qint64>());
        QCOMPARE(owed, sorted);

        auto *search = m_screen->findChild<QLineEdit *>(u"balanceSearchLineEdit"_s);
        TestGui::typeText(search, u"흐름시험"_s);
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(balances->model()->rowCount(), 1);
        clickRow(balances, 0, BalanceTableModel::NameColumn);
        QTRY_VERIFY(inDialog(u"ledgerTableView"_s));
        auto *ledgerTable = qobject_cast<QTableView *>(inDialog(u"ledgerTableView"_s));
        settle();
        // Two order lines, then the deposit. Column 5 is the running balance: 110,000, then
        // 110,000 + 55,000 = 165,000, then 165,000 − 40,000 = 125,000.
        QTRY_COMPARE(ledgerTable->model()->rowCount(), 3);
        QCOMPARE(ledgerTable->model()->index(0, 5).data().toString(), u"110,000"_s);
        QCOMPARE(ledgerTable->model()->index(1, 5).data().toString(), u"165,000"_s);
        QCOMPARE(ledgerTable->model()->index(2, 1).data().toString(), u"입금"_s);
        QCOMPARE(ledgerTable->model()->index(2, 5).data().toString(), u"125,000"_s);
        auto *summary = qobject_cast<QLabel *>(inDialog(u"ledgerSummaryLabel"_s));
        QVERIFY(summary->text().contains(u"기말 잔액 125,000원"_s));

        // The ledger printed: the same lines and balances on A4, read back as text.
        auto *dialog = qobject_cast<TransactionLedgerDialog *>(Navigator::instance().currentDialog());
        QVERIFY(dialog);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"ledger.pdf"_s);
        // savePdf reports success with an empty string, otherwise with an error text.
        QCOMPARE(LedgerPrint::savePdf(dialog->document(), pdf), QString());
        QString error;
        const QString text = pdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(text.contains(u"거래처 원장"_s));
        QVERIFY(squeezed(text).contains(u"거래처 흐름시험 인테리어"_s));
        QVERIFY(squeezed(text).contains(u"주문 합계 165,000원"_s));
        QVERIFY(squeezed(text).contains(u"입금 합계 40,000원 기말 잔액 125,000원"_s));
        // Each dated line ends in the balance after it.
        static const QRegularExpression dated(u"^\\d{4}-\\d{2}-\\d{2} "_s);
        QStringList balancesPrinted;
        for (const QString &line : text.split(u'\n')) {
            const QString words = squeezed(line);
            if (dated.match(words).hasMatch())
                balancesPrinted << words.section(u' ', -1);
        }
        QCOMPARE(balancesPrinted, (QStringList{u"110,000"_s, u"165,000"_s, u"125,000"_s}));
        QVERIFY(text.contains(u"1/1"_s));

        // 인쇄 opens the real print preview.
        press(u"ledgerPrintButton"_s);
        QPrintPreviewDialog *preview = nullptr;
        // Found by object name under the host window, once it has been created and shown.
        QTRY_VERIFY((preview = m_window->host()->findChild<QPrintPreviewDialog *>(u"ledgerPrintPreviewDialog"_s)));
        QTRY_VERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), u"거래처 원장 미리보기"_s);
        preview->reject();
        // The print button is disabled while the preview runs and becomes enabled again once the
        // preview is rejected.
        QTRY_VERIFY(inDialog(u"ledgerPrintButton"_s)->isEnabled());

        // The ledger's spreadsheet holds the same lines.
        const QString xlsx = dir.filePath(u"ledger.xlsx"_s);
        ExportSaveDialog::setNextAnswer(xlsx);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(qobject_cast<QPushButton *>(inDialog(u"ledgerExportButton"_s)), Qt::LeftButton);
        QTRY_COMPARE(snacks.count(), 1);
        const QJsonArray sheet = readXlsx(xlsx).at(0).toObject().value(u"rows"_s).toArray();
        // A header row plus the three ledger lines, with the balance heading and the final balance
        // in column 5.
        QCOMPARE(sheet.size(), 4);
        QCOMPARE(xlsxValue(sheet, 0, 5), u"잔액"_s);
        QCOMPARE(xlsxValue(sheet, 3, 5), u"125,000"_s);
    }

    void cleanupTestCase()
    {
        // Without a window, initTestCase stopped early and there is nothing of this test to undo.
        if (!m_window)
            return;
        TestGui::closeDialogs();
        m_window.reset();
        m_backend.clearTable(u"transactions"_s);
        // Orders reference the guest through guest_id, so they are deleted before the guest.
        m_backend.sql(u"delete from public.orders where guest_id = :'v1'::uuid"_s, {m_guest});
        m_backend.sql(u"delete from public.guests where id = :'v1'::uuid"_s, {m_guest});
        m_backend.restoreTable(u"transactions"_s);
    }
};

QTEST_MAIN(TransactionFlowTest)
#include "tst_transaction_flow.moc"
