/*
 * Tests the blind restock tab and its add and edit dialog by driving real widgets in one shared
 * window. The backend points at a dead address, so no server data arrives. Before each test the
 * registry is reset, a fresh controller is registered and a new tab is put on top of the
 * Navigator. Tests then assign the controller's restockBlindList directly and check what the tab
 * shows, since the table, the empty label and the no-match label all follow that list. The dialog
 * is opened by clicking or keying a row, or by open() after fetchRestockBlind or
 * clearRestockBlind. Its widgets are found by object name through inDialog, and cleanup closes any
 * dialog left open.
 */
#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_tab.h"
#include "screens/restock/blind/restock_blind_table_model.h"
#include "gui_support.h"
#include "restock_entry.h"

#include "backend/supabase_client.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "test_window.h"
#include "themes/color_scheme.h"
#include "ui/snackbar_presenter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

using TestGui::inDialog;

namespace {

using Model = RestockBlindTableModel;

// Ids run 11 to 15 and the tests rely on this order: row 0 has an empty date, row 1 is 단종, row 2
// is 품절, row 3 is the 네이비 roll (id 14), and row 4 is the leather row.
const QList<QVariantMap> sampleList()
{
    return {restockEntry(11, u"vertical"_s, u"버티컬 PVC 화이트"_s, u""_s),
            restockEntry(12, u"wood"_s, u"우드 50mm 월넛"_s, u"단종"_s),
            restockEntry(13, u"combi"_s, u"콤비 베이직 아이보리"_s, u"품절"_s),
            restockEntry(14, u"roll"_s, u"롤스크린 암막 네이비"_s, u"02.03(화)"_s),
            restockEntry(15, u"leather"_s, u"우드(가죽) 브라운"_s, u"03.02(월)"_s)};
}

} // namespace

// The blind tab and the restock dialog driven through their widgets, without a backend.
class RestockBlindViewTest : public QObject
{
    Q_OBJECT

private:
    // One window serves the whole case; only the page inside it changes per test.
    std::unique_ptr<TestWindow> m_window;
    // Refreshed in init for each test and not owned here.
    RestockBlindController *m_controller = nullptr;
    RestockBlindTab *m_tab = nullptr;

    QTableView *table() const { return m_tab->tableView(); }
    QLabel *label(const QString &name) const { return m_tab->findChild<QLabel *>(name); }

    // Typing alone does not narrow the table, so the text is applied by Return or by the search
    // button.
    void search(const QString &text, bool withEnter)
    {
        auto *edit = m_tab->findChild<QLineEdit *>(u"restockSearchLineEdit"_s);
        TestGui::typeText(edit, text);
        if (withEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(m_tab->findChild<QPushButton *>(u"restockSearchButton"_s), Qt::LeftButton);
    }

    void clickRow(int row)
    {
        // The name column's cell is scrolled into view first so the click point lies inside the
        // viewport.
        const QModelIndex index = table()->model()->index(row, Model::NameColumn);
        table()->scrollTo(index);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
    }

    RestockBlindAlertDialog *dialog() const
    {
        // Null when no dialog is open or the one on top is of another type.
        return qobject_cast<RestockBlindAlertDialog *>(Navigator::instance().currentDialog());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Nobody listens there: the first fetch fails quickly and leaves the list empty.
        SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
        // Waiting for exposure means visibility and pixel checks run on a shown window.
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        // Light is restored each time because highlightFollowsTheme switches to dark and other
        // tests compare against the light error colour.
        TestGui::useTheme(u"light"_s);
        // Reset drops the previous test's controller, so the lazyPut below gives a new one with an
        // empty list.
        Registry::instance().reset();
        Registry::instance().lazyPut<RestockBlindController>();
        Navigator::instance().replaceAll([] { return new RestockBlindTab; });
        m_tab = TestGui::currentPageAs<RestockBlindTab>();
        QVERIFY(m_tab);
        m_controller = Registry::instance().find<RestockBlindController>();
        // Waits out the failing first fetch so a list assigned by the test is not overwritten by
        // its result.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void cleanup()
    {
        TestGui::closeDialogs();
    }

    void emptyListShowsNoData()
    {
        // The tab starts empty because the initial fetch failed.
        QLabel *empty = label(u"restockEmptyLabel"_s);
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), u"데이터가 없습니다"_s);
        QVERIFY(!table()->isVisible());
        // Assigning the list updates the tab at once, with no wait, and emptying it brings the
        // label back.
        m_controller->restockBlindList = sampleList();
        QVERIFY(!empty->isVisible());
        QVERIFY(table()->isVisible());
        m_controller->restockBlindList = QList<QVariantMap>();
        QVERIFY(empty->isVisible());
        QVERIFY(!table()->isVisible());
    }

