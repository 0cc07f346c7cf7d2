/*
 * Drives the restock screen through one shared TestWindow. Before each test, init resets the
 * Registry, registers a RestockBlindController factory, and makes the restock screen the only
 * route. The tests then check the title and tabs, and that the refresh, add and export buttons
 * show only on the first tab. They also cover the Excel export of the filtered table, a refresh
 * that fails because no server answers, and the empty add dialog. Widgets are found by object
 * name, so the screen must keep those names; dialogs are closed after every test.
 */
#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "gui_support.h"
#include "restock_entry.h"
#include "screens/restock/restock_screen.h"

#include "backend/supabase_client.h"
#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "test_window.h"
#include "ui/snackbar_presenter.h"
#include "xlsx_reader.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TestGui::inDialog;

// The restock screen: title, tabs, the actions and floating button that follow the tab.
class RestockScreenTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and destroyed in cleanupTestCase, so every test shares one
    // exposed window.
    std::unique_ptr<TestWindow> m_window;
    // Set again in each init to the page the navigator shows; the navigator owns it, not the test.
    RestockScreen *m_screen = nullptr;

    // Returns the named button only while it is visible, so a test can check that a tab hid it
    // with a plain null check; a hidden button and an absent one both give nullptr.
    QPushButton *visibleButton(const QString &name) const
    {
        auto *button = m_screen->findChild<QPushButton *>(name);
        return button && button->isVisible() ? button : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The client points at a local port where the tests expect no server, so every network
        // read fails instead of reaching a backend.
        SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
        TestGui::useTheme(u"light"_s);
        // 1280 by 720 gives the screen enough room for the centring and corner checks below.
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        // Resetting first drops the previous test's controller, and lazyPut registers a factory,
        // so the controller is made only when the screen asks for it;
        // buildingTheScreenStartsTheController relies on this.
        Registry::instance().reset();
        Registry::instance().lazyPut<RestockBlindController>();
        Navigator::instance().replaceAll([] { return new RestockScreen; });
        m_screen = TestGui::currentPageAs<RestockScreen>();
        QVERIFY(m_screen);
        // Waits until no overlay is showing, so later clicks reach the screen itself.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void cleanup()
    {
        TestGui::closeDialogs();
    }

    void buildingTheScreenStartsTheController()
    {
        QVERIFY(Registry::instance().isAlive<RestockBlindController>());
        // The controller is owned by the route that built it, so it goes away with that route.
        QCOMPARE(Registry::instance().ownerOf<RestockBlindController>(), Navigator::instance().topRoute());
    }

    void titleAndTabs()
    {
        QCOMPARE(m_screen->findChild<QLabel *>(u"restockTitleLabel"_s)->text(), u"재입고 일정"_s);
        QTabWidget *tabs = m_screen->tabWidget();
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), u"블라인드"_s);
        QCOMPARE(tabs->tabText(1), u"커튼"_s);
        QCOMPARE(tabs->currentIndex(), 0);
        auto *curtain = m_screen->findChild<QLabel *>(u"restockCurtainLabel"_s);
        QCOMPARE(curtain->text(), u"준비중입니다"_s);
        QCOMPARE(curtain->font().pixelSize(), 20);
        // The tab bar sits in the middle of the screen.
        QTabBar *bar = tabs->tabBar();
        // Takes the centre of the union of both tab rectangles, mapped into screen coordinates;
        // the 4-pixel slack allows for rounding on odd widths.
        const int barCentre = bar->mapTo(m_screen, bar->tabRect(0).united(bar->tabRect(1)).center()).x();
        QVERIFY2(qAbs(barCentre - m_screen->width() / 2) <= 4, qPrintable(QString::number(barCentre)));
    }

    void actionsFollowTheTab()
    {
        QTabWidget *tabs = m_screen->tabWidget();
        QVERIFY(visibleButton(u"restockRefreshButton"_s));
        QCOMPARE(visibleButton(u"restockRefreshButton"_s)->text(), u"새로고침"_s);
        QVERIFY(visibleButton(u"restockAddButton"_s));
        QCOMPARE(visibleButton(u"restockAddButton"_s)->text(), u"블라인드 재입고"_s);

        // Clicks the centre of the second tab's rectangle, as a user would, instead of calling
        // setCurrentIndex.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(!visibleButton(u"restockRefreshButton"_s));
        QVERIFY(!visibleButton(u"restockAddButton"_s));
        QVERIFY(m_screen->findChild<QLabel *>(u"restockCurtainLabel"_s)->isVisible());

        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        // A widget added to a shown layout shows at the next event loop turn.
        QTRY_VERIFY(visibleButton(u"restockRefreshButton"_s));
        QVERIFY(visibleButton(u"restockAddButton"_s));
        // The floating button sits in the bottom-right corner, over the tab.
        const QRect fab = visibleButton(u"restockAddButton"_s)->geometry();
        // A gap of 24 pixels or less from the right and bottom edges counts as the corner.
        QVERIFY(m_screen->width() - fab.right() <= 24);
        QVERIFY(m_screen->height() - fab.bottom() <= 24);
    }

    // "엑셀 내보내기" writes the rows as the table shows them, with its search: a readable date
    // as a real date, every other text as text.
    void exportWritesTheTable()
    {
        // Rows are set straight on the controller, bypassing the network. The first name starts
        // with '=' so the cell-equals-shown-text check covers that case. The dates are an ISO
        // date, a plain word and a short date with a weekday.
        Registry::instance().find<RestockBlindController>()->restockBlindList = QList<QVariantMap>{
            {{u"id"_s, 1}, {u"category"_s, u"roll"_s}, {u"name"_s, u"=롤스크린 암막"_s}, {u"date"_s, u"2025-03-06"_s}},
            {{u"id"_s, 2}, {u"category"_s, u"wood"_s}, {u"name"_s, u"우드 50mm"_s}, {u"date"_s, u"단종"_s}},
            {{u"id"_s, 3}, {u"category"_s, u"roll"_s}, {u"name"_s, u"롤스크린 일반"_s}, {u"date"_s, u"02.03(화)"_s}}};
        // The search applies only on the button click; the term matches the two names of ids 1 and
        // 3, hence two rows.
        m_screen->findChild<QLineEdit *>(u"restockSearchLineEdit"_s)->setText(u"롤스크린"_s);
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"restockSearchButton"_s), Qt::LeftButton);
        QAbstractItemModel *model = m_screen->findChild<QTableView *>(u"restockBlindTableView"_s)->model();
        QCOMPARE(model->rowCount(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"restock.xlsx"_s);
        // The next save dialog answers with this path instead of asking the user.
        ExportSaveDialog::setNextAnswer(path);
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QCOMPARE(visibleButton(u"restockExportButton"_s)->text(), u"엑셀 내보내기"_s);
        QTest::mouseClick(visibleButton(u"restockExportButton"_s), Qt::LeftButton);
        // The file is read only after the single snackbar has appeared.
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"엑셀 파일을 저장했습니다."_s);
        const QJsonArray book = readXlsx(path);
        const QJsonArray rows = book.at(0).toObject().value(u"rows"_s).toArray();
        // One header row plus one row per filtered table row.
        QCOMPARE(rows.size(), model->rowCount() + 1);
        // The check box column shows nothing and stays out: sheet column c is the table's c + 1.
        QCOMPARE(rows.at(0).toArray().size(), model->columnCount() - 1);
        for (int c = 1; c < model->columnCount(); ++c)
            QCOMPARE(xlsxValue(rows, 0, c - 1), model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 1; c < model->columnCount(); ++c) {
                const QString shown = model->index(r, c).data().toString();
                const QJsonObject cell = xlsxCell(rows, r + 1, c - 1);
                if (cell.value(u"type"_s).toString() == u"date"_s)
                    QCOMPARE(cell.value(u"value"_s).toString(), shown + u" 00:00"_s);
                else
                    QCOMPARE(cell.value(u"value"_s).toString(), shown);
            }
        QStringList types;
        for (int r = 1; r < rows.size(); ++r)
            types << xlsxCell(rows, r, 3).value(u"type"_s).toString();
        types.sort();
        // After sorting there is one date cell and one shared-string cell: the ISO date of id 1
        // becomes a date, and the weekday form of id 3 stays text.
        QCOMPARE(types, (QStringList{u"date"_s, u"s"_s}));
        // The second sheet records the search, with the term at row 2, column 1.
        const QJsonArray terms = book.at(1).toObject().value(u"rows"_s).toArray();
        QCOMPARE(xlsxValue(terms, 2, 1), u"롤스크린"_s);
    }

    void refreshReadsTheList()
    {
        QSignalSpy snacks(&SnackbarPresenter::instance(), &SnackbarPresenter::shown);
        QTest::mouseClick(visibleButton(u"restockRefreshButton"_s), Qt::LeftButton);
        // The overlay text is checked right after the click, while the read is still pending.
        QCOMPARE(Overlay::text(), u"블라인드 재입고일정 데이터 가져오기..."_s);
        // Nobody answers here: the read fails and says so.
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.first().at(1).toString(), u"서버 오류로 데이터 가져오기를 실패했습니다."_s);
        QTRY_VERIFY(!Overlay::isShowing());
        // The button is enabled again after the failure, so the user can retry.
        QVERIFY(visibleButton(u"restockRefreshButton"_s)->isEnabled());
    }

    void floatingButtonOpensAnEmptyAddDialog()
    {
        auto *controller = Registry::instance().find<RestockBlindController>();
        // Loads an entry for editing and leaves an error on the name field, so the test shows that
        // the add button clears both.
        controller->fetchRestockBlind(restockEntry(3, u"wood"_s, u"편집 중"_s, u"품절"_s));
        controller->nameInput->setError(u"남은 오류"_s);
        QTest::mouseClick(visibleButton(u"restockAddButton"_s), Qt::LeftButton);
        auto *dialog = qobject_cast<RestockBlindAlertDialog *>(Navigator::instance().currentDialog());
        QVERIFY(dialog);
        QVERIFY(!dialog->isEditing());
        QCOMPARE(controller->restockBlind.value(), QVariantMap());
        // With nothing loaded, the combo shows its default category text.
        QCOMPARE(qobject_cast<QComboBox *>(inDialog(u"restockCategoryComboBox"_s))->currentText(), u"콤비"_s);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->text(), QString());
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockDateLineEdit"_s))->text(), QString());
        QVERIFY(!inDialog(u"restockNameErrorLabel"_s)->isVisible());
        // Not dismissed by a click outside.
        QTest::mouseClick(Navigator::instance().topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Navigator::instance().currentDialog(), dialog);
    }

    void cleanupTestCase()
    {
        m_window.reset();
    }
};

QTEST_MAIN(RestockScreenTest)
#include "tst_restock_screen.moc"
