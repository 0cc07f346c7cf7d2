/*
 * Drives one order through the GUI against the local backend reached through BackendFixture.
 * initTestCase removes leftover orders carrying the marker memo, then inserts an inactive guest
 * and a selling product whose ids are kept for cleanup. takeAnOrderAndMoveIt opens the order
 * screen and picks both through their dialogs. It types sizes into the line table, submits, and
 * checks the stored row and the list before moving the order to producing and then to shipped. The
 * marker is written into the order's memo, so every SQL query here finds the rows this test made.
 */
#include "backend_fixture.h"
#include "screens/order/controller/order_controller.h"
#include "gui_support.h"
#include "screens/order/order_form.h"
#include "screens/order/order_list_tab.h"
#include "screens/order/order_screen.h"
#include "screens/order/order_table_model.h"
#include "test_window.h"

#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "screens/order/form/order_lines_editor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Memo value that tags this test's orders; it is used to find them and to delete them before and
// after the run.
const QString marker = u"주문 흐름 테스트"_s;

// The visible top-level window with that object name (the pickers open as their own dialogs).
QWidget *window(const QString &name)
{
    // Only visible windows count, so a closed picker that still exists as a hidden top-level
    // window is not returned. pickIn relies on this to wait for the dialog to close.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// An order taken as a user takes it, against the local backend: the screen's "주문 등록", the
// real customer picker, "품목 추가" with the real product picker, sizes typed into the cells,
// "등록", the order in the list with its number, then "제작중으로" and "출고로" on it.
class OrderFlowTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    QString m_guest;
    QString m_product;

    // A failed QVERIFY2 returns only from this helper, with the button's object name as its
    // message; the calling test goes on.
    void clickButton(QWidget *in, const QString &name)
    {
        auto *button = in->findChild<QPushButton *>(name);
        QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks the first row the search leaves in a picker dialog.
    void pickIn(const QString &dialog, const QString &search, const QString &text)
    {
        // The search must leave exactly one row within 5 s, so the search text has to match only
        // the row seeded in initTestCase.
        QTRY_VERIFY_WITH_TIMEOUT(window(dialog), 5000);
        QWidget *picker = window(dialog);
        TestGui::typeText(picker->findChild<QLineEdit *>(search), text);
        auto *table = picker->findChild<QTableView *>();
        QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 1, 5000);
        table->setCurrentIndex(table->model()->index(0, 0));
        // The choose button's name is the dialog name plus "ChooseButton", for example
        // "guestPickerChooseButton".
        clickButton(picker, dialog + u"ChooseButton"_s);
        QTRY_VERIFY(!window(dialog));
    }

    // A click selects the cell, a double click opens its editor, and the release ends the press.
    // Returns the editor that is shown, or nullptr when none opened.
    QLineEdit *openCell(QTableView *table, int row, int column)
    {
        const QModelIndex cell = table->model()->index(row, column);
        table->scrollTo(cell);
        const QPoint at = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        // Editors from earlier cells can remain as hidden children, so only a visible
        // orderLineCellEdit counts as the open one.
        for (QLineEdit *edit : table->findChildren<QLineEdit *>(u"orderLineCellEdit"_s))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }

    void typeCell(QTableView *table, int column, const QString &text)
    {
        QLineEdit *edit = openCell(table, 0, column);
        QVERIFY(edit);
        TestGui::typeText(edit, text);
        // Return commits the value, and processEvents lets the commit land before the next cell is
        // opened.
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        // Removes orders left by an earlier run before seeding, so the single-row checks below
        // hold.
        m_backend.sql(u"delete from public.orders where memo = :'v1'"_s, {marker});
        // The guest is inserted as inactive, which the form shows as 거래중단 and confirms before
        // picking. Its parcel delivery is what the form copies into the receiver and address
        // fields checked after the pick.
        m_guest = m_backend.sql(
            u"insert into public.guests (status, biz, company, delivery) values ('inactive',"
            " '{\"name\": \"흐름테스트상사\", \"no\": \"5550011122\", \"rep\": \"정대표\"}',"
            " '{\"tel\": \"0311234567\", \"manager_name\": \"오과장\", \"manager_contact\": \"01022223333\"}',"
            " '{\"type\": \"parcel\", \"receiver_name\": \"오수령\", \"receiver_contact\": \"01044445555\","
            " \"parcel\": {\"post_code\": \"13487\", \"road_address\": \"경기도 성남시 분당구 판교역로 1\","
            " \"detail_address\": \"2층\"}}') returning id"_s);
        // The totals check depends on unit sqm, unit price 30000 and min_qty 1.0.
        m_product = m_backend.sql(
            u"insert into public.products (kind, category, name, code, unit, unit_price, min_qty, status)"
            " values ('blind', 'wood', '흐름테스트 우드', 'FLOW-1', 'sqm', 30000, 1.0, 'selling') returning id"_s);
        QVERIFY(!m_guest.isEmpty() && !m_product.isEmpty());
        m_window = std::make_unique<TestWindow>(QSize(1500, 900));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void cleanupTestCase()
    {
        // Removes the order by its memo, then the product and guest by the ids kept from their
        // inserts.
        m_backend.sql(u"delete from public.orders where memo = :'v1'"_s, {marker});
        m_backend.sql(u"delete from public.products where id = :'v1'::bigint"_s, {m_product});
        m_backend.sql(u"delete from public.guests where id = :'v1'::uuid"_s, {m_guest});
    }

    void takeAnOrderAndMoveIt()
    {
        m_backend.restoreSession();
        // Resetting the Registry lets the new OrderScreen make a fresh OrderController.
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new OrderScreen; });
        auto *screen = TestGui::currentPageAs<OrderScreen>();
        QVERIFY(screen);
        QVERIFY(TestGui::waitForIdle());
        auto *controller = Registry::instance().find<OrderController>();

        clickButton(screen, u"orderAddButton"_s);
        QTRY_VERIFY(TestGui::currentPageAs<OrderForm>());
        auto *form = TestGui::currentPageAs<OrderForm>();

        // A 거래중단 customer asks first.
        ConfirmDialog::setNextAnswer(true);
        // The confirm answer was set before this click, so the inactive-customer prompt is
        // answered yes.
        clickButton(form, u"orderCustomerPickButton"_s);
        pickIn(u"guestPicker"_s, u"guestPickerSearchLineEdit"_s, u"흐름테스트"_s);
        // The label joins company name, manager name and the inactive state with " · ".
        QTRY_COMPARE(form->findChild<QLabel *>(u"orderCustomerNameLabel"_s)->text(),
                     u"흐름테스트상사 · 오과장 · 거래중단"_s);
        QCOMPARE(controller->receiverNameInput->text.value(), u"오수령"_s);
        QCOMPARE(controller->roadAddressInput->text.value(), u"경기도 성남시 분당구 판교역로 1"_s);
        QVERIFY(form->findChild<QWidget *>(u"orderParcelPart"_s)->isVisible());

        auto *editor = form->findChild<OrderLinesEditor *>(u"orderLinesEditor"_s);
        clickButton(editor, u"orderLinesAddButton"_s);
        pickIn(u"productPicker"_s, u"productPickerSearchLineEdit"_s, u"흐름테스트"_s);
        QTRY_COMPARE(editor->lines().size(), 1);
        auto *lines = editor->findChild<QTableView *>(u"orderLinesTable"_s);
        typeCell(lines, OrderLinesEditor::WidthColumn, u"120"_s);
        typeCell(lines, OrderLinesEditor::HeightColumn, u"150"_s);
        typeCell(lines, OrderLinesEditor::QtyColumn, u"2"_s);
        // 1.8 ㎡ × 30,000 × 2 = 108,000; VAT 10,800.
        QTRY_COMPARE(form->totalsText(), u"공급가액 108,000원 / 부가세 10,800원 / 합계 118,800원"_s);
        // The memo is set to the marker so the queries below and cleanupTestCase find this order.
        controller->memoInput->text = marker;

        clickButton(form, u"orderSubmitButton"_s);
        // A successful submit pops back to OrderScreen; the save may take up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(TestGui::currentPageAs<OrderScreen>(), 10000);
        QTRY_VERIFY(!Overlay::isShowing());
        const QList<QStringList> stored = m_backend.rows(
            u"select id::text, order_no, status, total_amount::text, delivery->>'type' from public.orders"
            " where memo = :'v1'"_s,
            {marker});
        QCOMPARE(stored.size(), 1);
        // mid(2) skips id and order_no, which change each run. 118800 is the 108,000 supply plus
        // 10,800 VAT.
        QCOMPARE(stored.at(0).mid(2), (QStringList{u"received"_s, u"118800"_s, u"parcel"_s}));

        // The new order heads the list of the last seven days.
        OrderListTab *list = screen->listTab();
        QTableView *table = list->table()->tableView();
        // QTRY is needed because the list refresh arrives after the submit. The first row must
        // carry the order number the backend stored.
        QTRY_COMPARE(table->model()->index(0, OrderTableModel::NumberColumn).data().toString(), stored.at(0).at(1));
        QCOMPARE(table->model()->index(0, OrderTableModel::StatusColumn).data().toString(), u"접수"_s);

        // A click in the check column checks the row without opening the order.
        const QPoint check = table->visualRect(table->model()->index(0, OrderTableModel::CheckColumn)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, check);
        QCOMPARE(list->checkedRows().size(), 1);
        clickButton(screen, u"orderToProducingButton"_s);
        // Polls the backend until the bulk action's write is visible, then waits for the list to
        // show it.
        QTRY_COMPARE(m_backend.sql(u"select status from public.orders where memo = :'v1'"_s, {marker}),
                     u"producing"_s);
        QTRY_COMPARE(table->model()->index(0, OrderTableModel::StatusColumn).data().toString(), u"제작중"_s);
        // Waits for the screen to go idle before starting the second bulk action on the same
        // checked row.
        QVERIFY(TestGui::waitForIdle());
        clickButton(screen, u"orderToShippedButton"_s);
        QTRY_COMPARE(m_backend.sql(u"select status from public.orders where memo = :'v1'"_s, {marker}),
                     u"shipped"_s);
        QTRY_COMPARE(table->model()->index(0, OrderTableModel::StatusColumn).data().toString(), u"출고"_s);
    }
};

QTEST_MAIN(OrderFlowTest)
#include "tst_order_flow.moc"