    void cellsShowEntries_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("highlighted");
        // Highlighted is true only when the date is exactly 품절 or 단종: " 품절" and 품절임박 are not. An
        // unknown category code shows as "-", and the highlight does not depend on the category.
        QTest::newRow("sold out") << restockEntry(1, u"combi"_s, u"콤비"_s, u"품절"_s) << u"콤비"_s << true;
        QTest::newRow("discontinued") << restockEntry(1, u"leather"_s, u"가죽"_s, u"단종"_s) << u"우드(가죽)"_s << true;
        QTest::newRow("to be confirmed") << restockEntry(1, u"roll"_s, u"롤"_s, u"확인중"_s) << u"롤스크린"_s << false;
        QTest::newRow("dated") << restockEntry(1, u"arad"_s, u"아라드"_s, u"01.02(금)"_s) << u"아라드"_s << false;
        QTest::newRow("word with space is not exact") << restockEntry(1, u"roman"_s, u"로만"_s, u" 품절"_s) << u"로만"_s << false;
        QTest::newRow("longer word") << restockEntry(1, u"roman"_s, u"로만"_s, u"품절임박"_s) << u"로만"_s << false;
        QTest::newRow("unknown category") << restockEntry(1, u"curtain"_s, u"커튼"_s, u"단종"_s) << u"-"_s << true;
        QTest::newRow("missing category and date") << restockEntry(1, QVariant(), u"없음"_s, QVariant()) << u"-"_s << false;
    }

    void cellsShowEntries()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, category);
        QFETCH(bool, highlighted);
        // A first row is put ahead so the checked record is row 1, and its No column reads 2, the
        // position plus one.
        const QVariantMap first = restockEntry(9, u"wood"_s, u"첫 줄"_s, u"확인중"_s);
        m_controller->restockBlindList = QList<QVariantMap>{first, record};
        const QAbstractItemModel *model = table()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->headerData(Model::NoColumn, Qt::Horizontal).toString(), u"No"_s);
        QCOMPARE(model->headerData(Model::CategoryColumn, Qt::Horizontal).toString(), u"분류"_s);
        QCOMPARE(model->headerData(Model::NameColumn, Qt::Horizontal).toString(), u"제품명"_s);
        QCOMPARE(model->headerData(Model::DateColumn, Qt::Horizontal).toString(), u"재입고날짜"_s);

        QCOMPARE(model->index(1, Model::NoColumn).data().toString(), u"2"_s);
        QCOMPARE(model->index(1, Model::CategoryColumn).data().toString(), category);
        QCOMPARE(model->index(1, Model::NameColumn).data().toString(), record.value(u"name"_s).toString());
        QCOMPARE(model->index(1, Model::DateColumn).data().toString(), record.value(u"date"_s).toString());
        QCOMPARE(model->index(1, Model::CheckColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Unchecked);

        // Highlighted rows carry the theme's error colour as foreground in the category, name and
        // date cells, and the No cell carries none.
        const QColor error = colorScheme(u"light"_s).error;
        for (int column : {int(Model::CategoryColumn), int(Model::NameColumn), int(Model::DateColumn)})
            QCOMPARE(model->index(1, column).data(Qt::ForegroundRole).value<QColor>() == error, highlighted);
        QVERIFY(!model->index(1, Model::NoColumn).data(Qt::ForegroundRole).isValid());
        // As drawn, under the program's style sheet.
        QCOMPARE(TestGui::pixelsNear(table(), 1, Model::NameColumn, error) > 0, highlighted);
        QCOMPARE(TestGui::pixelsNear(table(), 1, Model::NoColumn, error), 0);
    }

    void highlightFollowsTheme_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << u"light"_s;
        QTest::newRow("dark") << u"dark"_s;
    }

    void highlightFollowsTheme()
    {
        QFETCH(QString, mode);
        // The list is shown before the theme changes, so the checks cover rows repainted in the
        // new theme's error colour.
        m_controller->restockBlindList = sampleList();
        TestGui::useTheme(mode);
        const QColor error = colorScheme(mode).error;
        // In sampleList, row 1 is dated 단종 and row 2 is 품절; row 3 is dated 02.03(화), so its name
        // must have no error pixels.
        QVERIFY(TestGui::pixelsNear(table(), 1, Model::DateColumn, error) > 0); // 단종
        QVERIFY(TestGui::pixelsNear(table(), 2, Model::CategoryColumn, error) > 0); // 품절
        QCOMPARE(TestGui::pixelsNear(table(), 3, Model::NameColumn, error), 0);
    }

    void rowsKeepListOrderAndWidths()
    {
        m_controller->restockBlindList = sampleList();
        // No is the 1-based position in the list.
        QCOMPARE(TestGui::columnTexts(table(), Model::NoColumn),
                 (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
        QCOMPARE(TestGui::columnTexts(table(), Model::CategoryColumn),
                 (QStringList{u"버티컬"_s, u"우드"_s, u"콤비"_s, u"롤스크린"_s, u"우드(가죽)"_s}));
        // In this window the table and the search row sit at their maximum widths.
        QCOMPARE(table()->width(), RestockBlindTab::tableMaxWidth);
        QCOMPARE(m_tab->findChild<QWidget *>(u"restockSearchRow"_s)->width(),
                 RestockBlindTab::searchRowMaxWidth);
        QCOMPARE(m_tab->findChild<QLineEdit *>(u"restockSearchLineEdit"_s)->placeholderText(),
                 u"제품명을 입력해주세요"_s);
    }

    void searchNarrowsByName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withEnter");
        QTest::addColumn<QStringList>("numbers");
        // numbers are list positions. 우드 matches rows 2 and 5, pvc matches PVC regardless of case,
        // the spaces around 네이비 are trimmed, and (가죽) is matched literally.
        QTest::newRow("part of a name") << u"우드"_s << false << QStringList{u"2"_s, u"5"_s};
        QTest::newRow("enter searches too") << u"우드"_s << true << QStringList{u"2"_s, u"5"_s};
        QTest::newRow("case-insensitive") << u"pvc"_s << false << QStringList{u"1"_s};
        QTest::newRow("surrounding spaces ignored") << u"  네이비 "_s << true << QStringList{u"4"_s};
        QTest::newRow("brackets are plain text") << u"(가죽)"_s << false << QStringList{u"5"_s};
        QTest::newRow("empty shows everything") << u""_s << false
                                                << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
        QTest::newRow("no match") << u"허니콤"_s << true << QStringList{};
    }

    void searchNarrowsByName()
    {
        QFETCH(QString, text);
        QFETCH(bool, withEnter);
        QFETCH(QStringList, numbers);
        m_controller->restockBlindList = sampleList();
        search(text, withEnter);
        // Numbers are positions in the whole list, not in the narrowed table.
        QCOMPARE(TestGui::columnTexts(table(), Model::NoColumn), numbers);
        // With no match the table hides and the no-match label shows, while the empty label stays
        // hidden because the list itself is not empty.
        QCOMPARE(table()->isVisible(), !numbers.isEmpty());
        QLabel *noMatch = label(u"restockNoMatchLabel"_s);
        QCOMPARE(noMatch->isVisible(), numbers.isEmpty());
        QCOMPARE(noMatch->text(), u"검색 결과가 없습니다"_s);
        QVERIFY(!label(u"restockEmptyLabel"_s)->isVisible());
    }

    void searchWaitsForButtonAndSurvivesRefresh()
    {
        m_controller->restockBlindList = sampleList();
        auto *edit = m_tab->findChild<QLineEdit *>(u"restockSearchLineEdit"_s);
        TestGui::typeText(edit, u"콤비"_s);
        // Typing alone changes nothing.
        QCOMPARE(table()->model()->rowCount(), 5);
        // Key_Enter applies the search just as Return does.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(TestGui::columnTexts(table(), Model::NameColumn), QStringList{u"콤비 베이직 아이보리"_s});
        // A fresh list is narrowed the same way.
        QList<QVariantMap> refreshed = sampleList();
        // The prepended row matches 콤비, so the narrowed table now lists it first.
        refreshed.prepend(restockEntry(20, u"combi"_s, u"콤비 프리미엄"_s, u"확인중"_s));
        m_controller->restockBlindList = refreshed;
        QCOMPARE(TestGui::columnTexts(table(), Model::NameColumn),
                 (QStringList{u"콤비 프리미엄"_s, u"콤비 베이직 아이보리"_s}));
        // An empty list says there is no data, whatever the search.
        m_controller->restockBlindList = QList<QVariantMap>();
        // An empty list shows the empty label even with 콤비 still applied as a search.
        QVERIFY(label(u"restockEmptyLabel"_s)->isVisible());
        QVERIFY(!label(u"restockNoMatchLabel"_s)->isVisible());
    }

    void rowOpensItsEntryForEditing_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("id");
        // row is the table row clicked. In the whole list row 2 is id 13; after searching 우드, row
        // 1 is the second match, id 15.
        QTest::newRow("whole list") << u""_s << 2 << qint64(13);
        // The narrowed table maps back to the right entry.
        QTest::newRow("narrowed") << u"우드"_s << 1 << qint64(15);
    }

    void rowOpensItsEntryForEditing()
    {
        QFETCH(QString, search);
        QFETCH(int, row);
        QFETCH(qint64, id);
        m_controller->restockBlindList = sampleList();
        // this-> is needed because the fetched local named search hides the member function.
        this->search(search, true);
        clickRow(row);
        QVERIFY(dialog());
        QVERIFY(dialog()->isEditing());
        // The clicked entry is copied into restockBlind, and the dialog's fields are compared
        // against that copy.
        const QVariantMap record = m_controller->restockBlind.value();
        QCOMPARE(record.value(u"id"_s).toLongLong(), id);
        QCOMPARE(qobject_cast<QLabel *>(inDialog(u"restockDialogTitleLabel"_s))->text(),
                 u"블라인드 재입고일정 수정"_s);
        auto *remove = qobject_cast<QPushButton *>(inDialog(u"restockDeleteButton"_s));
        QVERIFY(remove);
        QCOMPARE(remove->text(), u"삭제"_s);
        // The delete button carries a tone property of error, which the checks read by name.
        QCOMPARE(remove->property("tone").toString(), u"error"_s);
        QCOMPARE(qobject_cast<QPushButton *>(inDialog(u"restockSubmitButton"_s))->text(), u"수정"_s);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->text(),
                 record.value(u"name"_s).toString());
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockDateLineEdit"_s))->text(),
                 record.value(u"date"_s).toString());
        QCOMPARE(qobject_cast<QComboBox *>(inDialog(u"restockCategoryComboBox"_s))->currentData().toString(),
                 record.value(u"category"_s).toString());
        // The row is not left selected or ticked.
        QVERIFY(!table()->selectionModel()->hasSelection());
        // A click outside does not close it.
        QTest::mouseClick(Navigator::instance().topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Navigator::instance().dialogCount(), 1);
    }

    void keyboardOpensCurrentRow()
    {
        m_controller->restockBlindList = sampleList();
        // Focus is set first so Return reaches the table; row 3 is id 14.
        table()->setFocus();
        table()->setCurrentIndex(table()->model()->index(3, Model::NameColumn));
        QTest::keyClick(table(), Qt::Key_Return);
        QVERIFY(dialog());
        QCOMPARE(m_controller->restockBlind.value().value(u"id"_s).toLongLong(), 14);
    }

    void addDialogLayout()
    {
        // Clearing the entry makes open() show the add form, without a delete button.
        m_controller->clearRestockBlind();
        RestockBlindAlertDialog::open();
        QVERIFY(dialog());
        QVERIFY(!dialog()->isEditing());
        QCOMPARE(qobject_cast<QLabel *>(inDialog(u"restockDialogTitleLabel"_s))->text(),
                 u"블라인드 재입고일정 등록"_s);
        QVERIFY(!inDialog(u"restockDeleteButton"_s));
        QCOMPARE(qobject_cast<QPushButton *>(inDialog(u"restockSubmitButton"_s))->text(), u"등록"_s);
        QCOMPARE(qobject_cast<QPushButton *>(inDialog(u"restockCloseButton"_s))->text(), u"닫기"_s);
        QCOMPARE(qobject_cast<QLabel *>(inDialog(u"restockCategoryLabel"_s))->text(), u" 분류"_s);
        QCOMPARE(qobject_cast<QLabel *>(inDialog(u"restockNameLabel"_s))->text(), u" 제품명"_s);
        QCOMPARE(qobject_cast<QLabel *>(inDialog(u"restockDateLabel"_s))->text(), u" 재입고 날짜"_s);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->placeholderText(),
                 u"제품명을 입력해주세요"_s);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockDateLineEdit"_s))->placeholderText(),
                 u"ex) 단종, 품절, 확인중, 01.01(목)"_s);
        auto *combo = qobject_cast<QComboBox *>(inDialog(u"restockCategoryComboBox"_s));
        QCOMPARE(combo->placeholderText(), u"분류"_s);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i) + u'=' + combo->itemData(i).toString();
        QCOMPARE(items, (QStringList{u"콤비=combi"_s, u"롤스크린=roll"_s, u"썬스크린=sunscreen"_s,
                                     u"우드=wood"_s, u"트리플=triple"_s, u"알루미늄=aluminum"_s,
                                     u"허니콤=honeycomb"_s, u"버티컬=vertical"_s, u"로만=roman"_s,
                                     u"아라드=arad"_s, u"우드(가죽)=leather"_s}));
        // In add mode the first item, 콤비, is preselected.
        QCOMPARE(combo->currentText(), u"콤비"_s);
        const int width = inDialog(u"restockDialogScrollArea"_s)->width();
        // The width is checked within a range, so 360 passes, rather than against one exact value.
        QVERIFY2(width >= 320 && width <= 400, qPrintable(QString::number(width)));
    }

    void dropDownAndControllerStayInStep()
    {
        // venetian is not among the drop-down's codes.
        m_controller->fetchRestockBlind(restockEntry(5, u"venetian"_s, u"옛 분류"_s, u"품절"_s));
        RestockBlindAlertDialog::open();
        auto *combo = qobject_cast<QComboBox *>(inDialog(u"restockCategoryComboBox"_s));
        // A code outside the table selects nothing; the hint shows.
        QCOMPARE(combo->currentIndex(), -1);
        combo->setFocus();
        // From no selection, Down moves to the first item, and each change is written to
        // selectedCategory; setting selectedCategory moves the combo the other way.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(m_controller->selectedCategory->value.value(), u"combi"_s);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(m_controller->selectedCategory->value.value(), u"roll"_s);
        m_controller->selectedCategory->value = u"honeycomb"_s;
        QCOMPARE(combo->currentText(), u"허니콤"_s);
    }

    void incompleteFormShowsErrorUnderField_data()
    {
        QTest::addColumn<QVariantMap>("record"); // empty: add mode
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("errorLabel");
        QTest::addColumn<QString>("message");
        // Each row leaves one required field empty: add with no name, add with a name but no date,
        // and an edit of the venetian row that has a name and date but no listed category.
        QTest::newRow("add, no name") << QVariantMap() << u""_s << u"restockNameErrorLabel"_s
                                      << u"제품명을 입력해주세요"_s;
        QTest::newRow("add, no date") << QVariantMap() << u"콤비"_s << u"restockDateErrorLabel"_s
                                      << u"재입고일정을 입력해주세요"_s;
        QTest::newRow("edit, unlisted category")
            << restockEntry(5, u"venetian"_s, u"옛 분류"_s, u"품절"_s) << u"옛 분류"_s
            << u"restockCategoryErrorLabel"_s << u"카테고리를 선택해주세요"_s;
    }

    void incompleteFormShowsErrorUnderField()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, name);
        QFETCH(QString, errorLabel);
        QFETCH(QString, message);
        if (record.isEmpty())
            m_controller->clearRestockBlind();
        else
            m_controller->fetchRestockBlind(record);
        RestockBlindAlertDialog::open();
        TestGui::typeText(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s)), name);
        // The spy starts after typing, so only the submit's snackbar is counted.
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(qobject_cast<QPushButton *>(inDialog(u"restockSubmitButton"_s)), Qt::LeftButton);
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(0).toString(), u"블라인드 재입고일정"_s);
        QCOMPARE(snacks.first().at(1).toString(), u"필수 입력값을 채워주세요."_s);
        // Only the missing field's label is visible, the dialog stays open and no overlay shows.
        for (const QString &labelName : {u"restockCategoryErrorLabel"_s, u"restockNameErrorLabel"_s,
                                         u"restockDateErrorLabel"_s}) {
            auto *shown = qobject_cast<QLabel *>(inDialog(labelName));
            QCOMPARE(shown->isVisible(), labelName == errorLabel);
            if (labelName == errorLabel)
                QCOMPARE(shown->text(), message);
        }
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QVERIFY(!Overlay::isShowing());
    }

    void closeDiscardsEdits()
    {
        const QList<QVariantMap> list = sampleList();
        m_controller->restockBlindList = list;
        // Row 3 is the 롤스크린 암막 네이비 entry.
        clickRow(3);
        TestGui::typeText(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s)), u"바꾼 이름"_s);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        // Typed changes are left only after "예" to the leave question.
        ConfirmDialog::setNextAnswer(false);
        // With the answer no, the dialog stays open and keeps the typed name.
        QTest::mouseClick(qobject_cast<QPushButton *>(inDialog(u"restockCloseButton"_s)), Qt::LeftButton);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->text(), u"바꾼 이름"_s);
        ConfirmDialog::setNextAnswer(true);
        QTest::mouseClick(qobject_cast<QPushButton *>(inDialog(u"restockCloseButton"_s)), Qt::LeftButton);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(snacks.count(), 0);
        // After yes, the list and the table still hold the stored name, and no snackbar was shown.
        QCOMPARE(m_controller->restockBlindList.value(), list);
        QCOMPARE(table()->model()->index(3, Model::NameColumn).data().toString(), u"롤스크린 암막 네이비"_s);
        // Opening the row again shows what is stored, not what was typed.
        clickRow(3);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->text(),
                 u"롤스크린 암막 네이비"_s);
    }

    void cleanupTestCase()
    {
        // The shared window is destroyed after the last test.
        m_window.reset();
    }
};

QTEST_MAIN(RestockBlindViewTest)
#include "tst_restock_blind_view.moc"
