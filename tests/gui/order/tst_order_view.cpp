/*
 * Exercises the order list and the order form offline. Before each test, a fresh Registry and
 * OrderScreen are created and the five fixed orders from orders() are assigned straight to the
 * controller's orderList. Chips, counts, sums, search, sort, check boxes and export are therefore
 * all computed from that list. The form tests fill the controller and push an OrderForm, then read
 * totals, unsaved-change state, PDF output and validation errors. Questions a dialog would ask get
 * their answers beforehand through setNextAnswer, and outcomes are read from SnackbarPresenter's
 * shown signal.
 */
#include "screens/order/controller/order_controller.h"
#include "gui_support.h"
#include "screens/order/order_form.h"
#include "screens/order/order_list_tab.h"
#include "screens/order/order_screen.h"
#include "screens/order/order_table_model.h"
#include "test_window.h"
#include "xlsx_reader.h"

#include "backend/supabase_client.h"
#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "screens/order/form/order_lines_editor.h"
#include "ui/snackbar_presenter.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Model = OrderTableModel;

// The day in ordered_at is 10 plus id % 8, so id 5 gives day 15 and id 1 gives day 11. The hour is
// zero-padded, so 8 becomes "08". pieces equals id. The second item is named "부속 " plus the
// product, so a product search can match that line alone.
QVariantMap order(int id, const QString &number, const QString &customer, const QString &product,
                  const QString &receiver, qint64 total, const QString &status, int hour)
{
    return {{u"id"_s, id},
            {u"order_no"_s, number},
            {u"ordered_at"_s, u"2026-12-1%1T%2:00:00+09:00"_s.arg(id % 8).arg(hour, 2, 10, QChar(u'0'))},
            {u"customer"_s, QVariantMap{{u"name"_s, customer}}},
            {u"summary"_s, QVariantMap{{u"text"_s, product}, {u"pieces"_s, id}}},
            {u"items"_s, QVariantList{QVariantMap{{u"name"_s, product}}, QVariantMap{{u"name"_s, QString(u"부속 "_s + product)}}}},
            {u"delivery"_s, QVariantMap{{u"type"_s, u"pickup"_s}, {u"receiver_name"_s, receiver}}},
            {u"total_amount"_s, total},
            {u"status"_s, status}};
}

// Totals add up to 2,241,820. The statuses are two received and one each of producing, shipped and
// cancelled, listed newest first.
QList<QVariantMap> orders()
{
    return {order(5, u"261215-002"_s, u"한빛인테리어"_s, u"우드 블라인드"_s, u"박수령"_s, 346720, u"received"_s, 10),
            order(4, u"261215-001"_s, u"세진커튼"_s, u"암막 커튼"_s, u"최수령"_s, 528000, u"received"_s, 9),
            order(3, u"261214-003"_s, u"다온홈데코"_s, u"콤비 블라인드"_s, u"한빛"_s, 1234000, u"producing"_s, 16),
            order(2, u"261214-002"_s, u"한빛인테리어"_s, u"롤스크린"_s, u"김수령"_s, 88000, u"shipped"_s, 11),
            order(1, u"261214-001"_s, u"모던리빙"_s, u"허니콤"_s, u"이수령"_s, 45100, u"cancelled"_s, 8)};
}

} // namespace

