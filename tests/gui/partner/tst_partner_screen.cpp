/*
 * Exercises the partner screen against the local backend: the tab layout, each tab's refresh and
 * add buttons, the supplier and guest tables, searching, and what tapping a row or an add button
 * does. Every init reseeds two suppliers and one guest, resets the registry so new controllers
 * fetch them, and opens the screen on a fresh page. This mirrors how the main page rebuilds the
 * screen on each visit. Form routes lead to FormStub pages, so a navigation shows up as a second
 * page with a known object name. Helpers read columns straight from the table models and find rows
 * by record id, since the backend gives no fixed order.
 */
#include "partner_backend.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/common/partner_routes.h"
#include "screens/partner/partner_screen.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/components/partner_table_model.h"

#include "kit/widgets/navigator.h"
#include "pages/main/main_screens.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/tabbed_screen.h"
#include "test_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A page standing in for the partner forms, which this screen opens.
class FormStub : public QWidget
{
public:
    // Only the object name is set, and tests compare it to tell which form opened.
    explicit FormStub(const QString &name) { setObjectName(name); }
};

} // namespace

// The partner screen on the local backend: tabs with their actions and add buttons, the two
// lists, the search bar, and a tap on a row.
class PartnerScreenTest : public QObject
{
    Q_OBJECT

private:
    PartnerBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    // A QPointer, so it reads null once the screen is gone; openScreen deletes through it.
    QPointer<PartnerScreen> m_screen;
    // The id the backend returned for the first supplier, used to find its row and to check the
    // loaded record.
    QString m_hanbit;

    template<typename T>
    T *find(const QString &name) const
    {
        return m_screen ? m_screen->findChild<T *>(name) : nullptr;
    }

    // Null when the button is absent or hidden, so one check tells whether a tab shows or hides
    // its actions.
    QPushButton *visibleButton(const QString &name) const
    {
        auto *button = find<QPushButton>(name);
        return button && button->isVisible() ? button : nullptr;
    }

    void showTab(int index)
    {
        QTabWidget *tabs = m_screen->tabWidget();
        tabs->setCurrentIndex(index);
        // Waits until the new tab's page is actually shown, since visibility follows the switch
        // only after events are processed.
        QTRY_VERIFY(tabs->currentWidget()->isVisible());
    }

