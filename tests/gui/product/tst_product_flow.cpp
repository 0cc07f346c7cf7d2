/*
 * Drives the product screen end to end against the local backend, acting as a user does through
 * mouse clicks and typed keys. Each test then checks the dialog count, the snackbar records and
 * the rows read back with SQL. initTestCase saves the products table and adds one supplier, whose
 * id is later expected in the supplier combo and in stored rows; cleanupTestCase deletes that
 * supplier and restores the table. init runs before each test: it reseeds two blind rows, resets
 * the Registry and opens a new ProductScreen, so no test depends on what an earlier one changed.
 * The press() helper clears the snack records before each click, so snack checks only see messages
 * caused by that press.
 */
#include "backend_fixture.h"
#include "screens/product/controller/product_controller.h"
#include "gui_support.h"
#include "screens/product/product_screen.h"
#include "screens/product/product_tab.h"
#include "screens/product/product_table_model.h"
#include "test_window.h"

#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using TestGui::inDialog;
using Model = ProductTableModel;

// A user adds, changes, sorts and deletes products through the screen against the local backend.
class ProductFlowTest : public QObject
{
    Q_OBJECT

private:
    // Holds the backend connection; saveTable in initTestCase and restoreTable in cleanupTestCase
    // bracket the whole run around the products table.
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    ProductScreen *m_screen = nullptr;
    // Id text returned by the supplier insert, compared both with the supplier combo's item data
    // and with supplier_id read back as text.
    QString m_supplier;

    QTableView *table() const { return m_screen->blindTab()->tableView(); }
    QStringList shownNames() const
    {
        // Gives an empty list while the table is hidden, so a QTRY_COMPARE against an expected
        // list keeps retrying until the table is shown.
        return table()->isVisible() ? TestGui::columnTexts(table(), Model::NameColumn) : QStringList();
    }

    void clickRowNamed(const QString &name)
    {
        // The row is the position in the shown order, so it matches the view's own model index
        // below; a missing name gives -1 and fails with the name in the message.
        const int row = int(shownNames().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        const QModelIndex index = table()->model()->index(row, Model::NameColumn);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
        // A row click must open the edit dialog that the following helpers look into.
        QVERIFY(Navigator::instance().currentDialog());
    }

    void typeInto(const QString &field, const QString &text)
    {
        // Fails with the field's object name when no line edit of that name is found in the open
        // dialog.
        auto *edit = qobject_cast<QLineEdit *>(inDialog(field));
        QVERIFY2(edit, qPrintable(field));
        TestGui::typeText(edit, text);
    }

    // Opens the drop-down and clicks the entry, as a user does.
    void choose(const QString &combo, const QString &label)
    {
        auto *box = qobject_cast<QComboBox *>(inDialog(combo));
        QVERIFY2(box, qPrintable(combo));
        const int index = box->findText(label);
        QVERIFY2(index >= 0, qPrintable(label));
        // The popup is opened and the item clicked, rather than calling setCurrentIndex, so the
        // combo reacts as it does to a real pick; scrollTo keeps items below the visible part of
        // the list clickable.
        box->showPopup();
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex item = list->model()->index(index, box->modelColumn());
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        // Waits for the popup to close before checking the text, since the click is handled first.
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box->currentText(), label);
    }

