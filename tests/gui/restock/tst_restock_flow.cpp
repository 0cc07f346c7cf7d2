/*
 * Drives the restock screen's blind tab end to end with Qt Test, against the local backend. Each
 * test starts from three backend rows (two blinds, one curtain), a fresh controller registration
 * and a new screen, then works only through clicks and typing. The helpers find table rows by
 * their name-column text, fill dialog fields, press buttons after clearing recorded snackbar
 * messages, and wait for the overlay to go away. Assertions check three things together: the open
 * dialog count, the snackbar messages recorded by the test window, and the rows read back from the
 * backend. The restocks table is saved before the first test and restored after the last.
 */
#include "restock_backend.h"
#include "screens/restock/blind/restock_blind_alert_dialog.h"
#include "screens/restock/blind/controller/restock_blind_controller.h"
#include "screens/restock/blind/restock_blind_tab.h"
#include "screens/restock/blind/restock_blind_table_model.h"
#include "gui_support.h"
#include "restock_entry.h"
#include "screens/restock/restock_screen.h"

#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "test_window.h"
#include "ui/snackbar_presenter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using TestGui::inDialog;
using Model = RestockBlindTableModel;

// Adding, changing and deleting entries through the screen against the local backend.
class RestockFlowTest : public QObject
{
    Q_OBJECT

private:
    // Refreshed in init after replaceAll, so it always points at the page built for the current
    // test.
    RestockScreen *m_screen = nullptr;
    RestockBackend m_backend;
    // Created in initTestCase; whether it exists decides in cleanupTestCase whether the saved rows
    // are restored.
    std::unique_ptr<TestWindow> m_window;

    // Looks the tab up on every call instead of caching it, because init rebuilds the screen for
    // each test.
    QTableView *table() const { return m_screen->findChild<RestockBlindTab *>()->tableView(); }

    QStringList shownNames() const
    {
        // A hidden table yields an empty list, so QTRY comparisons keep waiting instead of reading
        // texts from a view not yet shown.
        return table()->isVisible() ? TestGui::columnTexts(table(), Model::NameColumn) : QStringList();
    }