// The order list as a user sees it (chips with counts, search, sum, sort, check boxes, export)
// and the form's validation order, without a backend.
class OrderViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWindow> m_window;
    OrderScreen *m_screen = nullptr;
    OrderController *m_controller = nullptr;

    OrderListTab *list() const { return m_screen->listTab(); }
    QTableView *table() const { return list()->table()->tableView(); }
    QStringList shownNumbers() const { return TestGui::columnTexts(table(), Model::NumberColumn); }
    QPushButton *chip(const QString &name) const { return m_screen->findChild<QPushButton *>(name); }
    QString sum() const { return m_screen->findChild<QLabel *>(u"orderSumLabel"_s)->text(); }

    // The combo index picks the field searched (the legend is in search_data). The search applies
    // only when the button is clicked.
    void search(int entry, const QString &text)
    {
        m_screen->findChild<QComboBox *>(u"orderSearchFieldComboBox"_s)->setCurrentIndex(entry);
        TestGui::typeText(m_screen->findChild<QLineEdit *>(u"orderSearchLineEdit"_s), text);
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"orderSearchButton"_s), Qt::LeftButton);
    }

    // Clicks the centre of the row's check box cell in viewport coordinates.
    void clickCheck(int row)
    {
        const QRect cell = table()->visualRect(table()->model()->index(row, Model::CheckColumn));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No backend is needed; the list data is assigned directly to the controller in init().
        SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1500, 850));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new OrderScreen; });
        m_screen = TestGui::currentPageAs<OrderScreen>();
        QVERIFY(m_screen);
        // Waits for the overlay to close before the list is assigned.
        QTRY_VERIFY(!Overlay::isShowing());
        m_controller = Registry::instance().find<OrderController>();
        m_controller->orderList = orders();
    }

    // Closes any dialog a failed test left open, so it does not block the next test.
    void cleanup() { TestGui::closeDialogs(); }

    // The received chip's sum is 346,720 + 528,000 = 874,720.
    void chipsCountAndFilter()
    {
        QCOMPARE(chip(u"orderStatusAllChip"_s)->text(), u"전체 5"_s);
        QCOMPARE(chip(u"orderStatusReceivedChip"_s)->text(), u"접수 2"_s);
        QCOMPARE(chip(u"orderStatusProducingChip"_s)->text(), u"제작중 1"_s);
        QCOMPARE(chip(u"orderStatusShippedChip"_s)->text(), u"출고 1"_s);
        QCOMPARE(chip(u"orderStatusCancelledChip"_s)->text(), u"취소 1"_s);
        QCOMPARE(sum(), u"합계 2,241,820원"_s);
        QCOMPARE(m_screen->findChild<QLabel *>(u"orderCountLabel"_s)->text(), u"총 5건"_s);

        QTest::mouseClick(chip(u"orderStatusReceivedChip"_s), Qt::LeftButton);
        QCOMPARE(shownNumbers(), (QStringList{u"261215-002"_s, u"261215-001"_s}));
        QCOMPARE(sum(), u"합계 874,720원"_s);
        QCOMPARE(m_screen->findChild<QLabel *>(u"orderCountLabel"_s)->text(), u"총 2건"_s);

        // A live change moves a row between chips and the counts follow.
        QList<QVariantMap> changed = orders();
        // Moving the second order to producing drops it from the received filter, which stays
        // selected, and raises the producing chip to 2.
        changed[1].insert(u"status"_s, u"producing"_s);
        m_controller->orderList = changed;
        QCOMPARE(shownNumbers(), QStringList{u"261215-002"_s});
        QCOMPARE(chip(u"orderStatusProducingChip"_s)->text(), u"제작중 2"_s);
        QTest::mouseClick(chip(u"orderStatusAllChip"_s), Qt::LeftButton);
        QCOMPARE(shownNumbers().size(), 5);
    }

    void search_data()
    {
        QTest::addColumn<int>("entry"); // 0 전체, 1 거래처, 2 주문번호, 3 제품명, 4 수령인
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("sum");
        // "한빛" as a customer matches ids 5 and 2: 346,720 + 88,000 = 434,720.
        QTest::newRow("customer") << 1 << u"한빛"_s << QStringList{u"261215-002"_s, u"261214-002"_s}
                                  << u"합계 434,720원"_s;
        // "14-00" matches the three 261214 numbers: 1,234,000 + 88,000 + 45,100 = 1,367,100.
        QTest::newRow("number") << 2 << u"14-00"_s << QStringList{u"261214-003"_s, u"261214-002"_s, u"261214-001"_s}
                                << u"합계 1,367,100원"_s;
        // "부속 롤" matches only order 2's second item, "부속 롤스크린", so every line of an order is
        // searched.
        QTest::newRow("a product of any line") << 3 << u"부속 롤"_s << QStringList{u"261214-002"_s}
                                               << u"합계 88,000원"_s;
        QTest::newRow("receiver") << 4 << u"최수령"_s << QStringList{u"261215-001"_s} << u"합계 528,000원"_s;
        // With all fields, "한빛" also matches order 3's receiver: 434,720 + 1,234,000 = 1,668,720.
        QTest::newRow("all fields: customer or receiver") << 0 << u"한빛"_s
                                                          << QStringList{u"261215-002"_s, u"261214-003"_s,
                                                                         u"261214-002"_s}
                                                          << u"합계 1,668,720원"_s;
    }

    void search()
    {
        QFETCH(int, entry);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QString, sum);
        search(entry, query);
        QCOMPARE(shownNumbers(), shown);
        QCOMPARE(this->sum(), sum);
        // When a search narrows the list, the count label reads shown over total, for example "2건
        // / 총 5건".
        QCOMPARE(m_screen->findChild<QLabel *>(u"orderCountLabel"_s)->text(),
                 u"%1건 / 총 5건"_s.arg(shown.size()));
    }

    // By default the newest order comes first. The first sortBy on a column sorts ascending and a
    // second one reverses it.
    void sortAndNewestFirst()
    {
        QCOMPARE(shownNumbers().first(), u"261215-002"_s);
        list()->table()->sortBy(Model::TotalColumn);
        QCOMPARE(TestGui::columnTexts(table(), Model::TotalColumn),
                 (QStringList{u"45,100원"_s, u"88,000원"_s, u"346,720원"_s, u"528,000원"_s, u"1,234,000원"_s}));
        list()->table()->sortBy(Model::TotalColumn);
        QCOMPARE(TestGui::columnTexts(table(), Model::TotalColumn).first(), u"1,234,000원"_s);
        list()->table()->sortBy(Model::StatusColumn);
        QCOMPARE(TestGui::columnTexts(table(), Model::StatusColumn),
                 (QStringList{u"접수"_s, u"접수"_s, u"제작중"_s, u"출고"_s, u"취소"_s}));
    }

    // The check box column checks without opening; the checks stay through a live change.
    void checkBoxesChooseRows()
    {
        // Rows 0 and 2 are 261215-002 and 261214-003. The page count stays 1, showing that the
        // check opened no form.
        clickCheck(0);
        clickCheck(2);
        QCOMPARE(Navigator::instance().pageCount(), 1);
        QCOMPARE(list()->checkedRows().size(), 2);
        // Dropping the last order keeps both checks. Unchecking row 0 then leaves 261214-003.
        m_controller->orderList = orders().mid(0, 4);
        QCOMPARE(list()->checkedRows().size(), 2);
        clickCheck(0);
        QCOMPARE(list()->checkedRows().value(0).value(u"order_no"_s).toString(), u"261214-003"_s);
        // Nothing checked: the bulk buttons say so and write nothing.
        clickCheck(2);
        // The spy is made before the click. Argument 1 of shown is the message text.
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"orderToProducingButton"_s), Qt::LeftButton);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"주문을 선택해주세요"_s);
    }

    void exportReadsBackAsShown()
    {
        // The customer search leaves two rows, so the sheet has a header row plus two data rows.
        search(1, u"한빛"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"orders.xlsx"_s);
        ExportSaveDialog::setNextAnswer(path);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"orderExportButton"_s), Qt::LeftButton);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"엑셀 파일을 저장했습니다."_s);
        const QJsonArray rows = readXlsx(path).at(0).toObject().value(u"rows"_s).toArray();
        // Sheet columns are table columns shifted down by one because the check column is not
        // exported, hence c - 1.
        QCOMPARE(rows.size(), 3);
        // The check box column carries nothing to the sheet.
        for (int c = Model::NumberColumn; c < Model::ColumnCount; ++c)
            QCOMPARE(xlsxValue(rows, 0, c - 1), table()->model()->headerData(c, Qt::Horizontal).toString());
        // Sheet row r + 1 holds table row r, since sheet row 0 is the header.
        for (int r = 0; r < 2; ++r)
            for (int c = Model::NumberColumn; c < Model::ColumnCount; ++c)
                QCOMPARE(xlsxValue(rows, r + 1, c - 1), table()->model()->index(r, c).data().toString());
    }

    // A stored order opens unchanged (back leaves without asking), prints to a PDF, and a
    // change asks before leaving.
    void formOpensUnchangedAndSavesAPdf()
    {
        // One sized line gives 1.2 × 1.5 = 1.8 ㎡ × 30,000 × 2 = 108,000, plus 10% VAT of 10,800.
        QVariantMap row = orders().at(0);
        row.insert(u"items"_s, QVariantList{QVariantMap{{u"name"_s, u"우드"_s}, {u"unit"_s, u"sqm"_s},
                                                        {u"width_cm"_s, 120}, {u"height_cm"_s, 150},
                                                        {u"qty"_s, 2}, {u"unit_price"_s, 30000}}});
        row.insert(u"due_date"_s, u"2026-12-16"_s);
        m_controller->fillOrder(row);
        Navigator::instance().push([] { return new OrderForm; });
        QTRY_VERIFY(TestGui::currentPageAs<OrderForm>());
        auto *form = TestGui::currentPageAs<OrderForm>();
        // Filling the order sets the baseline, so opening it alone counts as unchanged.
        QVERIFY(!m_controller->hasUnsavedChanges());
        QCOMPARE(form->totalsText(), u"공급가액 108,000원 / 부가세 10,800원 / 합계 118,800원"_s);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"statement.pdf"_s);
        OrderPdfDialog::setNextAnswer(path);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(form->findChild<QPushButton *>(u"orderPdfButton"_s), Qt::LeftButton);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"PDF로 저장했습니다."_s);
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Only the PDF signature at the start of the file is checked.
        QVERIFY(pdf.read(5) == "%PDF-");

        m_controller->memoInput->text = u"바뀐 메모"_s;
        QVERIFY(m_controller->hasUnsavedChanges());
        // Restoring the memo alone is not enough: with the lines cleared, the order still differs
        // from what was filled.
        m_controller->memoInput->text = QString();
        m_controller->setLines({});
        QVERIFY(m_controller->hasUnsavedChanges());
    }

    // The first failing check is the one shown, in the form's order.
    void formValidationOrder_data()
    {
        // Steps are cumulative: row n applies every step up to and including n.
        QTest::addColumn<int>("filled"); // how many of the steps below are done
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << 0 << u"customer"_s << u"거래처를 선택해주세요"_s;
        QTest::newRow("customer") << 1 << u"lines"_s << u"품목을 추가해주세요"_s;
        QTest::newRow("a line without its width") << 2 << u"lines"_s << u"가로를 입력해주세요"_s;
        QTest::newRow("sized line") << 3 << u"receiver"_s << u"수신자명을 입력해주세요"_s;
        QTest::newRow("receiver") << 4 << u"contact"_s << u"수신자 연락처를 올바르게 입력해주세요"_s;
        // With a contact filled, the next failure is the branch, so after clearOrder the delivery
        // type in effect needs a freight branch. Row 6 switches to parcel, which checks the
        // address instead.
        QTest::newRow("contact, freight without branch") << 5 << u"branch"_s << u"대신화물 영업소를 선택해주세요"_s;
        QTest::newRow("parcel without address") << 6 << u"postCode"_s << u"배송지를 입력해주세요"_s;
        QTest::newRow("everything") << 7 << QString() << QString();
    }

    void formValidationOrder()
    {
        QFETCH(int, filled);
        QFETCH(QString, where);
        QFETCH(QString, error);
        // clearOrder empties the form, so each row starts from nothing.
        m_controller->clearOrder();
        Navigator::instance().push([] { return new OrderForm; });
        QTRY_VERIFY(TestGui::currentPageAs<OrderForm>());
        auto *editor = TestGui::currentPage()->findChild<OrderLinesEditor *>(u"orderLinesEditor"_s);
        QVERIFY(editor);
        OrderLine line;
        line.name = u"우드"_s;
        line.unit = u"sqm"_s;
        line.unitPrice = 1000;
        if (filled >= 1)
            m_controller->customer = QVariantMap{{u"name"_s, u"한빛인테리어"_s}};
        if (filled >= 2)
            editor->setLines({line});
        if (filled >= 3) {
            // Step 3 replaces the width-less line from step 2 with one that carries both sizes.
            line.widthTenths = 1000;
            line.heightTenths = 1000;
            editor->setLines({line});
        }
        if (filled >= 4)
            m_controller->receiverNameInput->text = u"박수령"_s;
        if (filled >= 5)
            m_controller->receiverContactInput->text = u"010-1234-5678"_s;
        if (filled >= 6)
            m_controller->deliveryType->value = u"parcel"_s;
        if (filled >= 7) {
            m_controller->postCodeInput->text = u"06236"_s;
            m_controller->roadAddressInput->text = u"서울특별시 강남구 테헤란로 1"_s;
        }
        // Lines set through the editor must reach the controller's lineRows.
        QCOMPARE(m_controller->lineRows.value().size(), filled >= 2 ? 1 : 0);
        const std::optional<QVariantMap> row = m_controller->checkInputData();
        // checkInputData returns a row only when every check passes.
        QCOMPARE(row.has_value(), error.isEmpty());
        const QHash<QString, QString> shown{
            {u"customer"_s, m_controller->customerError.value()},
            {u"lines"_s, m_controller->linesError.value()},
            {u"receiver"_s, m_controller->receiverNameInput->errorText.value()},
            {u"contact"_s, m_controller->receiverContactInput->errorText.value()},
            {u"branch"_s, m_controller->branchError.value()},
            {u"postCode"_s, m_controller->postCodeInput->errorText.value()},
        };
        // Only the first failing check shows a message; every other error field must stay empty.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            QCOMPARE(it.value(), it.key() == where ? error : QString());
        if (row) {
            // Hyphens are stripped from the contact, so "010-1234-5678" is stored as
            // "01012345678". The row leaves ordered_at out.
            QCOMPARE(row->value(u"delivery"_s).toMap().value(u"receiver_contact"_s).toString(), u"01012345678"_s);
            QVERIFY(!row->contains(u"ordered_at"_s));
        }
        // The form may hold unsaved changes, so the leave prompt is answered yes before the screen
        // is replaced.
        ConfirmDialog::setNextAnswer(true);
        Navigator::instance().replaceAll([] { return new OrderScreen; });
    }
};

QTEST_MAIN(OrderViewTest)
#include "tst_order_view.moc"
