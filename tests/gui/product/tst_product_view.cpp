/*
 * Exercises ProductScreen with no data from a backend: SupabaseClient is pointed at a local
 * address and each test assigns the controller's productList and supplierOptions directly. The
 * tabs, table model, search, sorting, export and form therefore react only to the lists set in
 * init. init resets the Registry and opens a fresh screen before setting the lists, so a sort or
 * search from one test never carries into the next. The blind tab gets four of the five rows,
 * including one with no kind, and the curtain tab gets the fifth. Tests drive the view through
 * header clicks, the search fields and the form's combos, then read cell texts back through the
 * view.
 */
#include "screens/product/controller/product_controller.h"
#include "gui_support.h"
#include "screens/product/product_screen.h"
#include "screens/product/product_tab.h"
#include "screens/product/product_table_model.h"
#include "test_window.h"
#include "xlsx_reader.h"

#include "backend/supabase_client.h"
#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/searchable_table_tab.h"
#include "ui/snackbar_presenter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Model = ProductTableModel;

namespace {

// Builds one product row: the code is "C-" plus the id, so id 1 gives C-1; the unit is always sqm,
// min_qty is 1.0, created_at equals updated_at, and status defaults to selling.
QVariantMap product(int id, const QString &kind, const QString &category, const QString &name, qint64 price,
                    const QString &updatedAt, const QString &status = u"selling"_s)
{
    return {{u"id"_s, id}, {u"kind"_s, kind}, {u"category"_s, category}, {u"name"_s, name},
            {u"code"_s, u"C-%1"_s.arg(id)}, {u"unit"_s, u"sqm"_s}, {u"unit_price"_s, price},
            {u"min_qty"_s, 1.0}, {u"status"_s, status}, {u"created_at"_s, updatedAt},
            {u"updated_at"_s, updatedAt}};
}

} // namespace

