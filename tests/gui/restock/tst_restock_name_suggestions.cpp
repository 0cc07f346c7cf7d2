/*
 * Checks the restock dialog's product-name completer against a fixed catalogue in the local
 * backend. initTestCase replaces the products table with combi and roll blinds in several
 * statuses, a padded name, a nameless row, and curtains that share a blind category code. Each
 * init restores one restock row and builds a fresh screen and controller. The tests choose a
 * category with the keyboard, type into the name field, and read the open completer popup. They
 * compare that with the controller's productNames list and check that taking a suggestion fills
 * the field without submitting. RestockProductNames is also used on its own to see which of two
 * overlapping fetches sets the names. Both the restocks and products tables are saved at the start
 * and restored at the end.
 */
#include "restock_backend.h"
#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_tab.h"
#include "screens/restock/blind/restock_blind_table_model.h"
#include "screens/restock/blind/restock_name_completer.h"
#include "screens/restock/blind/controller/restock_product_names.h"
#include "screens/restock/restock_screen.h"
#include "gui_support.h"
#include "task_wait.h"

#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "test_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using TestGui::inDialog;

// The restock dialog's name field offering the catalogue's blind names of the chosen category,
// against the local backend.
class RestockNameSuggestionsTest : public QObject
{
    Q_OBJECT

private:
    RestockBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    RestockScreen *m_screen = nullptr;
    // Taken from the registry in each init, so it is the controller behind the current test's
    // screen.
    RestockBlindController *m_controller = nullptr;

    void insertProduct(const QString &kind, const QString &category, const QString &name,
                       const QString &status)
    {
        // Only kind, category, name and status vary; unit, price and minimum quantity are the same
        // for every product.
        m_backend.insertRow(u"products"_s, {{u"kind"_s, kind},
                                            {u"category"_s, category},
                                            {u"name"_s, name},
                                            {u"unit"_s, u"sqm"_s},
                                            {u"unit_price"_s, u"20000"_s},
                                            {u"min_qty"_s, u"1.5"_s},
                                            {u"status"_s, status}});
    }

