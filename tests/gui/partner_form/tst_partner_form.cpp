// The supplier and guest forms on the local backend: modes, read-only fields, formatters,
// errors shown on the tab that holds them, the branch picker, and add / change / delete
// round trips; a save with the backend gone keeps the form open and filled.

#include "components/address_search/address_result.h"
#include "screens/partner/guest/components/daesin_branch_picker.h"
#include "partner_backend.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/guest/components/partner_guest_form.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/components/partner_supplier_form.h"

#include "controllers/daesin_branch_controller.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/state/bound_task.h"
#include "kit/state/focus_handle.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "key_typing.h"
#include "task_wait.h"
#include "test_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the address search page: the test closes it with the address it wants.
class AddressPageStub : public QWidget
{
public:
    // currentPageName reports this object name, so searchAddress waits for "addressSearchPage" to
    // be sure the stub is on top before it closes it with an address.
    AddressPageStub() { setObjectName(u"addressSearchPage"_s); }
};

} // namespace

// Every test runs after init, which reconnects and empties the backend, resets the registry and
// puts the navigator back on a bare base page, so no test depends on what an earlier one left.
// initTestCase builds the single window that all of them share.
class PartnerFormTest : public QObject
{
    Q_OBJECT

private:
    // Held for the whole run: initTestCase sets it up while keeping the existing partners, and
    // cleanupTestCase puts them back. Tests insert rows, read rows and cut the connection through
    // it directly.
    PartnerBackend m_backend;
    // A single window serves every test, and find searches its host, so every widget lookup
    // depends on initTestCase having created it.
    std::unique_ptr<TestWindow> m_window;
    // Not owned. init reads both pointers again after the registry is reset and refilled, so no
    // test uses a controller pointer kept from an earlier test.
    PartnerSupplierController *m_suppliers = nullptr;
    PartnerGuestController *m_guests = nullptr;

    // Searches the host's whole child tree by type and object name and returns the first match, or
    // null when none exists. That is why tests can check that a widget is absent.
    template<typename T>
    T *find(const QString &name) const
    {
        return m_window->host()->findChild<T *>(name);
    }

    // Runs a controller coroutine to its end through TestGui::finish. Tests wrap the call in
    // QVERIFY, so a false result fails the test.
    bool finish(QCoro::Task<bool> task) { return TestGui::finish(this, std::move(task)); }

    QString currentPageName() const
    {
        QWidget *page = Navigator::instance().currentPage();
        // An empty name when the navigator has no page, so a comparison fails cleanly instead of
        // dereferencing null.
        return page ? page->objectName() : QString();
    }