// The product screen without a backend: tabs by kind, columns as shown, search, sort kept while
// the list changes, export read back.
class ProductViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWindow> m_window;
    ProductScreen *m_screen = nullptr;
    ProductController *m_controller = nullptr;

    QTableView *table() const { return m_screen->blindTab()->tableView(); }
    // Cell texts in the view's current order, so they follow any sort or search.
    QStringList column(int c) const { return TestGui::columnTexts(table(), c); }

    void clickHeader(int section)
    {
        QHeaderView *header = table()->horizontalHeader();
        // The x is the middle of the section in header viewport coordinates.
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    void search(int entry, const QString &text)
    {
        auto *fields = m_screen->blindTab()->findChild<QComboBox *>(u"productBlindSearchFieldComboBox"_s);
        // The entry is an index into the search field combo; the meaning of each index is listed
        // with searchByField's data.
        fields->setCurrentIndex(entry);
        TestGui::typeText(m_screen->blindTab()->findChild<QLineEdit *>(u"productBlindSearchLineEdit"_s), text);
        QTest::mouseClick(m_screen->blindTab()->findChild<QPushButton *>(u"productBlindSearchButton"_s),
                          Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The address only gives the client a URL; all rows shown come from the lists set in init.
        SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1400, 800));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        Registry::instance().reset();
        Navigator::instance().replaceAll([] { return new ProductScreen; });
        m_screen = TestGui::currentPageAs<ProductScreen>();
        QVERIFY(m_screen);
        // The lists are assigned only after the overlay is hidden.
        QTRY_VERIFY(!Overlay::isShowing());
        m_controller = Registry::instance().find<ProductController>();
        // Row 3 carries supplier_id s1, so this option gives it a shown supplier name; rows
        // without a supplier show "-".
        m_controller->supplierOptions = QList<SupplierOption>{{u"s1"_s, u"한빛 공장"_s}};
        QVariantMap withFactory = product(3, u"blind"_s, u"wood"_s, u"우드 50"_s, 9000, u"2025-03-01T10:00:00+09:00"_s,
                                          u"discontinued"_s);
        withFactory.insert(u"supplier_id"_s, u"s1"_s);
        // Rows 1, 3, 4 and 5 land in the blind tab and row 2 in the curtain tab. Row 5 has no
        // kind, yet is listed with the blinds.
        m_controller->productList = QList<QVariantMap>{
            product(1, u"blind"_s, u"combi"_s, u"콤비 화이트"_s, 12300, u"2025-03-05T10:00:00+09:00"_s),
            product(2, u"curtain"_s, u"linen"_s, u"린넨 아이보리"_s, 30000, u"2025-03-04T10:00:00+09:00"_s),
            withFactory,
            product(4, u"blind"_s, u"roll"_s, u"롤 암막"_s, 100000, u"2025-02-01T10:00:00+09:00"_s, u"paused"_s),
            // Another tool's row: no kind, no price.
            {{u"id"_s, 5}, {u"name"_s, u"빈 값"_s}},
        };
    }

    void cleanup() { TestGui::closeDialogs(); }

    void tabsAndColumns()
    {
        QCOMPARE(m_screen->findChild<QLabel *>(u"productTitleLabel"_s)->text(), u"단가표/상품관리"_s);
        QCOMPARE(m_screen->tabWidget()->tabText(0), u"블라인드"_s);
        QCOMPARE(m_screen->tabWidget()->tabText(1), u"커튼"_s);
        QStringList headers;
        for (int c = 0; c < Model::ColumnCount; ++c)
            headers << table()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{u"No"_s, u"분류"_s, u"제품명"_s, u"품번"_s, u"색상"_s, u"단위"_s, u"단가"_s,
                                       u"최소"_s, u"공장"_s, u"상태"_s, u"수정일"_s}));
        QCOMPARE(column(Model::NameColumn), (QStringList{u"콤비 화이트"_s, u"우드 50"_s, u"롤 암막"_s, u"빈 값"_s}));
        // The No column counts shown rows from 1, not product ids.
        QCOMPARE(column(Model::NoColumn), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        // A row without a price shows "-"; others are grouped with a unit suffix, so 100000 shows
        // as 100,000원.
        QCOMPARE(column(Model::PriceColumn), (QStringList{u"12,300원"_s, u"9,000원"_s, u"100,000원"_s, u"-"_s}));
        QCOMPARE(column(Model::SupplierColumn), (QStringList{u"-"_s, u"한빛 공장"_s, u"-"_s, u"-"_s}));
        QCOMPARE(column(Model::StatusColumn), (QStringList{u"판매중"_s, u"단종"_s, u"일시중단"_s, u"-"_s}));
        QCOMPARE(column(Model::UnitColumn).first(), u"㎡"_s);
        QCOMPARE(column(Model::MinQtyColumn).first(), u"1.0"_s);
        QCOMPARE(column(Model::CategoryColumn).mid(0, 3), (QStringList{u"콤비"_s, u"우드"_s, u"롤스크린"_s}));
        // The status cell also carries a chip kind for drawing; a selling row gets primary.
        QCOMPARE(table()->model()->index(0, Model::StatusColumn).data(Model::ChipKindRole).toString(), u"primary"_s);
        // The count covers only this tab's four rows, not all five products.
        QCOMPARE(m_screen->blindTab()->findChild<QLabel *>(u"productBlindCountLabel"_s)->text(), u"총 4건"_s);
        QCOMPARE(TestGui::columnTexts(m_screen->curtainTab()->tableView(), Model::NameColumn),
                 QStringList{u"린넨 아이보리"_s});
    }

    void searchByField_data()
    {
        QTest::addColumn<int>("entry"); // 0 전체, 1 제품명, 2 품번, 3 분류, 4 공장
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // Searching all fields matches the supplier's shown name, not only the stored id.
        QTest::newRow("전체 by factory") << 0 << u"한빛"_s << QStringList{u"우드 50"_s};
        QTest::newRow("제품명") << 1 << u"암막"_s << QStringList{u"롤 암막"_s};
        // The lowercase text matches C-1, so the code search ignores case.
        QTest::newRow("품번") << 2 << u"c-1"_s << QStringList{u"콤비 화이트"_s};
        // Categories match by their shown label, not by the stored key.
        QTest::newRow("분류 by label") << 3 << u"롤스크린"_s << QStringList{u"롤 암막"_s};
        QTest::newRow("공장") << 4 << u"공장"_s << QStringList{u"우드 50"_s};
        // A product-name search for a supplier's name finds nothing.
        QTest::newRow("제품명 is not 공장") << 1 << u"한빛"_s << QStringList{};
    }

    void searchByField()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        search(entry, text);
        // An empty result shows the no-match label, so the table itself is not read.
        if (shown.isEmpty()) {
            QVERIFY(m_screen->blindTab()->findChild<QLabel *>(u"productBlindNoMatchLabel"_s)->isVisible());
            return;
        }
        QCOMPARE(column(Model::NameColumn), shown);
        // Numbering restarts at 1 for the filtered rows, and the count label becomes "matched /
        // total", e.g. "1건 / 총 4건".
        QCOMPARE(column(Model::NoColumn).first(), u"1"_s);
        QCOMPARE(m_screen->blindTab()->findChild<QLabel *>(u"productBlindCountLabel"_s)->text(),
                 u"%1건 / 총 4건"_s.arg(shown.size()));
    }

    // A header click sorts ascending, the same header again descending; prices as numbers; the
    // sort stays while the list changes; the rows are numbered as shown.
    void headerSorts()
    {
        clickHeader(Model::PriceColumn);
        // Prices sort as numbers: 9000 < 12300 < 100000, where a text sort would put "100,000원"
        // first; the row without a price goes last.
        QCOMPARE(column(Model::PriceColumn), (QStringList{u"9,000원"_s, u"12,300원"_s, u"100,000원"_s, u"-"_s}));
        QCOMPARE(column(Model::NoColumn), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(table()->horizontalHeader()->sortIndicatorSection(), int(Model::PriceColumn));
        clickHeader(Model::PriceColumn);
        // Descending puts the price-less row first.
        QCOMPARE(column(Model::PriceColumn), (QStringList{u"-"_s, u"100,000원"_s, u"12,300원"_s, u"9,000원"_s}));
        QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        // A live insert and a change land in their sorted places.
        QList<QVariantMap> list = m_controller->productList.value();
        list.prepend(product(6, u"blind"_s, u"combi"_s, u"새 콤비"_s, 50000, u"2025-03-06T10:00:00+09:00"_s));
        // After the prepend, index 1 is product 1, so its 12300 becomes 1, and both it and the new
        // 50000 row must find their places in the kept descending sort: -, 100000, 50000, 9000, 1.
        list[1].insert(u"unit_price"_s, 1);
        m_controller->productList = list;
        QCOMPARE(column(Model::PriceColumn),
                 (QStringList{u"-"_s, u"100,000원"_s, u"50,000원"_s, u"9,000원"_s, u"1원"_s}));

        clickHeader(Model::UpdatedColumn);
        // Ascending by updated date: 02-01, 03-01, 03-05, 03-06; the row with no updated_at goes
        // last.
        QCOMPARE(column(Model::NameColumn),
                 (QStringList{u"롤 암막"_s, u"우드 50"_s, u"콤비 화이트"_s, u"새 콤비"_s, u"빈 값"_s}));
        clickHeader(Model::NameColumn);
        QCOMPARE(column(Model::NameColumn).first(), u"롤 암막"_s);
    }

    // The kit's other table tabs keep their order: a header click there changes nothing.
    void tabsThatDoNotSortIgnoreHeaders()
    {
        // Values 3, 2, 1 go into rows 0 to 2, so any sort would change the shown order.
        auto *model = new QStandardItemModel(3, 1);
        for (int r = 0; r < 3; ++r)
            model->setItem(r, 0, new QStandardItem(QString::number(3 - r)));
        // A tab configured without any match functions or search fields.
        SearchableTableTab tab({.namePrefix = u"plain"_s, .tableName = u"plainTableView"_s, .listName = u"목록"_s,
                                .emptyText = u"없음"_s, .searchFields = {}, .columnWidths = {0}, .matches = {}},
                               model);
        tab.resize(400, 300);
        tab.show();
        QVERIFY(!tab.tableView()->horizontalHeader()->sectionsClickable());
        tab.sortBy(0);
        // sortBy is ignored here: no sort column is set and the rows stay 3, 2, 1.
        QCOMPARE(tab.sortColumn(), -1);
        QCOMPARE(TestGui::columnTexts(tab.tableView(), 0), (QStringList{u"3"_s, u"2"_s, u"1"_s}));
    }

    void exportReadsBackAsShown()
    {
        // Sorting first checks that the export writes the rows in the shown order, not the list's
        // order.
        clickHeader(Model::PriceColumn);
        QAbstractItemModel *model = table()->model();
        QCOMPARE(model->rowCount(), 4);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"products.xlsx"_s);
        // The next save dialog is answered with this path, so no dialog waits for a user.
        ExportSaveDialog::setNextAnswer(path);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        auto *button = m_screen->findChild<QPushButton *>(u"productBlindExportButton"_s);
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), u"엑셀 내보내기"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        // The snackbar's shown signal carries the message as its second argument.
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"엑셀 파일을 저장했습니다."_s);
        const QJsonArray rows = readXlsx(path).at(0).toObject().value(u"rows"_s).toArray();
        // One more row than the model: row 0 holds the headers.
        QCOMPARE(rows.size(), model->rowCount() + 1);
        for (int c = 0; c < Model::ColumnCount; ++c)
            QCOMPARE(xlsxValue(rows, 0, c), model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c : {int(Model::NameColumn), int(Model::PriceColumn),
                          int(Model::SupplierColumn), int(Model::StatusColumn)})
                QCOMPARE(xlsxValue(rows, r + 1, c), model->index(r, c).data().toString());
    }

    void addOpensFormOfTheTabsKind()
    {
        // The add button of the curtain tab must open the form already set to curtain.
        m_screen->tabWidget()->setCurrentIndex(ProductScreen::curtainTabIndex);
        auto *add = m_screen->findChild<QPushButton *>(u"productCurtainAddButton"_s);
        QVERIFY(add && add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        auto *kind = TestGui::inDialogAs<QComboBox>(u"productKindComboBox"_s);
        QVERIFY(kind);
        QCOMPARE(kind->currentText(), u"커튼"_s);
        auto *category = TestGui::inDialogAs<QComboBox>(u"productCategoryComboBox"_s);
        QCOMPARE(category->count(), 4);
        QCOMPARE(category->itemText(0), u"암막"_s);
        // The four curtain categories are offered, with none chosen.
        QCOMPARE(category->currentIndex(), -1);

        // Another kind offers its own categories; a category of the other list is dropped.
        const auto choose = [](QComboBox *box, const QString &label) {
            const int index = box->findText(label);
            QVERIFY2(index >= 0, qPrintable(label));
            box->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which a user's pick does, so it is emitted
            // by hand.
            Q_EMIT box->activated(index);
        };
        choose(category, u"린넨"_s);
        choose(kind, u"블라인드"_s);
        // Switching to blind offers 11 categories and clears the curtain category picked before,
        // in both the combo and the controller's input.
        QCOMPARE(category->count(), 11);
        QCOMPARE(category->currentIndex(), -1);
        QCOMPARE(m_controller->categoryInput->value.value(), QString());

        // A piece is billed from one: the minimum shows 1.0 and cannot be changed.
        auto *minimum = TestGui::inDialogAs<QLineEdit>(u"productMinQtyLineEdit"_s);
        minimum->setText(u"3"_s);
        choose(TestGui::inDialogAs<QComboBox>(u"productUnitComboBox"_s), u"개"_s);
        // Choosing the piece unit replaces the typed 3 with 1.0 and disables the field; choosing m
        // enables it again.
        QCOMPARE(minimum->text(), u"1.0"_s);
        QVERIFY(!minimum->isEnabled());
        choose(TestGui::inDialogAs<QComboBox>(u"productUnitComboBox"_s), u"m"_s);
        QVERIFY(minimum->isEnabled());
    }
};

QTEST_MAIN(ProductViewTest)
#include "tst_product_view.moc"