    // As the main page does: the screen lives inside the page, which owns the controllers, and
    // is built anew on every visit.
    void openScreen()
    {
        QWidget *page = Navigator::instance().currentPage();
        // Deletes the previous screen, if any, before building the next one. The registry is
        // untouched, so the controllers and their lists outlive the screen.
        delete m_screen;
        m_screen = new PartnerScreen;
        page->layout()->addWidget(m_screen);
        // Waits for the loading overlay to close before the test reads anything.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    QStringList column(const QString &table, int column) const
    {
        // Display texts of one column, in the model's current row order.
        QStringList texts;
        auto *view = find<QTableView>(table);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            texts << view->model()->index(r, column).data().toString();
        return texts;
    }

    void search(const QString &prefix, const QString &field, const QString &query, bool enter = false)
    {
        auto *box = find<QComboBox>(prefix + u"SearchFieldComboBox"_s);
        box->setCurrentIndex(box->findText(field));
        auto *edit = find<QLineEdit>(prefix + u"SearchLineEdit"_s);
        edit->setText(query);
        // With enter, the Return key on the line edit runs the search; otherwise the search button
        // does. Tests use both paths.
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(find<QPushButton>(prefix + u"SearchButton"_s), Qt::LeftButton);
    }

    // The backend gives no order: rows are found by their id.
    int rowOf(const QString &table, const QString &id) const
    {
        auto *view = find<QTableView>(table);
        // The id sits in the RecordRole map of column 0; the result is -1 when no row carries it.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data(PartnerTableModel::RecordRole).toMap().value(u"id"_s).toString() == id)
                return r;
        return -1;
    }

    QStringList sortedColumn(const QString &table, int c) const
    {
        // A sorted copy, so comparisons do not depend on backend order.
        QStringList texts = column(table, c);
        texts.sort();
        return texts;
    }

    void tapRow(const QString &table, int row)
    {
        auto *view = find<QTableView>(table);
        // visualRect gives column 1's cell in viewport coordinates, and the click lands on its
        // centre.
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // why receives the reason when the backend cannot be prepared, and the whole run stops on
        // it.
        if (!m_backend.setUpKeepingPartners(&why))
            QFAIL(qPrintable(why));
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
        // The forms' routes lead to stand-ins.
        Navigator::instance().setRoutes({
            {partnerSupplierFormRoute.toString(), [] { return static_cast<QWidget *>(new FormStub(u"supplierFormStub"_s)); }},
            {partnerGuestFormRoute.toString(), [] { return static_cast<QWidget *>(new FormStub(u"guestFormStub"_s)); }},
        });
    }

    // Puts back the partner rows that setUpKeepingPartners kept aside.
    void cleanupTestCase() { m_backend.putPartnersBack(); }

    void init()
    {
        m_backend.restoreConnection();
        m_backend.clearPartners();
        // insert returns the new row's id, which is kept to find this supplier later.
        m_hanbit = m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"(주)한빛블라인드"_s));
        QVariantMap wood = supplierRow(u"2208162517"_s, u"Woodline"_s, u"inactive"_s);
        // Its search fields carry a phone and a mobile; the later 회사연락처 query 010-1234 matches
        // only this row.
        wood[u"search"_s] = QVariantMap{{u"biz_name"_s, u"Woodline"_s}, {u"biz_rep"_s, u"정우드"_s},
                                        {u"company_tel"_s, u"0317641200"_s}, {u"company_mobile"_s, u"01012345678"_s}};
        m_backend.insert(u"suppliers"_s, wood);
        // A temporary guest, shown as 일회성거래 in the guest list.
        m_backend.insert(u"guests"_s, guestRow(u"1078155843"_s, u"하늘인테리어"_s, u"temporary"_s));
        // A reset so the controllers are created anew and fetch the rows just inserted.
        Registry::instance().reset();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<PartnerSupplierController>();
        // Cleared so each test sees only its own snackbars.
        m_window->snacks.clear();
        // Nulled so the delete in openScreen does not act on a screen whose page replaceAll is
        // about to replace.
        m_screen = nullptr;
        Navigator::instance().replaceAll([] {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            return page;
        });
        openScreen();
    }

    void opensOnTheMemberTab()
    {
        QCOMPARE(m_screen->titleLabel()->text(), u"거래처"_s);
        QTabWidget *tabs = m_screen->tabWidget();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE((QStringList{tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
                 (QStringList{u"회원"_s, u"비회원"_s, u"공장"_s}));
        // Index 0, the member tab, holds only a placeholder label.
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(find<QLabel>(u"partnerMemberLabel"_s)->text(), u"준비중입니다"_s);
        // None of the guest or supplier buttons shows on the member tab.
        for (const QString &name : {u"partnerGuestRefreshButton"_s, u"partnerSupplierRefreshButton"_s,
                                    u"partnerGuestAddButton"_s, u"partnerSupplierAddButton"_s})
            QVERIFY2(!visibleButton(name), qPrintable(name));
        // Building the screen started both controllers and their lists.
        QVERIFY(Registry::instance().isAlive<PartnerGuestController>());
        // The controller's list already holds the two suppliers from init.
        QCOMPARE(Registry::instance().find<PartnerSupplierController>()->supplierList.value().size(), 2);
    }

    void railEntryOneIsThisScreen()
    {
        // buildMainScreen(1) builds the screen for rail entry 1, and the unique_ptr owns it for
        // the test.
        std::unique_ptr<QWidget> screen(buildMainScreen(1));
        QVERIFY(qobject_cast<PartnerScreen *>(screen.get()));
        QCOMPARE(screen->objectName(), u"partnerScreen"_s);
    }

    void actionsFollowTheTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("addText");
        // Tab 1 is guests and tab 2 is suppliers; each add button is labelled with its tab's name.
        QTest::newRow("비회원") << 1 << u"partnerGuestRefreshButton"_s << u"partnerGuestAddButton"_s << u"비회원"_s;
        QTest::newRow("공장") << 2 << u"partnerSupplierRefreshButton"_s << u"partnerSupplierAddButton"_s << u"공장"_s;
    }

    void actionsFollowTheTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, refresh);
        QFETCH(QString, add);
        QFETCH(QString, addText);
        showTab(tab);
        QTRY_VERIFY(visibleButton(refresh));
        QCOMPARE(visibleButton(refresh)->text(), u"새로고침"_s);
        QTRY_VERIFY(visibleButton(add));
        QCOMPARE(visibleButton(add)->text(), addText);
        // Back on the member tab, both buttons hide again.
        showTab(0);
        QTRY_VERIFY(!visibleButton(refresh));
        QVERIFY(!visibleButton(add));
    }

    void listsShowTheirColumns()
    {
        showTab(2);
        const QString table = u"partnerSupplierTableView"_s;
        // Business numbers show hyphenated, for example 124-81-00998.
        QCOMPARE(sortedColumn(table, 0), (QStringList{u"124-81-00998"_s, u"220-81-62517"_s}));
        const int hanbit = rowOf(table, m_hanbit);
        QVERIFY(hanbit >= 0);
        // The name has a second line, (대표); the contact shows phone and mobile on two hyphenated
        // lines.
        QCOMPARE(column(table, 1).at(hanbit), u"(주)한빛블라인드\n(대표)"_s);
        QCOMPARE(column(table, 2).at(hanbit), u"031-491-5000\n010-3456-1234"_s);
        // Column 3 reads 방금 for a row inserted moments ago.
        QCOMPARE(column(table, 3).at(hanbit), u"방금"_s);
        QCOMPARE(column(table, 4).at(hanbit), u"거래중"_s);
        // With two rows, the other row is 1 - hanbit. It is the inactive supplier, shown as 거래중단.
        QCOMPARE(column(table, 4).at(1 - hanbit), u"거래중단"_s);
        auto *view = find<QTableView>(u"partnerSupplierTableView"_s);
        // Fixed widths for the first and last columns.
        QCOMPARE(view->horizontalHeader()->sectionSize(0), 130);
        QCOMPARE(view->horizontalHeader()->sectionSize(4), 100);
        showTab(1);
        // The guest contact and status use the same two-line and label forms.
        QCOMPARE(column(u"partnerGuestTableView"_s, 3), QStringList{u"담당\n010-1234-5678"_s});
        QCOMPARE(column(u"partnerGuestTableView"_s, 5), QStringList{u"일회성거래"_s});
    }

    void emptyListsSayTheirOwnText()
    {
        // Clearing alone changes nothing on screen, so both fetches are awaited to empty the
        // lists.
        m_backend.clearPartners();
        QVERIFY(QCoro::waitFor(Registry::instance().find<PartnerSupplierController>()->fetchSupplierList()));
        QVERIFY(QCoro::waitFor(Registry::instance().find<PartnerGuestController>()->fetchGuestList()));
        showTab(2);
        QTRY_VERIFY(find<QLabel>(u"partnerSupplierEmptyLabel"_s)->isVisible());
        QCOMPARE(find<QLabel>(u"partnerSupplierEmptyLabel"_s)->text(), u"데이터가 없습니다."_s);
        showTab(1);
        QTRY_VERIFY(find<QLabel>(u"partnerGuestEmptyLabel"_s)->isVisible());
        // The two tabs' texts differ by the final full stop.
        QCOMPARE(find<QLabel>(u"partnerGuestEmptyLabel"_s)->text(), u"데이터가 없습니다"_s);
        // The guest count label hides when its list is empty.
        QVERIFY(!find<QLabel>(u"partnerGuestCountLabel"_s)->isVisible());
    }

    void searchFiltersAndStaysAfterARefresh()
    {
        showTab(2);
        const QString table = u"partnerSupplierTableView"_s;
        // Typing alone changes nothing.
        find<QLineEdit>(u"partnerSupplierSearchLineEdit"_s)->setText(u"wood"_s);
        QCOMPARE(column(table, 0).size(), 2);
        auto *count = find<QLabel>(u"partnerSupplierCountLabel"_s);
        QVERIFY(count->isVisible());
        // With no filter, the count shows only the total.
        QCOMPARE(count->text(), u"총 2건"_s);
        search(u"partnerSupplier"_s, u"회사연락처"_s, u"010-1234"_s);
        QCOMPARE(column(table, 0), QStringList{u"220-81-62517"_s});
        // A filtered count shows the matches over the total.
        QCOMPARE(count->text(), u"1건 / 총 2건"_s);
        // Name search ignores case, so WOOD matches Woodline. This time the search runs through
        // Return.
        search(u"partnerSupplier"_s, u"회사명"_s, u"WOOD"_s, true);
        QCOMPARE(column(table, 0), QStringList{u"220-81-62517"_s});

        // A supplier added elsewhere shows after a refresh only if it matches.
        m_backend.insert(u"suppliers"_s, supplierRow(u"1358712345"_s, u"Woodstock 블라인드"_s));
        m_backend.insert(u"suppliers"_s, supplierRow(u"4128654321"_s, u"다온데코"_s));
        // A refresh while the name search for WOOD is still set.
        QTest::mouseClick(visibleButton(u"partnerSupplierRefreshButton"_s), Qt::LeftButton);
        // The controller now holds all four suppliers, while the table shows only the matches.
        QTRY_COMPARE(Registry::instance().find<PartnerSupplierController>()->supplierList.value().size(), 4);
        // The kept search applies to the new rows: Woodstock matches, 다온데코 does not.
        QCOMPARE(sortedColumn(table, 0), (QStringList{u"135-87-12345"_s, u"220-81-62517"_s}));

        search(u"partnerSupplier"_s, u"회사명"_s, u"없는 회사"_s);
        // A search with no matches shows its own label instead of the table.
        QVERIFY(find<QLabel>(u"partnerSupplierNoMatchLabel"_s)->isVisible());
        QCOMPARE(find<QLabel>(u"partnerSupplierNoMatchLabel"_s)->text(), u"검색 결과가 없습니다"_s);
        // The count still reports the total of four.
        QCOMPARE(count->text(), u"0건 / 총 4건"_s);
        // "전체" searches every field again.
        search(u"partnerSupplier"_s, u"전체"_s, u"124-81"_s);
        // Under 전체, the hyphenated business number matches.
        QCOMPARE(column(table, 0), QStringList{u"124-81-00998"_s});
        // An empty query clears the filter, whatever field is chosen.
        search(u"partnerSupplier"_s, u"회사명"_s, QString());
        QCOMPARE(column(table, 0).size(), 4);
        QCOMPARE(count->text(), u"총 4건"_s);
        // The table is shown again in place of the no-match label.
        QVERIFY(find<QTableView>(table)->isVisible());
    }

    void tappingARowLoadsItAndOpensTheForm()
    {
        showTab(2);
        tapRow(u"partnerSupplierTableView"_s, rowOf(u"partnerSupplierTableView"_s, m_hanbit));
        // Two pages: the form stub pushed on top of the screen's page.
        QTRY_COMPARE(Navigator::instance().pageCount(), 2);
        QCOMPARE(Navigator::instance().currentPage()->objectName(), u"supplierFormStub"_s);
        auto *suppliers = Registry::instance().find<PartnerSupplierController>();
        // The controller loaded the tapped record and filled its name field before the form
        // opened.
        QCOMPARE(suppliers->supplier.value().value(u"id"_s).toString(), m_hanbit);
        QCOMPARE(suppliers->bizNameText->text.value(), u"(주)한빛블라인드"_s);
        // A successful load posts no snackbar.
        QVERIFY(m_window->snacks.isEmpty());
    }

    void tappingARemovedRowShowsWhyAndOpensNothing()
    {
        showTab(2);
        const int row = rowOf(u"partnerSupplierTableView"_s, m_hanbit);
        // The row is deleted on the backend after the list was shown, so the table still has it.
        m_backend.sql(u"delete from public.suppliers where id = :'v1';"_s, {m_hanbit});
        tapRow(u"partnerSupplierTableView"_s, row);
        // The only snackbar says the supplier does not exist.
        QTRY_COMPARE(m_window->snacks, (QList<QStringList>{{u"거래처"_s, u"존재하지않는 거래처입니다."_s}}));
        QTRY_VERIFY(!Overlay::isShowing());
        // No form was pushed.
        QCOMPARE(Navigator::instance().pageCount(), 1);
    }

    void addButtonsClearAndOpenTheForm()
    {
        auto *guests = Registry::instance().find<PartnerGuestController>();
        // An existing guest is loaded first, so the reset done by the add button can be seen.
        QVERIFY(QCoro::waitFor(guests->fetchGuest(guests->guestList.value().first().value(u"id"_s).toString())));
        QVERIFY(!guests->isNew());
        showTab(1);
        QTRY_VERIFY(visibleButton(u"partnerGuestAddButton"_s));
        QTest::mouseClick(visibleButton(u"partnerGuestAddButton"_s), Qt::LeftButton);
        QTRY_COMPARE(Navigator::instance().pageCount(), 2);
        QCOMPARE(Navigator::instance().currentPage()->objectName(), u"guestFormStub"_s);
        // The add button cleared the controller to a new, empty record before opening the form.
        QVERIFY(guests->isNew());
        QCOMPARE(guests->bizNameText->text.value(), QString());
    }

    void comingBackShowsTheMemberTabAndTheSameLists()
    {
        showTab(2);
        // Inserted after the lists loaded; a refetch would show three suppliers.
        m_backend.insert(u"suppliers"_s, supplierRow(u"1358712345"_s, u"나중에 들어옴"_s));
        // Rebuilt on the same page with the same registry.
        openScreen();
        // The rebuilt screen returns to the member tab, not the last tab shown.
        QCOMPARE(m_screen->tabWidget()->currentIndex(), 0);
        // The controllers lived on; nothing fetched the list again.
        QCOMPARE(Registry::instance().find<PartnerSupplierController>()->supplierList.value().size(), 2);
    }
};

// The test shows widgets, so it runs under a QApplication. The moc include supplies the Q_OBJECT
// code for this class.
QTEST_MAIN(PartnerScreenTest)
#include "tst_partner_screen.moc"