    void click(const QString &name)
    {
        // Retries until the button exists and is visible, because a page or tab may still be
        // building. The failure message names the button that never appeared.
        QTRY_VERIFY2(find<QPushButton>(name) && find<QPushButton>(name)->isVisible(), qPrintable(name));
        // Looked up again because the pointer checked inside the retry loop is not kept.
        auto *button = find<QPushButton>(name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The address search button, then the stand-in page closes with this address.
    void searchAddress(const QString &button, const AddressResult &address)
    {
        click(button);
        // The search button pushes the route registered in initTestCase, and this waits until the
        // stub is the current page.
        QTRY_COMPARE(currentPageName(), u"addressSearchPage"_s);
        // Closing the stub with back hands the address over as the page's result. The form's
        // address fields are then compared against its values in the tests that follow.
        Navigator::instance().back(address.toVariant());
    }

    void typeInto(const QString &name, const QString &text)
    {
        auto *edit = find<QLineEdit>(name);
        QVERIFY2(edit, qPrintable(name));
        // Uses key events rather than setText, so the field's formatter and validator see the
        // input as they would from a user. formattersShapeTheNumbers depends on this, and an empty
        // text clears the field.
        TestGui::replaceByKeys(edit, text);
    }

    // A choice in a drop-down as the user makes it.
    static void choose(QComboBox *box, const QString &text)
    {
        // findText returns -1 for a text the box does not hold, which would clear the selection
        // and emit activated(-1).
        const int index = box->findText(text);
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, because Qt sends that signal only for
        // user interaction. It is emitted here so that anything listening for a user's choice
        // reacts, as the deliveryType check in theDeliveryPartFollowsTheType relies on.
        Q_EMIT box->activated(index);
    }

    QString errorText(const QString &name) const
    {
        auto *label = find<QLabel>(name);
        // A missing or hidden label reads as no error, so a hidden label that still holds old text
        // gives an empty string.
        return label && label->isVisible() ? label->text() : QString();
    }

    void showTab(const QString &tabs, int index)
    {
        find<QTabWidget>(tabs)->setCurrentIndex(index);
        // Waits until the page of the chosen tab is visible, because a tab's widgets may be built
        // only when it is first shown. aGuestSaveShowsTheDeliveryTab relies on this.
        QTRY_VERIFY(find<QTabWidget>(tabs)->currentWidget()->isVisible());
    }

    // A new guest's form on "배송지" with the branches loaded; the picker's field, or null.
    QLineEdit *openBranchPicker()
    {
        // Cleared first so the form opens in adding mode with no branch chosen.
        m_guests->clearGuest();
        Navigator::instance().push([] { return new PartnerGuestForm; });
        showTab(u"guestTabWidget"_s, PartnerGuestForm::DeliveryTab);
        auto *branches = Registry::instance().find<DaesinBranchController>();
        // qWaitFor gives up after its default five seconds, and then the caller's QVERIFY on the
        // returned null fails the test. The filter tests assume the full branch list is loaded,
        // hence the row-count threshold.
        if (!QTest::qWaitFor([branches] { return branches->daesinBranchList.value().size() >= 13; }))
            return nullptr;
        return find<QLineEdit>(u"guestDaesinBranchLineEdit"_s);
    }

    // A supplier form filled so that it passes every rule: lookup, address, tax e-mail.
    void fillSupplier()
    {
        typeInto(u"supplierSearchBizNoLineEdit"_s, u"2148711111"_s);
        click(u"supplierLookupButton"_s);
        // The lookup fills the business name from the backend asynchronously, so this waits for
        // the controller's state rather than for the widget.
        QTRY_COMPARE(m_suppliers->bizNameText->text.value(), u"(주)새빛창호"_s);
        // The lookup's overlay must be gone before the next click, or the click could land on it.
        QTRY_VERIFY(!Overlay::isShowing());
        searchAddress(u"supplierAddressSearchButton"_s, {u"05551"_s, u"서울특별시 송파구 올림픽로 300"_s});
        typeInto(u"supplierDetailAddressLineEdit"_s, u"5층"_s);
        typeInto(u"supplierTaxEmailLineEdit"_s, u"tax@saebit.example"_s);
        showTab(u"supplierTabWidget"_s, PartnerSupplierForm::CompanyTab);
        // Typed as plain digits. The formatter shows "02-1234-5678", which supplierRoundTrip and
        // theFormStaysFilledWithoutTheBackend check, while the backend stores the digits only.
        typeInto(u"supplierCompanyTelLineEdit"_s, u"0212345678"_s);
        // Set directly rather than typed, since no formatter or validator in these tests concerns
        // the memo.
        find<QPlainTextEdit>(u"supplierCompanyMemoTextEdit"_s)->setPlainText(u"첫 거래"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // On failure why holds the reason, and QFAIL stops the whole run, since no test can work
        // without the backend.
        if (!m_backend.setUpKeepingPartners(&why))
            QFAIL(qPrintable(why));
        m_window = std::make_unique<TestWindow>(QSize(1280, 900));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
        // An active window is needed for setFocus to deliver real focus-in and focus-out events,
        // which the branch picker tests use.
        QApplication::setActiveWindow(m_window->host());
        // The address search route is the only route registered, and it yields the stub, so every
        // address search button opens AddressPageStub.
        Navigator::instance().setRoutes({{addressSearchRoute.toString(), [] {
                                              return static_cast<QWidget *>(new AddressPageStub);
                                          }}});
    }

    // Puts back the partners that setUpKeepingPartners kept aside.
    void cleanupTestCase() { m_backend.putPartnersBack(); }

    void init()
    {
        // Reconnected first, because a test that breaks the connection may fail before it restores
        // it.
        m_backend.restoreConnection();
        m_backend.clearPartners();
        // The reset drops the previous test's controllers. lazyPut then registers fresh ones,
        // created on first find.
        Registry::instance().reset();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<PartnerSupplierController>();
        Registry::instance().lazyPut<DaesinBranchController>();
        // As on the partner screen: the controllers belong to the page under the forms.
        Navigator::instance().replaceAll([] {
            // basePage is the page every test expects to see again after a successful save, a
            // delete or the back button.
            auto *page = new QWidget;
            page->setObjectName(u"basePage"_s);
            return page;
        });
        m_suppliers = Registry::instance().find<PartnerSupplierController>();
        m_guests = Registry::instance().find<PartnerGuestController>();
        // A leftover overlay from the previous test would swallow the first click of the next one.
        QTRY_VERIFY(!Overlay::isShowing());
        // Cleared so that snack checks with contains or last see only this test's messages.
        m_window->snacks.clear();
    }

    void modes_data()
    {
        // The four rows cover supplier and guest each in adding and editing mode. Only the guest
        // form has the third tab.
        QTest::addColumn<bool>("guest");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tabs");
        const QStringList supplierTabs{u"사업자"_s, u"회사"_s};
        const QStringList guestTabs{u"사업자"_s, u"회사"_s, u"배송지"_s};
        QTest::newRow("supplier adding") << false << false << u"거래처(공장) 등록"_s << supplierTabs;
        QTest::newRow("supplier editing") << false << true << u"거래처(공장) 편집"_s << supplierTabs;
        QTest::newRow("guest adding") << true << false << u"거래처(비회원) 등록"_s << guestTabs;
        QTest::newRow("guest editing") << true << true << u"거래처(비회원) 편집"_s << guestTabs;
    }
    void modes()
    {
        QFETCH(bool, guest);
        QFETCH(bool, editing);
        QFETCH(QString, title);
        QFETCH(QStringList, tabs);
        const QString prefix = guest ? u"guest"_s : u"supplier"_s;
        if (editing) {
            // Editing needs a stored row. It is inserted through the backend and then fetched, so
            // the form opens holding that row's data.
            const QString id = guest ? m_backend.insert(u"guests"_s, guestRow(u"1078155843"_s, u"하늘인테리어"_s))
                                     : m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"(주)한빛블라인드"_s));
            QVERIFY(finish(guest ? m_guests->fetchGuest(id) : m_suppliers->fetchSupplier(id)));
        } else if (guest) {
            m_guests->clearGuest();
        } else {
            m_suppliers->clearSupplier();
        }
        // Both forms share one naming scheme, so the prefix builds every object name checked
        // below.
        if (guest)
            Navigator::instance().push([] { return new PartnerGuestForm; });
        else
            Navigator::instance().push([] { return new PartnerSupplierForm; });
        // The form is pushed synchronously, so its title and tabs can be read at once without a
        // retry.
        QCOMPARE(find<QLabel>(prefix + u"TitleLabel"_s)->text(), title);
        auto *tabWidget = find<QTabWidget>(prefix + u"TabWidget"_s);
        QStringList labels;
        for (int i = 0; i < tabWidget->count(); ++i)
            labels << tabWidget->tabText(i);
        QCOMPARE(labels, tabs);
        QCOMPARE(tabWidget->currentIndex(), 0);
        QCOMPARE(find<QPushButton>(prefix + u"SubmitButton"_s)->text(), editing ? u"수정"_s : u"추가"_s);
        auto *remove = find<QPushButton>(prefix + u"DeleteButton"_s);
        // The delete button is built only in editing mode, so in adding mode find must return
        // null.
        QCOMPARE(remove != nullptr, editing);
        if (remove) {
            QCOMPARE(remove->text(), u"삭제"_s);
            // The "tone" property is read as a string and must be "error" for the delete button.
            QCOMPARE(remove->property("tone").toString(), u"error"_s);
            // "삭제" stands left of "수정".
            QVERIFY(remove->mapTo(m_window->host(), QPoint()).x()
                    < find<QPushButton>(prefix + u"SubmitButton"_s)->mapTo(m_window->host(), QPoint()).x());
        }
        if (editing) {
            // The fetched business number shows as bare digits, unlike the dashes the lookup
            // formatter adds while typing.
            QCOMPARE(find<QLineEdit>(prefix + u"BizNoLineEdit"_s)->text(),
                     guest ? u"1078155843"_s : u"1248100998"_s);
            QCOMPARE(find<QComboBox>(prefix + u"StatusComboBox"_s)->currentText(), u"거래중"_s);
        }
    }

    void readOnlyFieldsTakeNoTyping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("typed");
        // These eight fields are filled only by the lookup or the address search, so each must
        // refuse typing. The two rows after them are the free-typed counterparts.
        for (const QString &key : {u"BizNo"_s, u"BizName"_s, u"BizRep"_s, u"BizUptae"_s, u"BizJongmok"_s,
                                   u"BizUpjong"_s, u"PostCode"_s, u"RoadAddress"_s})
            QTest::newRow(qPrintable(key)) << u"supplier"_s + key + u"LineEdit"_s << false;
        QTest::newRow("detail address") << u"supplierDetailAddressLineEdit"_s << true;
        QTest::newRow("tax e-mail") << u"supplierTaxEmailLineEdit"_s << true;
    }
    void readOnlyFieldsTakeNoTyping()
    {
        QFETCH(QString, name);
        QFETCH(bool, typed);
        m_suppliers->clearSupplier();
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        auto *edit = find<QLineEdit>(name);
        QVERIFY(edit);
        // A field counts as typeable only when it is both enabled and not read-only. Either one
        // alone is enough to fail a read-only row.
        QCOMPARE(edit->isEnabled() && !edit->isReadOnly(), typed);
        // keyClicks is used instead of typeInto so that plain key presses are tested. A read-only
        // field on a cleared form must stay empty afterwards.
        QTest::keyClicks(edit, u"abc"_s);
        QCOMPARE(edit->text(), typed ? u"abc"_s : QString());
    }

