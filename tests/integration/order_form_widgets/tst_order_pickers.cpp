/*
 * Drives the product and customer pickers against the local backend through a test window, as a
 * user would with typing, clicks and keys. initTestCase() inserts four products and two customers
 * whose names share a prefix. deleteOurRows() removes them at both ends of the run, so each search
 * sees only these rows. openPicker() starts a picker's pick task bound to the window and records
 * its result in an Answer. The outer optional of an Answer says whether the pick finished, and the
 * inner one holds the row, or nothing when the picker is closed. init() and cleanupTestCase()
 * restore the connection, because the failed-read test breaks it.
 */
#include "backend_fixture.h"
#include "gui_support.h"
#include "test_window.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/navigator.h"
#include "screens/order/form/guest_picker.h"
#include "screens/order/form/order_lines_editor.h"
#include "screens/order/form/product_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a pick gave: nothing yet, or its answer.
using Answer = std::shared_ptr<std::optional<std::optional<QVariantMap>>>;

// The pickers hide the table when nothing matches, so a hidden table counts as no rows rather than
// stale ones.
QStringList shownColumn(const QTableView *table, int column)
{
    return table->isVisible() ? TestGui::columnTexts(table, column) : QStringList();
}

// Scrolls first so the row's rectangle lies in the viewport before clicks are sent at its centre.
void doubleClickRow(QTableView *table, int row)
{
    const QModelIndex cell = table->model()->index(row, 0);
    table->scrollTo(cell);
    // As the platform delivers it: press, release, press as a double-click, release.
    const QPoint at = table->visualRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// The two pickers against the local backend, driven as a user does: the catalogue offers only
// what can be sold, the customers are found by name, business number or telephone, and a row is
// taken by double-click or Enter.
class OrderPickersTest : public QObject
{
    Q_OBJECT

private:
    // Holds the local backend that SQL and inserted rows go through.
    BackendFixture m_backend;
    // The window whose host parents every picker; openPicker() and cleanup() search its children.
    std::unique_ptr<TestWindow> m_window;
    // Insertion order: 0 selling combi, 1 paused roll, 2 discontinued wood, 3 selling curtain.
    QStringList m_productIds;
    // Insertion order: 0 the active customer, 1 the inactive one.
    QStringList m_guestIds;

    // Resets the answer, then copies the shared pointer into the callback so the result lands even
    // after this returns. It waits until the picker exists and is visible. If that never happens
    // it returns nullptr, which the callers check with QVERIFY.
    template<typename Picker>
    Picker *openPicker(Answer *answer)
    {
        *answer = std::make_shared<std::optional<std::optional<QVariantMap>>>();
        Answer kept = *answer;
        runFor(m_window->host(), Picker::pick(m_window->host()),
               [kept](std::optional<QVariantMap> row) { *kept = row; });
        Picker *picker = nullptr;
        QTest::qWaitFor([&] {
            picker = m_window->host()->findChild<Picker *>();
            return picker && picker->isVisible();
        });
        return picker;
    }

    // Matches only rows with the test's name prefix, so other data in the backend is left alone.
    void deleteOurRows()
    {
        m_backend.sql(u"delete from public.products where name like '픽커 %';"_s);
        m_backend.sql(u"delete from public.guests where biz->>'name' like '픽커%';"_s);
    }

    // The search object repeats the business name and number. An empty managerContact is stored as
    // an empty string, not null. Returns the new id.
    QString insertGuest(const QString &name, const QString &no, const QString &rep, const QString &tel,
                        const QString &mobile, const QString &managerContact, const QString &status)
    {
        return m_backend.sql(
            u"insert into public.guests (status, biz, company, search) values (:'v1',"
            " jsonb_build_object('name', :'v2', 'no', :'v3', 'rep', :'v4'),"
            " jsonb_build_object('tel', :'v5', 'mobile', :'v6', 'manager_name', '담당', 'manager_contact', :'v7'),"
            " jsonb_build_object('biz_name', :'v2', 'biz_no', :'v3')) returning id;"_s,
            {status, name, no, rep, tel, mobile, managerContact});
    }

private Q_SLOTS:
    // Deletes leftovers first, so searches see only the rows inserted here.
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        deleteOurRows();
        const auto product = [this](const QString &kind, const QString &category, const QString &name,
                                    const QString &code, const QString &unit, const QString &price,
                                    const QString &minQty, const QString &status) {
            m_productIds << m_backend.insertRow(
                u"products"_s, {{u"kind"_s, kind}, {u"category"_s, category}, {u"name"_s, name}, {u"code"_s, code},
                                {u"unit"_s, unit}, {u"unit_price"_s, price}, {u"min_qty"_s, minQty},
                                {u"status"_s, status}});
        };
        product(u"blind"_s, u"combi"_s, u"픽커 콤비 판매"_s, u"PK-SELL"_s, u"sqm"_s, u"12300"_s, u"1.0"_s, u"selling"_s);
        product(u"blind"_s, u"roll"_s, u"픽커 롤 중단"_s, u"PK-PAUSE"_s, u"sqm"_s, u"15800"_s, u"1.5"_s, u"paused"_s);
        product(u"blind"_s, u"wood"_s, u"픽커 우드 단종"_s, u"PK-GONE"_s, u"sqm"_s, u"48000"_s, u"1.0"_s,
                u"discontinued"_s);
        product(u"curtain"_s, u"blackout"_s, u"픽커 암막"_s, u"PK-CUR"_s, u"m"_s, u"21000"_s, u"1.0"_s, u"selling"_s);
        m_guestIds << insertGuest(u"픽커상사"_s, u"9990011122"_s, u"김픽커"_s, u"0299887766"_s, u"01099887766"_s,
                                  QString(), u"active"_s);
        m_guestIds << insertGuest(u"픽커무역"_s, u"9990033344"_s, u"이픽커"_s, QString(), QString(),
                                  u"01055554444"_s, u"inactive"_s);
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1200, 800));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    // The connection is restored first so the deletes can reach the backend.
    void cleanupTestCase()
    {
        TestGui::closeDialogs();
        m_backend.restoreConnection();
        deleteOurRows();
    }

    // The failed-read test breaks the connection, so each test restores it and clears what the
    // window recorded.
    void init()
    {
        m_backend.restoreConnection();
        m_window->clearRecords();
    }

    // Rejects any picker still open, so it cannot be found by the next test's findChild. The short
    // wait lets the close be processed.
    void cleanup()
    {
        for (QDialog *open : m_window->host()->findChildren<QDialog *>()) {
            if (open->isVisible())
                open->reject();
        }
        QTest::qWait(20);
    }

    void productPickerOffersSellingAndPausedOnly()
    {
        Answer answer;
        auto *picker = openPicker<ProductPicker>(&answer);
        QVERIFY(picker);
        QTableView *table = picker->tableView();
        QTRY_VERIFY(table->isVisible() && table->model()->rowCount() > 0);
        // The discontinued product is never offered, even before any search.
        QVERIFY(!shownColumn(table, ProductPicker::StatusColumn).contains(u"단종"_s));

        auto *search = picker->findChild<QLineEdit *>(u"productPickerSearchLineEdit"_s);
        TestGui::typeText(search, u"픽커"_s);
        // The three sellable rows come back in name order, with the discontinued one still left
        // out.
        QCOMPARE(shownColumn(table, ProductPicker::NameColumn),
                 (QStringList{u"픽커 롤 중단"_s, u"픽커 암막"_s, u"픽커 콤비 판매"_s}));
        // Statuses, prices and units are shown as labels: price with separators plus a currency
        // suffix, and "sqm" shown as ㎡.
        QCOMPARE(shownColumn(table, ProductPicker::StatusColumn), (QStringList{u"일시중단"_s, u"판매중"_s, u"판매중"_s}));
        QCOMPARE(shownColumn(table, ProductPicker::PriceColumn),
                 (QStringList{u"15,800원"_s, u"21,000원"_s, u"12,300원"_s}));
        QCOMPARE(shownColumn(table, ProductPicker::UnitColumn), (QStringList{u"㎡"_s, u"m"_s, u"㎡"_s}));

        auto *kind = picker->findChild<QComboBox *>(u"productPickerKindComboBox"_s);
        auto *category = picker->findChild<QComboBox *>(u"productPickerCategoryComboBox"_s);
        // Filtering by kind leaves one curtain or two blinds. Combined with the category, one row
        // is left; index 0 clears the category filter again.
        kind->setCurrentIndex(kind->findText(u"커튼"_s));
        QCOMPARE(shownColumn(table, ProductPicker::NameColumn), QStringList{u"픽커 암막"_s});
        kind->setCurrentIndex(kind->findText(u"블라인드"_s));
        QCOMPARE(shownColumn(table, ProductPicker::NameColumn), (QStringList{u"픽커 롤 중단"_s, u"픽커 콤비 판매"_s}));
        category->setCurrentIndex(category->findText(u"콤비"_s));
        QCOMPARE(shownColumn(table, ProductPicker::NameColumn), QStringList{u"픽커 콤비 판매"_s});
        category->setCurrentIndex(0);
        // By code, any case; a discontinued product's code finds nothing.
        TestGui::typeText(search, u"pk-pause"_s);
        QCOMPARE(shownColumn(table, ProductPicker::NameColumn), QStringList{u"픽커 롤 중단"_s});
        TestGui::typeText(search, u"PK-GONE"_s);
        // No match hides the table and shows the empty label instead.
        QTRY_VERIFY(!table->isVisible());
        QCOMPARE(picker->findChild<QLabel *>(u"productPickerEmptyLabel"_s)->text(), u"일치하는 제품이 없습니다"_s);

        // Narrows to the paused product and takes it. A paused product can be picked, and the row
        // carries its id and status.
        TestGui::typeText(search, u"롤 중단"_s);
        doubleClickRow(table, 0);
        QTRY_VERIFY(answer->has_value());
        const std::optional<QVariantMap> row = answer->value();
        QVERIFY(row);
        QCOMPARE(row->value(u"name"_s).toString(), u"픽커 롤 중단"_s);
        QCOMPARE(row->value(u"id"_s).toString(), m_productIds.at(1));
        QCOMPARE(row->value(u"status"_s).toString(), u"paused"_s);
    }

    // "품목 추가" in the editor, the search typed and Enter: the line comes with the product's
    // copies and price, and its width is ready to type.
    void addingALineThroughThePicker()
    {
        // Makes the editor the only page, so its add button opens the picker under the window's
        // host.
        Navigator::instance().replaceAll([] { return new OrderLinesEditor; });
        auto *editor = TestGui::currentPageAs<OrderLinesEditor>();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTest::mouseClick(editor->findChild<QPushButton *>(u"orderLinesAddButton"_s), Qt::LeftButton);
        ProductPicker *picker = nullptr;
        QTRY_VERIFY((picker = m_window->host()->findChild<ProductPicker *>()) && picker->isVisible());
        QTRY_VERIFY(picker->tableView()->model()->rowCount() > 0);
        auto *search = picker->findChild<QLineEdit *>(u"productPickerSearchLineEdit"_s);
        TestGui::typeText(search, u"PK-SELL"_s);
        QCOMPARE(shownColumn(picker->tableView(), ProductPicker::NameColumn), QStringList{u"픽커 콤비 판매"_s});
        // With one row left, Enter in the search field takes it.
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(editor->lineCount(), 1);
        const OrderLine line = editor->lines().first();
        QCOMPARE(line.productId.toString(), m_productIds.at(0));
        QCOMPARE(line.name, u"픽커 콤비 판매"_s);
        QCOMPARE(line.code, u"PK-SELL"_s);
        QCOMPARE(line.unit, u"sqm"_s);
        QCOMPARE(line.unitPrice, qint64(12300));
        // min_qty 1.0 arrives as 10 tenths.
        QCOMPARE(line.minTenths, qint64(10));
        // Focus moves to the width column of the new line.
        QCOMPARE(editor->tableView()->currentIndex().column(), int(OrderLinesEditor::WidthColumn));
        // After the pick, the picker is gone from the host.
        QTRY_VERIFY(!m_window->host()->findChild<ProductPicker *>());

        // Cancelled: nothing is added.
        QTest::mouseClick(editor->findChild<QPushButton *>(u"orderLinesAddButton"_s), Qt::LeftButton);
        QTRY_VERIFY((picker = m_window->host()->findChild<ProductPicker *>()) && picker->isVisible());
        // Cancelling closes the picker and leaves the line count at one.
        QTest::mouseClick(picker->findChild<QPushButton *>(u"productPickerCancelButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!m_window->host()->findChild<ProductPicker *>());
        QCOMPARE(editor->lineCount(), 1);
    }

    // The same two customers are found by their name, representative, business number and
    // telephone numbers. Dashed and bare forms of a number both match what is stored without
    // dashes.
    void guestPickerSearches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name") << u"픽커"_s << QStringList{u"픽커무역"_s, u"픽커상사"_s};
        QTest::newRow("part of a name") << u"상사"_s << QStringList{u"픽커상사"_s};
        QTest::newRow("representative") << u"이픽커"_s << QStringList{u"픽커무역"_s};
        QTest::newRow("business number with dashes") << u"999-00-11122"_s << QStringList{u"픽커상사"_s};
        QTest::newRow("business number bare") << u"9990033344"_s << QStringList{u"픽커무역"_s};
        QTest::newRow("telephone with dashes") << u"02-9988-7766"_s << QStringList{u"픽커상사"_s};
        QTest::newRow("mobile bare") << u"01099887766"_s << QStringList{u"픽커상사"_s};
        QTest::newRow("contact person's number") << u"010-5555-4444"_s << QStringList{u"픽커무역"_s};
    }

    void guestPickerSearches()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        Answer answer;
        auto *picker = openPicker<GuestPicker>(&answer);
        QVERIFY(picker);
        QTRY_VERIFY(picker->tableView()->model()->rowCount() > 0);
        TestGui::typeText(picker->findChild<QLineEdit *>(u"guestPickerSearchLineEdit"_s), query);
        // Compared through the visible table, so a query that finds nothing gives an empty list.
        QCOMPARE(shownColumn(picker->tableView(), GuestPicker::NameColumn), names);
    }

    // A 거래중단 customer is shown with its chip and taken without a question (the form asks).
    void guestPickerGivesTheWholeRow()
    {
        Answer answer;
        auto *picker = openPicker<GuestPicker>(&answer);
        QVERIFY(picker);
        QTableView *table = picker->tableView();
        QTRY_VERIFY(table->model()->rowCount() > 0);
        TestGui::typeText(picker->findChild<QLineEdit *>(u"guestPickerSearchLineEdit"_s), u"픽커"_s);
        // Business numbers are shown as 3-2-5 with dashes. The contact column shows the telephone
        // when there is one. The customer with neither telephone nor mobile shows the contact
        // person's number.
        QCOMPARE(shownColumn(table, GuestPicker::BizNoColumn), (QStringList{u"999-00-33344"_s, u"999-00-11122"_s}));
        QCOMPARE(shownColumn(table, GuestPicker::RepColumn), (QStringList{u"이픽커"_s, u"김픽커"_s}));
        QCOMPARE(shownColumn(table, GuestPicker::ContactColumn), (QStringList{u"010-5555-4444"_s, u"02-9988-7766"_s}));
        QCOMPARE(shownColumn(table, GuestPicker::StatusColumn), (QStringList{u"거래중단"_s, u"거래중"_s}));
        doubleClickRow(table, 0);
        QTRY_VERIFY(answer->has_value());
        // Taking an inactive customer raises no dialog.
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        const std::optional<QVariantMap> row = answer->value();
        QVERIFY(row);
        QCOMPARE(row->value(u"id"_s).toString(), m_guestIds.at(1));
        QCOMPARE(row->value(u"status"_s).toString(), u"inactive"_s);
        // The answer holds the nested biz and company maps as stored, not just the shown columns.
        QCOMPARE(row->value(u"biz"_s).toMap().value(u"name"_s).toString(), u"픽커무역"_s);
        QCOMPARE(row->value(u"company"_s).toMap().value(u"manager_contact"_s).toString(), u"01055554444"_s);
    }

    // A read that fails says so and leaves an empty list; closing the picker gives nothing.
    void failedReadShowsTheSnackbar_data()
    {
        // Each row gives the picker type and the snack title its failed read reports.
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("title");
        QTest::newRow("products") << true << u"상품관리"_s;
        QTest::newRow("guests") << false << u"거래처(비회원)"_s;
    }

    void failedReadShowsTheSnackbar()
    {
        QFETCH(bool, products);
        QFETCH(QString, title);
        // Breaking the connection before opening makes the picker's first read fail.
        m_backend.breakConnection();
        Answer answer;
        QDialog *picker = products ? static_cast<QDialog *>(openPicker<ProductPicker>(&answer))
                                   : static_cast<QDialog *>(openPicker<GuestPicker>(&answer));
        QVERIFY(picker);
        QTRY_VERIFY(!m_window->snacks.isEmpty());
        // The last snack holds the title and the server-error message.
        QCOMPARE(m_window->snacks.last(), (QStringList{title, u"서버 오류로 데이터 가져오기를 실패했습니다."_s}));
        auto *table = picker->findChild<QTableView *>();
        QCOMPARE(table->model()->rowCount(), 0);
        auto *empty = picker->findChild<QLabel *>(products ? u"productPickerEmptyLabel"_s : u"guestPickerEmptyLabel"_s);
        QVERIFY(empty->isVisible());
        // The empty label must have moved past its loading text once the read failed.
        QVERIFY(empty->text() != u"불러오는 중..."_s);
        // Escape closes the picker: the pick finishes, but with no row.
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(answer->has_value());
        QVERIFY(!answer->value());
    }
};

QTEST_MAIN(OrderPickersTest)
#include "tst_order_pickers.moc"
