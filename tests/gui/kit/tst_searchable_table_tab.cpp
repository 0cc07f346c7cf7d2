/*
 * Drives a SearchableTableTab over a QStandardItemModel of three fruit rows and checks what the
 * tab shows through child widgets it finds by object name. init builds a fresh model and tab
 * before each test and cleanup destroys the tab, so no search or list change carries over between
 * tests. The search helper picks the field, sets the text and clicks the button. shownNames reads
 * the view's own model, which the tests expect to be filtered and sorted while m_model keeps every
 * source row. m_opened collects each record the tab hands to the openRow callback.
 */
#include "kit/widgets/searchable_table_tab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rows of {name, code}: the name in column 0, the code in column 1, the record under RecordRole.
void setRows(QStandardItemModel *model, const QList<std::pair<QString, QString>> &rows)
{
    // clear() also drops the column count, so setColumnCount restores two columns; an empty row
    // list then still leaves a two-column model.
    model->clear();
    model->setColumnCount(2);
    for (const auto &[name, code] : rows) {
        const QVariantMap record{{u"name"_s, name}, {u"code"_s, code}};
        QList<QStandardItem *> cells{new QStandardItem(name), new QStandardItem(code)};
        // Both cells of a row carry the same record under RecordRole, so the record is there
        // whichever column of the row is read.
        for (QStandardItem *cell : cells)
            cell->setData(record, SearchableTableTab::RecordRole);
        model->appendRow(cells);
    }
}

// Chosen so searches split cleanly: "100" is only in the codes of Apple and Cherry, "an" only in
// Banana, and "b" only in Banana's name and code.
const QList<std::pair<QString, QString>> fruits{
    {u"Apple"_s, u"A-100"_s}, {u"Banana"_s, u"B-200"_s}, {u"Cherry"_s, u"C-100"_s}};

} // namespace

// The kit's list tab: empty and no-match texts, search by field or all fields, applied only
// by "검색" or Enter and kept for a new list, and a row opened by click, Enter or Space.
class TestSearchableTableTab : public QObject
{
    Q_OBJECT

private:
    // Owning the tab here lets cleanup destroy it, and m_model with it, since the tab becomes the
    // model's parent.
    std::unique_ptr<SearchableTableTab> m_tab;
    // Owned by the tab once the tab is built, so it must not be touched after cleanup.
    QStandardItemModel *m_model = nullptr;
    // Filled by the openRow callback, in the order the rows were opened.
    QList<QVariantMap> m_opened;

    // Searches every descendant of the tab by object name and gives null when none matches.
    template<typename T>
    T *find(const QString &name) const
    {
        return m_tab->findChild<T *>(name);
    }

    // Rows come from the view's model, so the names are in shown order with the search applied.
    QStringList shownNames() const
    {
        QStringList names;
        const QAbstractItemModel *shown = m_tab->tableView()->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            names << shown->index(r, 0).data().toString();
        return names;
    }

    // field: the index into the fields, -1: none chosen, allFields: "전체".
    static constexpr int allFields = -2;
    // Maps the test's field to a combo index: allFields gives 0, the "전체" item; -1 gives -1, no
    // choice; a field n gives n + 1, because the fields follow "전체" (code, field 1, is index 2).
    void search(int field, const QString &query)
    {
        find<QComboBox>(u"fruitSearchFieldComboBox"_s)
            ->setCurrentIndex(field == allFields ? 0 : field < 0 ? -1 : field + 1);
        find<QLineEdit>(u"fruitSearchLineEdit"_s)->setText(query);
        // Only the click applies the search; setting the text alone leaves the list as it was.
        QTest::mouseClick(find<QPushButton>(u"fruitSearchButton"_s), Qt::LeftButton);
    }