    void clickRowNamed(const QString &name)
    {
        // indexOf gives -1 for a name not listed, and the QVERIFY2 below then fails with that name
        // as its message.
        const int row = int(shownNames().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        const QModelIndex index = table()->model()->index(row, Model::NameColumn);
        // Scrolls first because visualRect of an off-screen row lies outside the viewport, and the
        // click would miss it.
        table()->scrollTo(index);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
        // A click on a row is expected to open the edit dialog for that entry.
        QVERIFY(Navigator::instance().currentDialog());
    }

    void typeInto(const QString &field, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(inDialog(field));
        QVERIFY(edit);
        TestGui::typeText(edit, text);
    }

    void chooseCategory(const QString &label)
    {
        // Unlike the keyboard helper in the suggestions test, this sets the index directly.
        auto *combo = qobject_cast<QComboBox *>(inDialog(u"restockCategoryComboBox"_s));
        const int index = combo->findText(label);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so it
        // is emitted by hand for code that listens to it.
        Q_EMIT combo->activated(index);
    }

    void press(const QString &button)
    {
        auto *widget = qobject_cast<QPushButton *>(inDialog(button));
        QVERIFY2(widget, qPrintable(button));
        // Cleared before the click, so later checks see only the messages caused by this press.
        m_window->snacks.clear();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // The write and the list read after it are done.
    void settle()
    {
        QTRY_VERIFY(!Overlay::isShowing());
        QTest::qWait(50);
        // Checked twice around a short wait: the write and the list read after it may each show
        // the overlay, and one check could pass in the gap between them.
        QTRY_VERIFY(!Overlay::isShowing());
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        // The snapshot taken here is put back by restoreRestocks in cleanupTestCase.
        m_backend.saveRestocks();
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        // A test that breaks the connection may fail before restoring it; restoring here keeps
        // every test independent of the one before.
        m_backend.restoreConnection();
        m_backend.clearRestocks();
        m_backend.insertRow(u"blind"_s, u"roll"_s, u"롤스크린 암막"_s, u"02.03(화)"_s);
        m_backend.insertRow(u"blind"_s, u"wood"_s, u"우드 50mm"_s, u"단종"_s);
        m_backend.insertRow(u"curtain"_s, u"plain"_s, u"암막커튼"_s, u"01.20(화)"_s);
        // The registry is reset and the controller registered before the screen is built, so no
        // controller state from the previous test reaches the new page.
        Registry::instance().reset();
        Registry::instance().lazyPut<RestockBlindController>();
        Navigator::instance().replaceAll([] { return new RestockScreen; });
        m_screen = TestGui::currentPageAs<RestockScreen>();
        // The curtain row is absent: the blind tab lists only the two blind rows, wood first.
        QTRY_COMPARE(shownNames(), (QStringList{u"우드 50mm"_s, u"롤스크린 암막"_s}));
        settle();
    }

    void cleanup()
    {
        TestGui::closeDialogs();
        // Waits for any pending write to finish, so the next init does not rebuild the screen
        // during it.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void addThroughTheDialog()
    {
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"restockAddButton"_s), Qt::LeftButton);
        chooseCategory(u"허니콤"_s);
        // Typed with surrounding spaces; the backend check below expects the name stored trimmed.
        typeInto(u"restockNameLineEdit"_s, u" 허니콤 암막 "_s);
        typeInto(u"restockDateLineEdit"_s, u"품절"_s);
        press(u"restockSubmitButton"_s);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        // The first snackbar holds a title and a message; the success text here differs from the
        // change and delete ones.
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"블라인드 재입고일정"_s, u"성공적으로 등록했습니다."_s}));
        // The list was read again; the success message stays the one shown.
        QCOMPARE(m_window->snacks.size(), 1);
        // The new entry is listed between the two existing blinds.
        QCOMPARE(shownNames(), (QStringList{u"우드 50mm"_s, u"허니콤 암막"_s, u"롤스크린 암막"_s}));
        const QVariantMap row = m_backend.rows().last();
        QCOMPARE(row.value(u"type"_s).toString(), u"blind"_s);
        // The combo label chosen above is stored as the category code honeycomb.
        QCOMPARE(row.value(u"category"_s).toString(), u"honeycomb"_s);
        QCOMPARE(row.value(u"name"_s).toString(), u"허니콤 암막"_s);
        QCOMPARE(row.value(u"date"_s).toString(), u"품절"_s);
        QCOMPARE(row.value(u"created_by"_s).toString(), m_backend.adminId());
    }

    void changeThroughTheDialog()
    {
        clickRowNamed(u"롤스크린 암막"_s);
        typeInto(u"restockDateLineEdit"_s, u"품절"_s);
        press(u"restockSubmitButton"_s);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"블라인드 재입고일정"_s, u"성공적으로 수정했습니다."_s}));
        QCOMPARE(shownNames(), (QStringList{u"우드 50mm"_s, u"롤스크린 암막"_s}));
        // Row 1 is the changed roll entry; its name cell also gets a foreground role once the date
        // is 품절.
        QCOMPARE(table()->model()->index(1, Model::DateColumn).data().toString(), u"품절"_s);
        QVERIFY(table()->model()->index(1, Model::NameColumn).data(Qt::ForegroundRole).isValid());
        const QVariantMap row = m_backend.rows().first();
        QCOMPARE(row.value(u"date"_s).toString(), u"품절"_s);
        QCOMPARE(row.value(u"updated_by"_s).toString(), m_backend.adminId());
    }

    void deleteAfterYes()
    {
        clickRowNamed(u"우드 50mm"_s);
        // Sets the confirm dialog's answer before the press that asks for it.
        ConfirmDialog::setNextAnswer(true);
        press(u"restockDeleteButton"_s);
        settle();
        QCOMPARE(Navigator::instance().dialogCount(), 0);
        QCOMPARE(m_window->snacks.value(0), (QStringList{u"블라인드 재입고일정"_s, u"성공적으로 삭제했습니다."_s}));
        QCOMPARE(shownNames(), QStringList{u"롤스크린 암막"_s});
        QStringList stored;
        for (const QVariantMap &row : m_backend.rows())
            stored << row.value(u"name"_s).toString();
        // Only the wood row is gone; the curtain row, not listed on this tab, is untouched.
        QCOMPARE(stored, (QStringList{u"롤스크린 암막"_s, u"암막커튼"_s}));
    }

    void failedWriteKeepsTheDialog()
    {
        clickRowNamed(u"롤스크린 암막"_s);
        typeInto(u"restockNameLineEdit"_s, u"바꾸려던 이름"_s);
        // Broken only after typing, so just the submit fails.
        m_backend.breakConnection();
        press(u"restockSubmitButton"_s);
        settle();
        // Compared as a whole list: exactly one error message and no success message.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"블라인드 재입고일정"_s, u"서버 오류로 수정을 실패했습니다."_s}}));
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->text(), u"바꾸려던 이름"_s);
        QCOMPARE(shownNames(), (QStringList{u"우드 50mm"_s, u"롤스크린 암막"_s}));
        m_backend.restoreConnection();
        // The stored name stays the original after the failed write.
        QCOMPARE(m_backend.rows().first().value(u"name"_s).toString(), u"롤스크린 암막"_s);
    }

    void vanishedEntryKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("change") << u"restockSubmitButton"_s;
        QTest::newRow("delete") << u"restockDeleteButton"_s;
    }

    // A colleague deleted the entry while the dialog was open: nothing can be changed, and
    // saying "성공적으로..." would be a lie. The dialog keeps what was typed.
    void vanishedEntryKeepsTheDialog()
    {
        QFETCH(QString, button);
        clickRowNamed(u"롤스크린 암막"_s);
        typeInto(u"restockNameLineEdit"_s, u"바꾸려던 이름"_s);
        // Deletes the entry straight in the backend while its dialog is still open.
        m_backend.sql(u"delete from public.restocks where name = :'v1'"_s, {u"롤스크린 암막"_s});
        if (button == u"restockDeleteButton"_s)
            ConfirmDialog::setNextAnswer(true);
        press(button);
        settle();
        QCOMPARE(m_window->snacks,
                 (QList<QStringList>{{u"블라인드 재입고일정"_s, u"존재하지않는 블라인드 재입고일정입니다."_s}}));
        QCOMPARE(Navigator::instance().dialogCount(), 1);
        QCOMPARE(qobject_cast<QLineEdit *>(inDialog(u"restockNameLineEdit"_s))->text(), u"바꾸려던 이름"_s);
        QStringList stored;
        for (const QVariantMap &row : m_backend.rows())
            stored << row.value(u"name"_s).toString();
        // Neither button removed anything else: wood and the curtain remain.
        QCOMPARE(stored, (QStringList{u"우드 50mm"_s, u"암막커튼"_s}));
    }

    // More entries than the project's row limit (1,000 by default): every one is listed.
    void listLongerThanTheRowLimitArrivesWhole()
    {
        const int extra = 1234;
        // lpad gives four-digit names, 콤비 0001 to 콤비 1234, all of category combi with date 확인중.
        m_backend.sql(u"insert into public.restocks (type, category, name, date) "
                      "select 'blind', 'combi', '콤비 ' || lpad(g::text, 4, '0'), '확인중' "
                      "from generate_series(1, :'v1'::int) g"_s,
                      {QString::number(extra)});
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"restockRefreshButton"_s), Qt::LeftButton);
        settle();
        // 1234 inserted plus the two blinds from init gives 1236 rows.
        QCOMPARE(table()->model()->rowCount(), extra + 2);
        QStringList names = shownNames();
        QVERIFY(names.contains(u"콤비 0001"_s));
        QVERIFY(names.contains(u"콤비 1234"_s));
        // No duplicates, so no part of the list was read twice.
        QCOMPARE(names.removeDuplicates(), 0);
    }

    void refreshShowsNewRows()
    {
        // The changes of the previous test's bulk insert and delete may still be on their way to
        // a slow build's list: it settles on the two rows first.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames().size(), 2, 30000);
        m_backend.insertRow(u"blind"_s, u"combi"_s, u"콤비 새 제품"_s, u"확인중"_s);
        // The backend insert alone does not reach the shown list; only the refresh below brings it
        // in.
        QCOMPARE(shownNames().size(), 2);
        QTest::mouseClick(m_screen->findChild<QPushButton *>(u"restockRefreshButton"_s), Qt::LeftButton);
        // The new blind is listed between wood and roll.
        QTRY_COMPARE(shownNames(), (QStringList{u"우드 50mm"_s, u"콤비 새 제품"_s, u"롤스크린 암막"_s}));
    }

    void cleanupTestCase()
    {
        // Restores only if initTestCase got as far as creating the window, that is, after the
        // snapshot was saved.
        if (m_window)
            m_backend.restoreRestocks();
        m_window.reset();
    }
};

// Qt Test runs the test slots in declaration order, which the refresh test's wait relies on.
QTEST_MAIN(RestockFlowTest)
#include "tst_restock_flow.moc"