    void formattersShapeTheNumbers_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("field");
        // The tab is the index shown before typing: 0 for the business tab, 1 for the company tab
        // and 2 for the guest delivery tab.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Letters and the space are dropped, leaving twelve digits, and only the first ten are
        // kept and shaped 3-2-5, giving "123-45-67890".
        QTest::newRow("lookup, letters dropped") << false << u"SearchBizNo"_s << 0 << u"12a3b45c67890 99"_s << u"123-45-67890"_s;
        // The dash appears as soon as a fourth digit arrives, so "1234" shows as "123-4".
        QTest::newRow("lookup, progressive") << false << u"SearchBizNo"_s << 0 << u"1234"_s << u"123-4"_s;
        QTest::newRow("lookup, letters only") << false << u"SearchBizNo"_s << 0 << u"abc"_s << QString();
        QTest::newRow("TEL, letters only") << false << u"CompanyTel"_s << 1 << u"abc"_s << QString();
        // Letters are dropped, leaving "0212345678", and the "02" area code gives a 2-4-4 split.
        QTest::newRow("TEL, Seoul") << false << u"CompanyTel"_s << 1 << u"0x2123y45678"_s << u"02-1234-5678"_s;
        // Ten digits starting "010" stay without dashes, while the ten-digit "031" fax below is
        // split 3-3-4. The mobile formatter waits for a complete number.
        QTest::newRow("mobile, incomplete") << false << u"CompanyMobile"_s << 1 << u"0101234567"_s << u"0101234567"_s;
        QTest::newRow("fax, complete") << false << u"CompanyFax"_s << 1 << u"0311234567"_s << u"031-123-4567"_s;
        QTest::newRow("guest manager contact") << true << u"ManagerContact"_s << 1 << u"01012345678"_s << u"010-1234-5678"_s;
        // With no area code, the eight remaining digits are split 4-4.
        QTest::newRow("guest receiver contact") << true << u"ReceiverContact"_s << 2 << u"1234a5678"_s << u"1234-5678"_s;
    }
    void formattersShapeTheNumbers()
    {
        QFETCH(bool, guest);
        QFETCH(QString, field);
        QFETCH(int, tab);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const QString prefix = guest ? u"guest"_s : u"supplier"_s;
        if (guest) {
            m_guests->clearGuest();
            Navigator::instance().push([] { return new PartnerGuestForm; });
        } else {
            m_suppliers->clearSupplier();
            Navigator::instance().push([] { return new PartnerSupplierForm; });
        }
        showTab(prefix + u"TabWidget"_s, tab);
        typeInto(prefix + field + u"LineEdit"_s, typed);
        // Reads the field back after key typing, so the result includes whatever the formatter did
        // on every key.
        QCOMPARE(find<QLineEdit>(prefix + field + u"LineEdit"_s)->text(), shown);
    }

    void aFailedSaveShowsTheTabOfTheError()
    {
        m_suppliers->clearSupplier();
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        fillSupplier();
        // Typed empty and then cleared outright, so the tax e-mail is surely blank before the
        // save.
        typeInto(u"supplierTaxEmailLineEdit"_s, QString());
        find<QLineEdit>(u"supplierTaxEmailLineEdit"_s)->clear();
        // The save starts from the company tab while the error sits on the business tab.
        showTab(u"supplierTabWidget"_s, PartnerSupplierForm::CompanyTab);
        click(u"supplierSubmitButton"_s);
        QCOMPARE(m_window->snacks.last(), (QStringList{u"거래처"_s, u"필수 입력값을 채워주세요."_s}));
        // The form switched to the tab holding the error without the test changing tabs.
        QCOMPARE(find<QTabWidget>(u"supplierTabWidget"_s)->currentIndex(), int(PartnerSupplierForm::BizTab));
        // Retried because the error label may become visible only after the tab switch has been
        // shown.
        QTRY_COMPARE(errorText(u"supplierTaxEmailErrorLabel"_s), u"이메일을 올바르게 입력해주세요"_s);
        // A failed check keeps the form open.
        QCOMPARE(currentPageName(), u"supplierForm"_s);

        // The other way round: an incomplete number on "회사" while "사업자" shows.
        typeInto(u"supplierTaxEmailLineEdit"_s, u"tax@saebit.example"_s);
        showTab(u"supplierTabWidget"_s, PartnerSupplierForm::CompanyTab);
        // Seven digits is an incomplete mobile number, so this value alone must fail the next
        // save.
        typeInto(u"supplierCompanyMobileLineEdit"_s, u"0101234"_s);
        showTab(u"supplierTabWidget"_s, PartnerSupplierForm::BizTab);
        click(u"supplierSubmitButton"_s);
        QCOMPARE(find<QTabWidget>(u"supplierTabWidget"_s)->currentIndex(), int(PartnerSupplierForm::CompanyTab));
        QTRY_COMPARE(errorText(u"supplierCompanyMobileErrorLabel"_s), u"회사 모바일을 올바르게 입력해주세요"_s);
        // The tax e-mail, now valid, no longer shows its error, so each save checks every field
        // afresh.
        QCOMPARE(errorText(u"supplierTaxEmailErrorLabel"_s), QString());
    }

    void aGuestSaveShowsTheDeliveryTab()
    {
        m_guests->clearGuest();
        Navigator::instance().push([] { return new PartnerGuestForm; });
        typeInto(u"guestSearchBizNoLineEdit"_s, u"2148711111"_s);
        click(u"guestLookupButton"_s);
        QTRY_COMPARE(m_guests->bizNameText->text.value(), u"(주)새빛창호"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        searchAddress(u"guestAddressSearchButton"_s, {u"05551"_s, u"서울특별시 송파구 올림픽로 300"_s});
        typeInto(u"guestTaxEmailLineEdit"_s, u"tax@saebit.example"_s);
        showTab(u"guestTabWidget"_s, PartnerGuestForm::CompanyTab);
        typeInto(u"guestManagerNameLineEdit"_s, u"오담당"_s);
        typeInto(u"guestManagerContactLineEdit"_s, u"01098765432"_s);
        // The delivery tab has never been shown, so its widgets do not exist yet. The save must
        // still find its errors and show that tab.
        QVERIFY(!find<QWidget>(u"guestReceiverNameLineEdit"_s)); // not built before it is shown
        click(u"guestSubmitButton"_s);
        QCOMPARE(find<QTabWidget>(u"guestTabWidget"_s)->currentIndex(), int(PartnerGuestForm::DeliveryTab));
        // The first missing delivery value is the receiver name, so its error shows once the tab
        // is built.
        QTRY_COMPARE(errorText(u"guestReceiverNameErrorLabel"_s), u"수신자명을 입력해주세요"_s);
        typeInto(u"guestReceiverNameLineEdit"_s, u"오수신"_s);
        showTab(u"guestTabWidget"_s, PartnerGuestForm::BizTab);
        // A second save from the business tab goes back to the delivery tab, now because the
        // receiver contact is still empty.
        click(u"guestSubmitButton"_s);
        QCOMPARE(find<QTabWidget>(u"guestTabWidget"_s)->currentIndex(), int(PartnerGuestForm::DeliveryTab));
        QTRY_COMPARE(errorText(u"guestReceiverContactErrorLabel"_s), u"수신자 연락처를 올바르게 입력해주세요"_s);
    }

    void theDeliveryPartFollowsTheType()
    {
        m_guests->clearGuest();
        Navigator::instance().push([] { return new PartnerGuestForm; });
        showTab(u"guestTabWidget"_s, PartnerGuestForm::DeliveryTab);
        // A new guest starts on "대신화물", which shows the branch picker and hides the parcel
        // address.
        QCOMPARE(find<QComboBox>(u"guestDeliveryTypeComboBox"_s)->currentText(), u"대신화물"_s);
        QTRY_VERIFY(find<QLineEdit>(u"guestDaesinBranchLineEdit"_s)->isVisible());
        QVERIFY(!find<QLineEdit>(u"guestParcelPostCodeLineEdit"_s)->isVisible());
        choose(find<QComboBox>(u"guestDeliveryTypeComboBox"_s), u"일반택배"_s);
        // The combo's choice is stored in the controller as the key "parcel", not as the shown
        // text.
        QCOMPARE(m_guests->deliveryType->value.value(), u"parcel"_s);
        QTRY_VERIFY(find<QLineEdit>(u"guestParcelPostCodeLineEdit"_s)->isVisible());
        QVERIFY(!find<QLineEdit>(u"guestDaesinBranchLineEdit"_s)->isVisible());
        // The parcel address is filled only by its search button, so its post code and road
        // address refuse typing.
        QVERIFY(find<QLineEdit>(u"guestParcelPostCodeLineEdit"_s)->isReadOnly());
        QVERIFY(find<QLineEdit>(u"guestParcelRoadAddressLineEdit"_s)->isReadOnly());
    }

    void theBranchPickerChoosesOnlyOnChoice()
    {
        QLineEdit *edit = openBranchPicker();
        QVERIFY(edit);
        auto *branches = Registry::instance().find<DaesinBranchController>();
        // The completer belongs to a DaesinBranchPicker child of the line edit, and its popup's
        // model holds the names currently offered.
        QCompleter *completer = edit->findChild<DaesinBranchPicker *>()->completer();
        // Reads the offered names in the popup model's row order, taking column 0 of each row.
        const auto offered = [completer] {
            QStringList names;
            QAbstractItemModel *model = completer->popup()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                names << model->index(r, 0).data().toString();
            return names;
        };
        QTRY_VERIFY(edit->isVisible());
        // A click on the empty field opens the popup with every branch, not a filtered list.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(offered().size(), branches->daesinBranchList.value().size());
        TestGui::typeKeys(edit, u"서울"_s);
        QStringList seoul;
        QString secondCode;
        // Builds the expected filter result from the controller's list in list order. secondCode
        // keeps the code of the second match, the one the keys below choose.
        for (const QVariantMap &row : branches->daesinBranchList.value()) {
            if (row.value(u"branch"_s).toString().contains(u"서울"_s)) {
                seoul << row.value(u"branch"_s).toString();
                if (seoul.size() == 2)
                    secondCode = row.value(u"code"_s).toString();
            }
        }
        // The test data must hold exactly three branch names containing "서울", and the popup must
        // offer just those, in list order.
        QCOMPARE(seoul.size(), 3);
        QCOMPARE(offered(), seoul);
        // Typing only filters. No branch is chosen until an option is taken.
        QCOMPARE(m_guests->daesinBranch.value().value(u"branch"_s).toString(), QString());
        // Enter takes the highlighted (first) option.
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        // Down moves the highlight onto the second offered name, so Return chooses seoul.at(1).
        // The controller then takes that row's name, code and a non-empty id.
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(m_guests->daesinBranch.value().value(u"branch"_s).toString(), seoul.at(1));
        QCOMPARE(m_guests->daesinBranch.value().value(u"code"_s).toString(), secondCode);
        QVERIFY(!m_guests->daesinBranch.value().value(u"id"_s).toString().isEmpty());
        QCOMPARE(edit->text(), seoul.at(1));

        // Leaving the field: emptied shows the kept branch, a full name chooses, other text clears.
        auto *receiver = find<QLineEdit>(u"guestReceiverNameLineEdit"_s);
        // The popup must be closed before focus moves, or it would keep the keyboard.
        QTRY_VERIFY(!completer->popup()->isVisible());
        // Made active again so that the setFocus calls below deliver real focus events.
        QApplication::setActiveWindow(m_window->host());
        receiver->setFocus(Qt::TabFocusReason);
        // Focus goes to the receiver first and then back, so the picker gets a genuine focus-in
        // before each edit.
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->clear();
        receiver->setFocus(Qt::TabFocusReason);
        // A field emptied and then left shows the branch already chosen, and that choice is kept.
        QCOMPARE(edit->text(), seoul.at(1));
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(u"경기 김포영업소"_s);
        receiver->setFocus(Qt::TabFocusReason);
        // Text equal to a full branch name chooses that branch when focus leaves, here the row
        // with code "3101".
        QCOMPARE(m_guests->daesinBranch.value().value(u"code"_s).toString(), u"3101"_s);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(u"김포"_s);
        receiver->setFocus(Qt::TabFocusReason);
        QCOMPARE(edit->text(), QString());
        // Text that is not a full name, such as a fragment, clears both the field and the chosen
        // branch, which goes back to emptyBranch().
        QCOMPARE(m_guests->daesinBranch.value(), PartnerGuestController::emptyBranch());
    }

    // A button press need not take the focus: the save applies the typed branch itself.
    void theSaveAppliesTheTypedBranch()
    {
        QLineEdit *edit = openBranchPicker();
        QVERIFY(edit);
        QTRY_VERIFY(edit->isVisible());
        QApplication::setActiveWindow(m_window->host());
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->setText(u"경기 김포영업소"_s);
        // QPushButton::click does not move focus, so the picker never gets a focus-out. Only the
        // save itself can turn the typed name into a chosen branch.
        find<QPushButton>(u"guestSubmitButton"_s)->click();
        QCOMPARE(m_guests->daesinBranch.value().value(u"code"_s).toString(), u"3101"_s);
        // Only the branch error is checked. Other empty fields on the new guest may still fail the
        // save.
        QTRY_COMPARE(errorText(u"guestDaesinBranchErrorLabel"_s), QString());
    }

    // A place without a road address keeps its parcel address, and the supplier saves.
    void anAddressWithoutARoadTakesTheParcelAddress()
    {
        m_suppliers->clearSupplier();
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        fillSupplier();
        showTab(u"supplierTabWidget"_s, PartnerSupplierForm::BizTab);
        // The second value, the road address, is empty, and the third holds the parcel-style
        // address. The later post code replaces the "05551" that fillSupplier chose.
        searchAddress(u"supplierAddressSearchButton"_s, {u"10001"_s, QString(), u"경기 김포시 대곶면 대능리 12-3"_s});
        // With no road address, the road address field shows the parcel address instead, so the
        // required field is filled.
        QCOMPARE(find<QLineEdit>(u"supplierRoadAddressLineEdit"_s)->text(), u"경기 김포시 대곶면 대능리 12-3"_s);
        click(u"supplierSubmitButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QVERIFY(m_window->snacks.contains(QStringList{u"거래처"_s, u"성공적으로 등록했습니다."_s}));
        QCOMPARE(m_backend.rows(u"suppliers"_s).size(), 1);
        // The stored post code is the one from the second search.
        QCOMPARE(m_backend.rows(u"suppliers"_s).first().value(u"biz"_s).toMap().value(u"post_code"_s).toString(),
                 u"10001"_s);
    }

    void theBranchFetchEndsQuietlyWhenTheFormCloses()
    {
        m_guests->clearGuest();
        Navigator::instance().push([] { return new PartnerGuestForm; });
        showTab(u"guestTabWidget"_s, PartnerGuestForm::DeliveryTab);
        // Showing the delivery tab creates the branch controller and starts its fetch.
        QVERIFY(Registry::instance().isAlive<DaesinBranchController>());
        // The back button closes the form before the fetch has been waited on.
        QTest::mouseClick(find<QWidget>(u"guestBackButton"_s), Qt::LeftButton);
        QCOMPARE(currentPageName(), u"basePage"_s);
        // Closing the form also ends the branch controller's life in the registry.
        QVERIFY(!Registry::instance().isAlive<DaesinBranchController>());
        // After a second the page is still basePage, so whatever the dropped fetch does when it
        // ends does not move the navigator.
        QTest::qWait(1000);
        QCOMPARE(currentPageName(), u"basePage"_s);
    }

    void supplierRoundTrip()
    {
        m_suppliers->clearSupplier();
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        fillSupplier();
        click(u"supplierSubmitButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        QVERIFY(m_window->snacks.contains(QStringList{u"거래처"_s, u"성공적으로 등록했습니다."_s}));
        QList<QVariantMap> rows = m_backend.rows(u"suppliers"_s);
        QCOMPARE(rows.size(), 1);
        const QString id = rows.first().value(u"id"_s).toString();
        // The business number is stored as bare digits, without the dashes the lookup field shows.
        QCOMPARE(rows.first().value(u"biz_no"_s).toString(), u"2148711111"_s);
        const QVariantMap biz = rows.first().value(u"biz"_s).toMap();
        QCOMPARE(biz.value(u"post_code"_s).toString(), u"05551"_s);
        QCOMPARE(biz.value(u"detail_address"_s).toString(), u"5층"_s);
        // The telephone number shown as "02-1234-5678" is stored as digits only.
        QCOMPARE(rows.first().value(u"company"_s).toMap().value(u"tel"_s).toString(), u"0212345678"_s);
        QCOMPARE(rows.first().value(u"company"_s).toMap().value(u"memo"_s).toString(), u"첫 거래"_s);
        // The list was read again, which clears the form state.
        QTRY_COMPARE(m_suppliers->supplierList.value().size(), 1);
        QCOMPARE(m_suppliers->bizNoText->text.value(), QString());

        // Change it.
        QVERIFY(finish(m_suppliers->fetchSupplier(id)));
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        QCOMPARE(find<QLineEdit>(u"supplierTaxEmailLineEdit"_s)->text(), u"tax@saebit.example"_s);
        auto *status = find<QComboBox>(u"supplierStatusComboBox"_s);
        // The status combo must be changed through choose so the controller sees the change.
        // "거래중단" is stored as "inactive".
        choose(status, u"거래중단"_s);
        showTab(u"supplierTabWidget"_s, PartnerSupplierForm::CompanyTab);
        // A fetched number shows formatted, so the formatter also runs on loaded values, not only
        // on typing.
        QCOMPARE(find<QLineEdit>(u"supplierCompanyTelLineEdit"_s)->text(), u"02-1234-5678"_s);
        typeInto(u"supplierCompanyEmailLineEdit"_s, u"office@saebit.example"_s);
        click(u"supplierSubmitButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        QVERIFY(m_window->snacks.contains(QStringList{u"거래처"_s, u"성공적으로 수정했습니다."_s}));
        QVariantMap row = m_backend.row(u"suppliers"_s, id);
        QCOMPARE(row.value(u"status"_s).toString(), u"inactive"_s);
        QCOMPARE(row.value(u"company"_s).toMap().value(u"email"_s).toString(), u"office@saebit.example"_s);
        // The change is stamped with the administrator id the backend reports.
        QCOMPARE(row.value(u"updated_by"_s).toString(), m_backend.adminId());

        // Delete it after "예".
        QVERIFY(finish(m_suppliers->fetchSupplier(id)));
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        // Answers the next confirm dialog in advance, so the delete goes ahead without a person
        // pressing "예".
        ConfirmDialog::setNextAnswer(true);
        click(u"supplierDeleteButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        QVERIFY(m_window->snacks.contains(QStringList{u"거래처"_s, u"성공적으로 삭제했습니다."_s}));
        QVERIFY(m_backend.rows(u"suppliers"_s).isEmpty());
        // After the delete the list is read again, and it is empty.
        QTRY_VERIFY(m_suppliers->supplierList.value().isEmpty());
    }

    void guestRoundTrip()
    {
        m_guests->clearGuest();
        Navigator::instance().push([] { return new PartnerGuestForm; });
        typeInto(u"guestSearchBizNoLineEdit"_s, u"2148711111"_s);
        // Enter in the search field starts the same lookup as the button.
        QTest::keyClick(find<QLineEdit>(u"guestSearchBizNoLineEdit"_s), Qt::Key_Return); // Enter looks up too
        QTRY_COMPARE(m_guests->bizNameText->text.value(), u"(주)새빛창호"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        searchAddress(u"guestAddressSearchButton"_s, {u"05551"_s, u"서울특별시 송파구 올림픽로 300"_s});
        typeInto(u"guestTaxEmailLineEdit"_s, u"tax@saebit.example"_s);
        showTab(u"guestTabWidget"_s, PartnerGuestForm::CompanyTab);
        typeInto(u"guestManagerNameLineEdit"_s, u"오담당"_s);
        typeInto(u"guestManagerContactLineEdit"_s, u"01098765432"_s);
        showTab(u"guestTabWidget"_s, PartnerGuestForm::DeliveryTab);
        typeInto(u"guestReceiverNameLineEdit"_s, u"오수신"_s);
        typeInto(u"guestReceiverContactLineEdit"_s, u"0311234567"_s);
        // The branch list must be loaded before typing, or the popup would offer nothing.
        QTRY_VERIFY(!Registry::instance().find<DaesinBranchController>()->daesinBranchList.value().isEmpty());
        auto *picker = find<QLineEdit>(u"guestDaesinBranchLineEdit"_s);
        QTRY_VERIFY(picker->isVisible());
        QTest::mouseClick(picker, Qt::LeftButton);
        TestGui::typeKeys(picker, u"김포"_s);
        // "김포" must narrow the list to "경기 김포영업소", and Return takes that highlighted option.
        QTest::keyClick(picker->findChild<DaesinBranchPicker *>()->completer()->popup(), Qt::Key_Return);
        QCOMPARE(picker->text(), u"경기 김포영업소"_s);
        click(u"guestSubmitButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        // The guest form uses its own snack title, "거래처(비회원)", unlike the supplier form's "거래처".
        QVERIFY(m_window->snacks.contains(QStringList{u"거래처(비회원)"_s, u"성공적으로 등록했습니다."_s}));
        QList<QVariantMap> rows = m_backend.rows(u"guests"_s);
        QCOMPARE(rows.size(), 1);
        const QString id = rows.first().value(u"id"_s).toString();
        QVariantMap delivery = rows.first().value(u"delivery"_s).toMap();
        // The stored delivery type key is "daesin_freight", and the chosen branch sits in a nested
        // map of the same name.
        QCOMPARE(delivery.value(u"type"_s).toString(), u"daesin_freight"_s);
        QCOMPARE(delivery.value(u"daesin_freight"_s).toMap().value(u"code"_s).toString(), u"3101"_s);
        // The receiver contact, shown formatted, is stored as digits only.
        QCOMPARE(delivery.value(u"receiver_contact"_s).toString(), u"0311234567"_s);

        // Change to parcel delivery with an address from the search.
        QVERIFY(finish(m_guests->fetchGuest(id)));
        Navigator::instance().push([] { return new PartnerGuestForm; });
        showTab(u"guestTabWidget"_s, PartnerGuestForm::DeliveryTab);
        // A fetched guest shows its stored branch by name.
        QCOMPARE(find<QLineEdit>(u"guestDaesinBranchLineEdit"_s)->text(), u"경기 김포영업소"_s);
        choose(find<QComboBox>(u"guestDeliveryTypeComboBox"_s), u"일반택배"_s);
        searchAddress(u"guestParcelAddressSearchButton"_s, {u"10039"_s, u"경기 김포시 대곶면 대곶로 123"_s});
        QCOMPARE(m_guests->parcelPostCodeText->text.value(), u"10039"_s);
        // The parcel search fills separate parcel state, and the business post code keeps "05551".
        QCOMPARE(m_guests->postCodeText->text.value(), u"05551"_s);
        typeInto(u"guestParcelDetailAddressLineEdit"_s, u"창고 2동"_s);
        click(u"guestSubmitButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        delivery = m_backend.row(u"guests"_s, id).value(u"delivery"_s).toMap();
        QCOMPARE(delivery.value(u"type"_s).toString(), u"parcel"_s);
        QCOMPARE(delivery.value(u"parcel"_s).toMap().value(u"post_code"_s).toString(), u"10039"_s);
        QCOMPARE(delivery.value(u"parcel"_s).toMap().value(u"detail_address"_s).toString(), u"창고 2동"_s);
        // After switching to parcel delivery, the stored branch code is empty, so the old branch
        // is not kept with the new type.
        QCOMPARE(delivery.value(u"daesin_freight"_s).toMap().value(u"code"_s).toString(), QString());

        QVERIFY(finish(m_guests->fetchGuest(id)));
        Navigator::instance().push([] { return new PartnerGuestForm; });
        ConfirmDialog::setNextAnswer(true);
        click(u"guestDeleteButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QTRY_VERIFY(!Overlay::isShowing());
        QVERIFY(m_backend.rows(u"guests"_s).isEmpty());
    }

    void theFormStaysFilledWithoutTheBackend()
    {
        m_suppliers->clearSupplier();
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        fillSupplier();
        // With the connection cut, the save reaches the backend and fails there.
        m_backend.breakConnection();
        click(u"supplierSubmitButton"_s);
        // The failure is reported as a server error snack rather than a validation message.
        QTRY_VERIFY(m_window->snacks.contains(QStringList{u"거래처"_s, u"서버 오류로 등록을 실패했습니다."_s}));
        QTRY_VERIFY(!Overlay::isShowing());
        // The form stays open, and every filled field keeps its value, with the telephone number
        // still formatted.
        QCOMPARE(currentPageName(), u"supplierForm"_s);
        QCOMPARE(find<QLineEdit>(u"supplierCompanyTelLineEdit"_s)->text(), u"02-1234-5678"_s);
        QCOMPARE(find<QLineEdit>(u"supplierBizNameLineEdit"_s)->text(), u"(주)새빛창호"_s);
        QCOMPARE(find<QLineEdit>(u"supplierPostCodeLineEdit"_s)->text(), u"05551"_s);
        QCOMPARE(find<QLineEdit>(u"supplierTaxEmailLineEdit"_s)->text(), u"tax@saebit.example"_s);
        // Nothing was stored by the failed save.
        QVERIFY(m_backend.rows(u"suppliers"_s).isEmpty());
        // Back again: the same press saves.
        m_backend.restoreConnection();
        // After the connection is restored, the same button press saves without refilling the
        // form. init would reconnect for the next test anyway.
        click(u"supplierSubmitButton"_s);
        QTRY_COMPARE(currentPageName(), u"basePage"_s);
        QCOMPARE(m_backend.rows(u"suppliers"_s).size(), 1);
    }
};

// QTEST_MAIN creates the QApplication, which the widgets need, and runs each private slot as a
// test.
QTEST_MAIN(PartnerFormTest)
#include "tst_partner_form.moc"