    void openAddDialog()
    {
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"restockAddButton"_s), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<RestockBlindAlertDialog *>(Navigator::instance().currentDialog()));
    }

    // With the keyboard, as a user picks from the drop-down.
    void chooseCategory(const QString &label)
    {
        // Uses the keyboard rather than setCurrentIndex, so the combo sends the signals a user's
        // choice would.
        auto *combo = TestGui::inDialogAs<QComboBox>(u"restockCategoryComboBox"_s);
        QVERIFY(combo);
        QVERIFY(combo->findText(label) >= 0);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        // Home moves to the first item, then Down steps until the label shows; the count bound
        // stops the loop if the label is never reached.
        for (int i = 0; i < combo->count() && combo->currentText() != label; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), label);
    }

    QLineEdit *nameEdit() const { return TestGui::inDialogAs<QLineEdit>(u"restockNameLineEdit"_s); }

    QCompleter *completer() const
    {
        QLineEdit *edit = nameEdit();
        return edit ? edit->completer() : nullptr;
    }

    // The names the open list shows, top to bottom; none while it is hidden.
    QStringList offered() const
    {
        QCompleter *c = completer();
        // A hidden popup counts as offering nothing, even if its model still holds rows from an
        // earlier filter.
        if (!c || !c->popup()->isVisible())
            return {};
        QStringList names;
        // The popup's model holds only the completions that match the typed text.
        QAbstractItemModel *model = c->popup()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    }

    QStringList storedNames() const
    {
        QStringList names;
        for (const QVariantMap &row : m_backend.rows())
            names << row.value(u"name"_s).toString();
        return names;
    }

    void settle()
    {
        QTRY_VERIFY(!Overlay::isShowing());
        QTest::qWait(50);
        QTRY_VERIFY(!Overlay::isShowing());
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        m_backend.saveRestocks();
        // Saved before clearTable, so restoreTable at the end brings back the products that were
        // there before.
        m_backend.saveTable(u"products"_s);
        m_backend.clearTable(u"products"_s);
        insertProduct(u"blind"_s, u"combi"_s, u"콤비 블라인드 프리미엄"_s, u"selling"_s);
        // Discontinued and paused products are still expected among the offered names.
        insertProduct(u"blind"_s, u"combi"_s, u"콤비 블라인드 암막"_s, u"discontinued"_s);
        insertProduct(u"blind"_s, u"combi"_s, u"콤비 Premium Gray"_s, u"paused"_s);
        // Written by another tool: padded, and without a name at all.
        insertProduct(u"blind"_s, u"combi"_s, u"  콤비 우드룩 "_s, u"selling"_s);
        // The nameless row is never expected in any offered list.
        insertProduct(u"blind"_s, u"combi"_s, QString(), u"selling"_s);
        insertProduct(u"blind"_s, u"roll"_s, u"롤스크린 암막"_s, u"selling"_s);
        insertProduct(u"blind"_s, u"roll"_s, u"롤스크린 일반"_s, u"selling"_s);
        // The same category code under curtains is not a blind.
        insertProduct(u"curtain"_s, u"combi"_s, u"콤비 커튼 암막"_s, u"selling"_s);
        insertProduct(u"curtain"_s, u"blackout"_s, u"암막 커튼 3중직"_s, u"selling"_s);
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        m_backend.restoreConnection();
        m_backend.clearRestocks();
        m_backend.insertRow(u"blind"_s, u"roll"_s, u"롤스크린 암막"_s, u"02.03(화)"_s);
        Registry::instance().reset();
        Registry::instance().lazyPut<RestockBlindController>();
        Navigator::instance().replaceAll([] { return new RestockScreen; });
        m_screen = TestGui::currentPageAs<RestockScreen>();
        m_controller = Registry::instance().find<RestockBlindController>();
        QTRY_COMPARE(m_controller->restockBlindList.value().size(), 1);
        settle();
        m_window->clearRecords();
    }

    void cleanup()
    {
        TestGui::closeDialogs();
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void offersNamesOfTheChosenCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        // In name order, with Latin before Hangul after the shared prefix; the padded name appears
        // trimmed and the nameless row is left out.
        const QStringList combi{u"콤비 Premium Gray"_s, u"콤비 블라인드 암막"_s, u"콤비 블라인드 프리미엄"_s,
                                u"콤비 우드룩"_s};
        const QStringList roll{u"롤스크린 암막"_s, u"롤스크린 일반"_s};
        // 암막 also occurs in the curtain 콤비 커튼 암막 with the same category code, but only the blind
        // is offered.
        QTest::newRow("contains, discontinued too, no curtain")
            << u"콤비"_s << combi << u"암막"_s << QStringList{u"콤비 블라인드 암막"_s};
        // Lowercase premium still matches Premium Gray.
        QTest::newRow("any case") << u"콤비"_s << combi << u"premium"_s
                                  << QStringList{u"콤비 Premium Gray"_s};
        QTest::newRow("several in name order")
            << u"콤비"_s << combi << u"블라인드"_s
            << QStringList{u"콤비 블라인드 암막"_s, u"콤비 블라인드 프리미엄"_s};
        QTest::newRow("stored name trimmed") << u"콤비"_s << combi << u"우드룩"_s
                                             << QStringList{u"콤비 우드룩"_s};
        QTest::newRow("category changed")
            << u"롤스크린"_s << roll << u"암막"_s << QStringList{u"롤스크린 암막"_s};
        // A category with no products gives an empty names list and no popup.
        QTest::newRow("category without products")
            << u"허니콤"_s << QStringList() << u"암막"_s << QStringList();
        QTest::newRow("nothing matches") << u"콤비"_s << combi << u"버티컬"_s << QStringList();
    }

    void offersNamesOfTheChosenCategory()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, names);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        openAddDialog();
        chooseCategory(category);
        QLineEdit *edit = nameEdit();
        TestGui::typeText(edit, typed);
        // Waits for the fetched names first, so the popup check below runs against the loaded
        // catalogue.
        QTRY_COMPARE(m_controller->productNames->names.value(), names);
        if (offered.isEmpty()) {
            // Long enough for a read of the category first shown to come back.
            QTest::qWait(300);
            QCOMPARE(this->offered(), QStringList());
        } else {
            QTRY_COMPARE(this->offered(), offered);
        }
        // Suggestions never replace the typed text, and the controller's nameInput follows the
        // field.
        QCOMPARE(edit->text(), typed);
        QCOMPARE(m_controller->nameInput->text.value(), typed);
        QVERIFY(m_window->snacks.isEmpty());
    }

    void aNameIsTakenWithTheKeys()
    {
        openAddDialog();
        chooseCategory(u"롤스크린"_s);
        QLineEdit *edit = nameEdit();
        QCompleter *c = completer();
        QVERIFY(c);
        // The popup and the field carry accessible names.
        QCOMPARE(c->popup()->accessibleName(), u"제품명 추천 목록"_s);
        QCOMPARE(edit->accessibleName(), u"제품명"_s);

        // Escape closes the list only; the dialog and the typed text stay.
        TestGui::typeText(edit, u"롤"_s);
        QTRY_COMPARE(offered(), (QStringList{u"롤스크린 암막"_s, u"롤스크린 일반"_s}));
        // Keys go to the popup because it takes the keyboard while open.
        QTest::keyClick(c->popup(), Qt::Key_Escape);
        QTRY_VERIFY(!c->popup()->isVisible());
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(edit->text(), u"롤"_s);

        // Down twice and Enter takes the second name without saving the form.
        TestGui::typeText(edit, u"롤"_s);
        QTRY_COMPARE(offered(), (QStringList{u"롤스크린 암막"_s, u"롤스크린 일반"_s}));
        // The first Down selects the first row, the second selects 롤스크린 일반.
        QTest::keyClick(c->popup(), Qt::Key_Down);
        QTest::keyClick(c->popup(), Qt::Key_Down);
        QTest::keyClick(c->popup(), Qt::Key_Return);
        QTRY_VERIFY(!c->popup()->isVisible());
        QCOMPARE(edit->text(), u"롤스크린 일반"_s);
        QCOMPARE(m_controller->nameInput->text.value(), u"롤스크린 일반"_s);
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QVERIFY2(m_window->snacks.isEmpty(), qPrintable(m_window->snacks.value(0).join(u" / "_s)));
        // Taking a name did not validate the form, so the date error label is still empty.
        QVERIFY(TestGui::inDialogAs<QLabel>(u"restockDateErrorLabel"_s)->text().isEmpty());

        // The field stays free text: a name the catalogue does not hold is kept as typed.
        auto *date = TestGui::inDialogAs<QLineEdit>(u"restockDateLineEdit"_s);
        TestGui::typeText(date, u"품절"_s);
        // Return in the date field submits the form.
        QTest::keyClick(date, Qt::Key_Return);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(m_window->snacks.value(0),
                 (QStringList{u"블라인드 재입고일정"_s, u"성공적으로 등록했습니다."_s}));
        // The original restock row plus the one just added, with the name taken from the list.
        QCOMPARE(storedNames(), (QStringList{u"롤스크린 암막"_s, u"롤스크린 일반"_s}));
        // The category chosen with the keyboard is stored as the code roll.
        QCOMPARE(m_backend.rows().last().value(u"category"_s).toString(), u"roll"_s);
    }

    void anEditedEntryOffersItsCategory()
    {
        QTableView *table = m_screen->findChild<RestockBlindTab *>()->tableView();
        // Row 0 is the only restock row, the roll entry inserted by init.
        const QModelIndex index = table->model()->index(0, RestockBlindTableModel::NameColumn);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        QTRY_VERIFY(Navigator::instance().currentDialog());
        // Opening the edit dialog fetches names for the entry's own category, roll.
        QTRY_COMPARE(m_controller->productNames->names.value(),
                     (QStringList{u"롤스크린 암막"_s, u"롤스크린 일반"_s}));
        // The stored name is not typing: no list opens by itself.
        QTest::qWait(100);
        QCOMPARE(offered(), QStringList());
        TestGui::typeText(nameEdit(), u"일반"_s);
        QTRY_COMPARE(offered(), QStringList{u"롤스크린 일반"_s});
    }

    // A later read wins whichever answer comes last.
    void anOvertakenReadLeavesTheNames()
    {
        // A standalone instance, apart from the controller, so only these fetches set its names.
        RestockProductNames names;
        bool first = true;
        // runFor starts the combi fetch and records its result in first; the roll fetch is then
        // run to completion.
        runFor(&names, names.fetch(u"combi"_s), [&first](bool ok) { first = ok; });
        QVERIFY(TestGui::finish(&names, names.fetch(u"roll"_s)));
        // The combi fetch, overtaken by the roll one, reports false.
        QTRY_VERIFY(!first);
        QCOMPARE(names.names.value(), (QStringList{u"롤스크린 암막"_s, u"롤스크린 일반"_s}));
        // A fetch with an empty category reports failure and clears names.
        QVERIFY(!TestGui::finish(&names, names.fetch(QString())));
        QCOMPARE(names.names.value(), QStringList());
    }

    void aFailedReadLeavesTheFieldUsable()
    {
        m_backend.breakConnection();
        openAddDialog();
        QLineEdit *edit = nameEdit();
        TestGui::typeText(edit, u"암막"_s);
        // The failed fetch reports false; the checks below show it raises no snackbar, no overlay
        // and no names, and keeps the typed text.
        QVERIFY(!TestGui::finish(m_controller, m_controller->productNames->fetch(u"combi"_s)));
        QCOMPARE(m_controller->productNames->names.value(), QStringList());
        QCOMPARE(offered(), QStringList());
        QVERIFY(m_window->snacks.isEmpty());
        QVERIFY(!Overlay::isShowing());
        QCOMPARE(edit->text(), u"암막"_s);

        // Back online, the next category read offers names again; what was typed stays.
        m_backend.restoreConnection();
        // Choosing a category starts a new fetch, now on the restored connection.
        chooseCategory(u"롤스크린"_s);
        QTRY_COMPARE(m_controller->productNames->names.value(),
                     (QStringList{u"롤스크린 암막"_s, u"롤스크린 일반"_s}));
        QCOMPARE(edit->text(), u"암막"_s);
        TestGui::typeText(edit, u"콤비 새 이름"_s);
        auto *date = TestGui::inDialogAs<QLineEdit>(u"restockDateLineEdit"_s);
        TestGui::typeText(date, u"확인중"_s);
        QTest::mouseClick(TestGui::inDialogAs<QPushButton>(u"restockSubmitButton"_s), Qt::LeftButton);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(m_window->snacks,
                 (QList<QStringList>{{u"블라인드 재입고일정"_s, u"성공적으로 등록했습니다."_s}}));
        // The free-text name is stored as typed, after the original row.
        QCOMPARE(storedNames(), (QStringList{u"롤스크린 암막"_s, u"콤비 새 이름"_s}));
    }

    void cleanupTestCase()
    {
        if (m_window) {
            // Both tables are restored only if initTestCase reached the window, after their
            // snapshots were saved.
            m_backend.restoreRestocks();
            m_backend.restoreTable(u"products"_s);
        }
        m_window.reset();
    }
};

// Qt Test creates the application and runs the test slots in declaration order.
QTEST_MAIN(RestockNameSuggestionsTest)
#include "tst_restock_name_suggestions.moc"