    bool showing(const QString &name) const
    {
        auto *widget = find<QWidget>(name);
        // A missing widget counts as not showing. isVisible is true only while the whole window is
        // shown, which is why init shows the tab.
        return widget && widget->isVisible();
    }

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        // A new model for each test; the previous one went with the previous tab.
        m_model = new QStandardItemModel;
        setRows(m_model, fruits);
        // With two searchFields the combo box gets three items, "전체" first. The tab hands matches
        // the chosen field index, or -1 for "전체" or no choice.
        m_tab = std::make_unique<SearchableTableTab>(
            SearchableTableTab::Config{
                .namePrefix = u"fruit"_s,
                .tableName = u"fruitTableView"_s,
                .listName = u"과일 목록"_s,
                .emptyText = u"데이터가 없습니다"_s,
                .searchFields = {u"이름"_s, u"코드"_s},
                .columnWidths = {0, 100},
                .matches =
                    [](const QVariantMap &record, int field, const QString &query) {
                        // Any field other than 0 or 1 (the tab's -1) checks both keys. Example:
                        // field 1 with "100" matches "A-100" and "C-100" only.
                        const QStringList keys = field == 0 ? QStringList{u"name"_s}
                            : field == 1                    ? QStringList{u"code"_s}
                                                            : QStringList{u"name"_s, u"code"_s};
                        for (const QString &key : keys)
                            if (record.value(key).toString().contains(query, Qt::CaseInsensitive))
                                return true;
                        return false;
                    },
                .openRow = [this](const QVariantMap &record) { m_opened.append(record); },
            },
            m_model);
        m_tab->resize(800, 600);
        m_tab->show();
        // Waits until the window is on screen so visibility and visual rects reflect a laid-out
        // tab.
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
    }

    void cleanup() { m_tab.reset(); }

    void namesAndModel()
    {
        // The tab takes the model passed to it as a child.
        QCOMPARE(m_model->parent(), m_tab.get());
        QCOMPARE(m_tab->tableView()->objectName(), u"fruitTableView"_s);
        QCOMPARE(m_tab->tableView()->accessibleName(), u"과일 목록"_s);
        auto *box = find<QComboBox>(u"fruitSearchFieldComboBox"_s);
        QCOMPARE(box->placeholderText(), u"구분"_s);
        // -1 means nothing is chosen and the placeholder shows; the count of 3 is "전체" plus the
        // two fields.
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(0), u"전체"_s);
        QCOMPARE(find<QLineEdit>(u"fruitSearchLineEdit"_s)->placeholderText(),
                 u"검색어를 입력해주세요"_s);
        QCOMPARE(find<QPushButton>(u"fruitSearchButton"_s)->text(), u"검색"_s);
        QVERIFY(showing(u"fruitTableView"_s));
        QVERIFY(!showing(u"fruitEmptyLabel"_s));
    }

    void noSelectorWithoutFields()
    {
        // A Config with no searchFields still gets a line edit named from its prefix, but no combo
        // box at all.
        SearchableTableTab plain({.namePrefix = u"plain"_s, .tableName = u"plainTableView"_s},
                                 new QStandardItemModel);
        QVERIFY(!plain.findChild<QComboBox *>());
        QVERIFY(plain.findChild<QLineEdit *>(u"plainSearchLineEdit"_s));
    }

    void emptyList()
    {
        // The tab follows changes made to the model after it was built, swapping the table for the
        // empty label.
        setRows(m_model, {});
        QVERIFY(showing(u"fruitEmptyLabel"_s));
        QCOMPARE(find<QLabel>(u"fruitEmptyLabel"_s)->text(), u"데이터가 없습니다"_s);
        QVERIFY(!showing(u"fruitTableView"_s));
        // A search over nothing still reads as empty, not as no match.
        search(-1, u"Apple"_s);
        QVERIFY(showing(u"fruitEmptyLabel"_s));
        QVERIFY(!showing(u"fruitNoMatchLabel"_s));
        // Refilling the same model brings the table back without any new search.
        setRows(m_model, fruits);
        QVERIFY(!showing(u"fruitEmptyLabel"_s));
    }

    void noMatch()
    {
        // "Durian" is in no name or code, so the no-match label replaces the table.
        search(-1, u"Durian"_s);
        QVERIFY(showing(u"fruitNoMatchLabel"_s));
        QCOMPARE(find<QLabel>(u"fruitNoMatchLabel"_s)->text(), u"검색 결과가 없습니다"_s);
        QVERIFY(!showing(u"fruitTableView"_s));
        QVERIFY(!showing(u"fruitEmptyLabel"_s));
        // An empty query with no field shows all three rows again.
        search(-1, QString());
        QVERIFY(showing(u"fruitTableView"_s));
        QCOMPARE(shownNames().size(), 3);
    }

    void searchByField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("name") << 0 << u"an"_s << QStringList{u"Banana"_s};
        // "100" appears only in codes, so a name search finds nothing.
        QTest::newRow("name ignores codes") << 0 << u"100"_s << QStringList{};
        QTest::newRow("code") << 1 << u"100"_s << QStringList{u"Apple"_s, u"Cherry"_s};
        QTest::newRow("code ignores names") << 1 << u"apple"_s << QStringList{};
        QTest::newRow("no field: every field") << -1 << u"b"_s << QStringList{u"Banana"_s};
        QTest::newRow("전체: every field") << allFields << u"100"_s << QStringList{u"Apple"_s, u"Cherry"_s};
        // The query is trimmed before matching: "  cherry " becomes "cherry" and matches "Cherry"
        // regardless of case.
        QTest::newRow("trimmed") << 0 << u"  cherry "_s << QStringList{u"Cherry"_s};
        // "   " trims to an empty query, which shows every row even with a field chosen.
        QTest::newRow("blank: every row")
            << 1 << u"   "_s << QStringList{u"Apple"_s, u"Banana"_s, u"Cherry"_s};
    }

    void searchByField()
    {
        QFETCH(int, field);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        search(field, query);
        QCOMPARE(shownNames(), found);
        QCOMPARE(m_tab->searchField(), field == allFields ? -1 : field);
        // searchText keeps the trimmed text, not what was typed.
        QCOMPARE(m_tab->searchText(), query.trimmed());
        // Searching narrows only the view; the source model still holds all three rows.
        QCOMPARE(m_model->rowCount(), 3);
    }

    // The count follows the list and the search in force; an empty list shows none.
    void countLine()
    {
        auto *count = find<QLabel>(u"fruitCountLabel"_s);
        QVERIFY(count->isVisible());
        // Without a search only the total shows; the label is plain text, so the string is never
        // read as markup.
        QCOMPARE(count->text(), u"총 3건"_s);
        QCOMPARE(count->textFormat(), Qt::PlainText);
        search(1, u"100"_s);
        // With a search in force it reads shown / total: code "100" keeps 2 of 3 rows.
        QCOMPARE(count->text(), u"2건 / 총 3건"_s);
        setRows(m_model, {{u"Apple"_s, u"A-100"_s}, {u"Date"_s, u"D-200"_s}});
        // The new list is searched again with the same "100": Apple (A-100) matches and Date
        // (D-200) does not, giving 1 of 2.
        QCOMPARE(count->text(), u"1건 / 총 2건"_s);
        search(1, u"Z"_s);
        // Zero matches still shows the count line, unlike an empty list.
        QCOMPARE(count->text(), u"0건 / 총 2건"_s);
        QVERIFY(count->isVisible());
        search(-1, QString());
        QCOMPARE(count->text(), u"총 2건"_s);
        setRows(m_model, {});
        // An empty list hides the count line entirely.
        QVERIFY(!count->isVisible());
    }

    // The count starts where a narrow, centred table starts.
    void countLinesUpWithTheTable()
    {
        auto *model = new QStandardItemModel;
        setRows(model, fruits);
        // A 300-pixel maximum width in an 800-pixel tab leaves roughly 250 pixels on each side
        // when centred, hence the check tableLeft > 200.
        SearchableTableTab narrow({.namePrefix = u"narrow"_s, .tableName = u"narrowTableView"_s,
                                   .columnWidths = {0, 100}, .tableMaxWidth = 300},
                                  model);
        narrow.resize(800, 600);
        narrow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&narrow));
        auto *count = narrow.findChild<QLabel *>(u"narrowCountLabel"_s);
        // mapTo with the origin gives the table's left edge in the tab's coordinates.
        const int tableLeft = narrow.tableView()->mapTo(&narrow, QPoint()).x();
        QVERIFY(tableLeft > 200);
        QCOMPARE(count->mapTo(&narrow, QPoint()).x(), tableLeft);
    }

    void typingAloneDoesNotSearch()
    {
        auto *edit = find<QLineEdit>(u"fruitSearchLineEdit"_s);
        // Text alone does not search: all three rows stay until Return is pressed in the edit.
        edit->setText(u"Banana"_s);
        QCOMPARE(shownNames().size(), 3);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(shownNames(), QStringList{u"Banana"_s});
    }

    void newListKeepsTheSearch()
    {
        // The code search "100" stays in force across new lists: Apple (A-100) and Date (D-100)
        // show and Fig (F-300) does not.
        search(1, u"100"_s);
        setRows(m_model,
                {{u"Apple"_s, u"A-100"_s}, {u"Date"_s, u"D-100"_s}, {u"Fig"_s, u"F-300"_s}});
        QCOMPARE(shownNames(), (QStringList{u"Apple"_s, u"Date"_s}));
        // A non-empty list with no match shows the no-match label, not the empty one.
        setRows(m_model, {{u"Fig"_s, u"F-300"_s}});
        QVERIFY(showing(u"fruitNoMatchLabel"_s));
    }

    void openRow_data()
    {
        // No key has code 0, so 0 safely marks the mouse-click case.
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("click") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        // Key_Return and Key_Enter are separate keys; both are expected to open the row.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void openRow()
    {
        QFETCH(int, key);
        // The row is found through the search, so the shown row, not the source row, opens.
        search(1, u"C-"_s);
        QTableView *table = m_tab->tableView();
        // The index comes from the view's model, that is, the shown row.
        const QModelIndex first = table->model()->index(0, 0);
        if (key == 0) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(first).center());
        } else {
            // The key acts on the current row, so it is set before the key is sent.
            table->setCurrentIndex(first);
            QTest::keyClick(table, Qt::Key(key));
        }
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().value(u"name"_s).toString(), u"Cherry"_s);
        // After opening, the row is expected to be left unselected.
        QVERIFY(!table->selectionModel()->hasSelection());
    }

    // A sortable tab over many rows: each row's sort value is read once per sort, the order is
    // by value (numbers as numbers), and a changed value moves its row.
    void sortsManyRowsByValue()
    {
        auto *model = new QStandardItemModel; // the tab's child
        model->setColumnCount(1);
        // Enough rows to exercise sorting at scale; prices run from 0 to 2999.
        constexpr int count = 3000;
        for (int i = 0; i < count; ++i) {
            // a spread of prices, none twice: (i * 7919) mod count
            const int price = (i * 7919) % count;
            // As text, "10원" would sort before "9원"; the test expects order by the qint64 under
            // SortRole.
            auto *cell = new QStandardItem(u"%1원"_s.arg(price));
            cell->setData(QVariantMap{{u"price"_s, price}}, SearchableTableTab::RecordRole);
            cell->setData(qint64(price), SearchableTableTab::SortRole);
            model->appendRow(cell);
        }
        SearchableTableTab tab(SearchableTableTab::Config{.namePrefix = u"price"_s,
                                                          .tableName = u"priceTableView"_s,
                                                          .listName = u"가격 목록"_s,
                                                          .emptyText = u"데이터가 없습니다"_s,
                                                          .sortable = true},
                               model);
        const QAbstractItemModel *shown = tab.tableView()->model();
        const auto values = [shown] {
            QList<qint64> out;
            for (int r = 0; r < shown->rowCount(); ++r)
                out << shown->index(r, 0).data(SearchableTableTab::SortRole).toLongLong();
            return out;
        };
        tab.sortBy(0);
        QList<qint64> ascending = values();
        QCOMPARE(ascending.size(), count);
        QVERIFY(std::is_sorted(ascending.cbegin(), ascending.cend()));
        // Since every price from 0 to 2999 appears once, the ends are exactly 0 and 2999.
        QCOMPARE(ascending.first(), 0);
        QCOMPARE(ascending.last(), count - 1);
        tab.sortBy(0);
        const QList<qint64> descending = values();
        QVERIFY(std::is_sorted(descending.crbegin(), descending.crend()));

        // the row of the highest price becomes the cheapest: the sort in force moves it
        for (int r = 0; r < model->rowCount(); ++r) {
            // Finds the source row of price 2999, first in descending order, and gives it -1; no
            // sortBy follows, so the order in force must move it to the end.
            if (model->item(r)->data(SearchableTableTab::SortRole).toLongLong() == count - 1) {
                model->item(r)->setData(qint64(-1), SearchableTableTab::SortRole);
                break;
            }
        }
        const QList<qint64> after = values();
        QVERIFY(std::is_sorted(after.crbegin(), after.crend()));
        QCOMPARE(after.last(), -1);
    }

    void otherKeysOpenNothing()
    {
        QTableView *table = m_tab->tableView();
        // Row 1 is made current so a key that opened rows would have one to open.
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Down);
        // Neither a cursor key nor a letter opens the current row.
        QTest::keyClick(table, Qt::Key_A);
        QVERIFY(m_opened.isEmpty());
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestSearchableTableTab)
#include "tst_searchable_table_tab.moc"