    void press(const QString &button)
    {
        auto *widget = qobject_cast<QPushButton *>(inDialog(button));
        QVERIFY2(widget, qPrintable(button));
        // Cleared here so that snacks.value(0) after a press is the first message that press
        // caused.
        m_window->snacks.clear();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void settle()
    {
        // Waits for the overlay to hide, pauses 50 ms and waits again, so an overlay shown right
        // after the first one closes is also waited out.
        QTRY_VERIFY(!Overlay::isShowing());
        QTest::qWait(50);
        QTRY_VERIFY(!Overlay::isShowing());
    }

    QString errorText(const QString &key) const
    {
        // The label name is built from the key: "Category" looks up productCategoryErrorLabel. A
        // missing or hidden label gives an empty string, so tests compare with QString() to mean
        // "no error shown".
        auto *label = qobject_cast<QLabel *>(inDialog(u"product%1ErrorLabel"_s.arg(key)));
        return label && label->isVisible() ? label->text() : QString();
    }

    QStringList storedNames() const
    {
        QStringList out;
        // Ordered by id, which is insertion order, so deletions can be checked by position.
        for (const QStringList &row : m_backend.rows(u"select name from public.products order by id"_s))
            out << row.value(0);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        m_backend.saveTable(u"products"_s);
        // The supplier's name is stored inside the biz JSON; the returned id is kept for the whole
        // run.
        m_supplier = m_backend.sql(u"insert into public.suppliers (status, biz) values ('active',"
                                   " '{\"name\": \"대명커튼 공장\"}') returning id;"_s);
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1400, 800));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        // Each test starts from exactly two rows: a selling combi row at 12300 and a discontinued
        // wood row at 9000.
        m_backend.restoreConnection();
        m_backend.clearTable(u"products"_s);
        m_backend.insertRow(u"products"_s, {{u"kind"_s, u"blind"_s}, {u"category"_s, u"combi"_s},
                                            {u"name"_s, u"콤비 화이트"_s}, {u"unit"_s, u"sqm"_s},
                                            {u"unit_price"_s, u"12300"_s}, {u"min_qty"_s, u"1"_s},
                                            {u"status"_s, u"selling"_s}});
        m_backend.insertRow(u"products"_s, {{u"kind"_s, u"blind"_s}, {u"category"_s, u"wood"_s},
                                            {u"name"_s, u"우드 50"_s}, {u"unit"_s, u"sqm"_s},
                                            {u"unit_price"_s, u"9000"_s}, {u"min_qty"_s, u"1"_s},
                                            {u"status"_s, u"discontinued"_s}});
        // The Registry is reset before the screen is replaced, so the new screen gets a fresh
        // controller rather than the last test's state.
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new ProductScreen; });
        m_screen = TestGui::currentPageAs<ProductScreen>();
        // The wood row is expected first even though it was inserted second.
        QTRY_COMPARE(shownNames(), (QStringList{u"우드 50"_s, u"콤비 화이트"_s}));
        settle();
    }

    void cleanup()
    {
        // Closes any dialog a failed test left open, then waits out the overlay so the next init
        // starts clean.
        TestGui::closeDialogs();
        QTRY_VERIFY(!Overlay::isShowing());
    }

    // The form as a user fills it: the errors in their order, the price grouped while typed, the
    // factory found by typing part of its name.
    void addThroughTheForm()
    {
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"productBlindAddButton"_s), Qt::LeftButton);
        QVERIFY(inDialog(u"productKindComboBox"_s));
        // An empty submit shows only the category error; the name error stays empty although the
        // name is also blank, so errors appear one at a time in form order.
        press(u"productSubmitButton"_s);
        QCOMPARE(errorText(u"Category"_s), u"분류를 선택해주세요"_s);
        QCOMPARE(errorText(u"Name"_s), QString());

        choose(u"productKindComboBox"_s, u"커튼"_s);
        choose(u"productCategoryComboBox"_s, u"쉬폰"_s);
        // The spaces around the name are typed on purpose; the stored row is compared without
        // them.
        typeInto(u"productNameLineEdit"_s, u" 쉬폰 화이트 "_s);
        press(u"productSubmitButton"_s);
        QCOMPARE(errorText(u"Category"_s), QString());
        QCOMPARE(errorText(u"UnitPrice"_s), u"단가를 입력해주세요"_s);

        auto *price = qobject_cast<QLineEdit *>(inDialog(u"productUnitPriceLineEdit"_s));
        price->setFocus();
        // keyClicks sends one key at a time, so grouping is applied while typing: 1234567 shows as
        // 1,234,567, yet the stored unit_price is 1234567.
        QTest::keyClicks(price, u"1234567"_s);
        QCOMPARE(price->text(), u"1,234,567"_s);
        choose(u"productUnitComboBox"_s, u"m"_s);
        // 1.25 is refused with the minimum quantity error, while 1.5 is accepted and stored as
        // "1.5".
        typeInto(u"productMinQtyLineEdit"_s, u"1.25"_s);
        press(u"productSubmitButton"_s);
        QCOMPARE(errorText(u"UnitPrice"_s), QString());
        QCOMPARE(errorText(u"MinQty"_s), u"최소 청구량이 올바르지 않습니다"_s);
        typeInto(u"productMinQtyLineEdit"_s, u"1.5"_s);

        auto *supplier = qobject_cast<QComboBox *>(inDialog(u"productSupplierComboBox"_s));
        // Index 0 holds the "none" entry, so the supplier must appear after it; QTRY allows for
        // the options arriving after the dialog opens.
        QTRY_VERIFY(supplier->findData(m_supplier) > 0);
        QCOMPARE(supplier->currentText(), u"없음"_s);
        supplier->lineEdit()->setFocus();
        TestGui::typeText(supplier->lineEdit(), u"대명"_s);
        QAbstractItemView *popup = supplier->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // Typing part of the supplier's name leaves exactly one completer match, which is clicked
        // like a user would.
        QCOMPARE(popup->model()->rowCount(), 1);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                          popup->visualRect(popup->model()->index(0, 0)).center());
        // The completer pick must reach the controller as the supplier's id, not its shown name.
        QTRY_COMPARE(Registry::instance().find<ProductController>()->supplierInput->value.value(), m_supplier);

        press(u"productSubmitButton"_s);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"상품관리"_s, u"성공적으로 등록했습니다."_s}));
        const QList<QStringList> rows = m_backend.rows(
            u"select kind, category, name, unit, unit_price::text, min_qty::text, supplier_id::text"
            " from public.products where name = '쉬폰 화이트'"_s);
        QCOMPARE(rows, (QList<QStringList>{{u"curtain"_s, u"sheer"_s, u"쉬폰 화이트"_s, u"m"_s, u"1234567"_s,
                                             u"1.5"_s, m_supplier}}));
        // The new product is a curtain, so it is checked in the curtain tab, with the supplier
        // resolved to its name and the price shown with grouping and a unit suffix.
        m_screen->tabWidget()->setCurrentIndex(ProductScreen::curtainTabIndex);
        QTableView *curtains = m_screen->curtainTab()->tableView();
        QTRY_COMPARE(TestGui::columnTexts(curtains, Model::SupplierColumn), QStringList{u"대명커튼 공장"_s});
        QCOMPARE(TestGui::columnTexts(curtains, Model::PriceColumn), QStringList{u"1,234,567원"_s});
    }

    void sameNameRefusedUnderTheField()
    {
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"productBlindAddButton"_s), Qt::LeftButton);
        choose(u"productCategoryComboBox"_s, u"콤비"_s);
        typeInto(u"productNameLineEdit"_s, u"콤비 화이트"_s);
        typeInto(u"productUnitPriceLineEdit"_s, u"100"_s);
        // The same name in the same category is refused: the message is both a snack and the name
        // field's error, the dialog stays open and no third row is stored.
        press(u"productSubmitButton"_s);
        settle();
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"상품관리"_s, u"같은 분류에 같은 제품명이 있습니다."_s}}));
        QCOMPARE(errorText(u"Name"_s), u"같은 분류에 같은 제품명이 있습니다."_s);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(storedNames().size(), 2);
    }

    void changeSortAndDelete()
    {
        clickRowNamed(u"콤비 화이트"_s);
        auto *price = qobject_cast<QLineEdit *>(inDialog(u"productUnitPriceLineEdit"_s));
        QCOMPARE(price->text(), u"12,300"_s);
        // The price line edit opens showing the stored 12300 grouped as 12,300.
        typeInto(u"productUnitPriceLineEdit"_s, u"5000"_s);
        press(u"productSubmitButton"_s);
        settle();
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"상품관리"_s, u"성공적으로 수정했습니다."_s}));
        // Without a sort the changed row keeps its place after the wood row: 9,000 then 5,000.
        QTRY_COMPARE(TestGui::columnTexts(table(), Model::PriceColumn), (QStringList{u"9,000원"_s, u"5,000원"_s}));

        QHeaderView *header = table()->horizontalHeader();
        const auto clickHeader = [header](int section) {
            // Clicks the middle of the section, in header viewport coordinates, so a scrolled
            // header still gets the right section.
            const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        };
        clickHeader(Model::PriceColumn);
        // The first click sorts ascending by price: 5000 before 9000.
        QCOMPARE(shownNames(), (QStringList{u"콤비 화이트"_s, u"우드 50"_s}));
        // A colleague's new product joins the sorted list where it belongs.
        m_backend.insertRow(u"products"_s, {{u"kind"_s, u"blind"_s}, {u"category"_s, u"roll"_s},
                                            {u"name"_s, u"롤 동료"_s}, {u"unit_price"_s, u"7000"_s}});
        // The row is inserted straight into the backend, not through the screen; at 7000 it must
        // land between 5000 and 9000 once the live update arrives, which can take up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(), (QStringList{u"콤비 화이트"_s, u"롤 동료"_s, u"우드 50"_s}), 10000);
        clickHeader(Model::PriceColumn);
        // A second click on the same header reverses to descending: 9000, 7000, 5000.
        QCOMPARE(shownNames(), (QStringList{u"우드 50"_s, u"롤 동료"_s, u"콤비 화이트"_s}));

        clickRowNamed(u"롤 동료"_s);
        // "아니오" keeps it.
        ConfirmDialog::setNextAnswer(false);
        press(u"productDeleteButton"_s);
        settle();
        // Answering no leaves the edit dialog open and all three rows stored.
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(storedNames().size(), 3);
        ConfirmDialog::setNextAnswer(true);
        press(u"productDeleteButton"_s);
        settle();
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"상품관리"_s, u"성공적으로 삭제했습니다."_s}));
        // Stored by id after the delete: combi, then wood; the view keeps its descending price
        // sort, giving wood (9000) before combi (5000).
        QCOMPARE(storedNames(), (QStringList{u"콤비 화이트"_s, u"우드 50"_s}));
        QTRY_COMPARE(shownNames(), (QStringList{u"우드 50"_s, u"콤비 화이트"_s}));
    }

    // Leaving a changed form asks first; an unchanged one closes at once.
    void leavingAsksOnlyWithChanges()
    {
        clickRowNamed(u"우드 50"_s);
        // An unchanged form closes at once, with no confirm shown.
        press(u"productCloseButton"_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        clickRowNamed(u"우드 50"_s);
        typeInto(u"productColorsLineEdit"_s, u"월넛"_s);
        ConfirmDialog::setNextAnswer(false);
        press(u"productCloseButton"_s);
        // A plain wait, since the check is that the dialog does not close.
        QTest::qWait(100);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        ConfirmDialog::setNextAnswer(true);
        press(u"productCloseButton"_s);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        // Leaving after a yes discards the typed colour, so colors stays null and reads back as
        // '-'.
        QCOMPARE(m_backend.rows(u"select coalesce(colors, '-') from public.products where name = '우드 50'"_s),
                 (QList<QStringList>{{u"-"_s}}));
    }

    void cleanupTestCase()
    {
        // initTestCase may have failed before the window was made; nothing to clean then.
        if (!m_window)
            return;
        TestGui::closeDialogs();
        m_window.reset();
        m_backend.clearTable(u"products"_s);
        // Runs after the products are cleared, so no stored row still holds this supplier's id.
        m_backend.sql(u"delete from public.suppliers where id = :'v1'"_s, {m_supplier});
        m_backend.restoreTable(u"products"_s);
    }
};

QTEST_MAIN(ProductFlowTest)
#include "tst_product_flow.moc"
