// The address search page in a real web view (xvfb), with a stand-in for the postcode script
// served from 127.0.0.1: the round trip into the opener, leaving without a result, results
// that cannot be read, a handler called twice, a script that cannot load, and the two partner
// forms filling their addresses from it.

#include "components/address_search/address_result.h"
#include "components/address_search/address_search_page.h"
#include "components/address_search/local_asset_server.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/guest/components/partner_guest_form.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"
#include "screens/partner/supplier/components/partner_supplier_form.h"
#include "web_page_driver.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "controllers/daesin_branch_controller.h"
#include "kit/state/bound_task.h"
#include "kit/state/focus_handle.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/window_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// Lets addColumn and QFETCH carry AddressResult in data-driven rows.
Q_DECLARE_METATYPE(AddressResult)

namespace {

struct Outcome
{
    // Set by the callback whether or not an address came, so a test can tell a search closed
    // without a result from one still open.
    bool done = false;
    std::optional<AddressResult> result;
};

const AddressResult gangnam{u"06236"_s, u"서울 강남구 테헤란로 152"_s, u"서울 강남구 역삼동 737"_s};
const AddressResult gimpo{u"10039"_s, u"경기 김포시 대곶면 대곶로 123"_s, u"경기 김포시 대곶면 대능리 12-3"_s};
const AddressResult centum{u"48058"_s, u"부산 해운대구 센텀중앙로 79"_s, u"부산 해운대구 우동 1505"_s};

// True once any option element with a data-index is in the page; the double negation turns the
// element or null into a boolean.
const QString optionsShown = u"!!document.querySelector('[data-index]')"_s;

QString clickOption(int index)
{
    // Clicks the option with this data-index; the trailing true gives the script a plain value to
    // return.
    return u"document.querySelector('[data-index=\"%1\"]').click(); true"_s.arg(index);
}

class StubPage : public QWidget
{
public:
    // The object name is what aSecondCallDoesNotCloseThePageBeneath checks to see this page still
    // on top.
    StubPage() { setObjectName(u"formStub"_s); }
};

} // namespace

class AddressSearchPageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<LocalAssetServer> m_standIn;

    std::shared_ptr<Outcome> startSearch()
    {
        auto outcome = std::make_shared<Outcome>();
        // The shared Outcome is held by the callback and by the test, so it stays alive whichever
        // finishes first.
        runFor(this, searchAddress(), [outcome](std::optional<AddressResult> result) {
            outcome->done = true;
            outcome->result = result;
        });
        return outcome;
    }

    static AddressSearchPage *searchPage()
    {
        // qobject_cast gives null while the top page is anything else.
        return qobject_cast<AddressSearchPage *>(Navigator::instance().currentPage());
    }

    // The search page on top with the stand-in's options on show.
    bool waitForOptions()
    {
        AddressSearchPage *page = nullptr;
        QElapsedTimer clock;
        clock.start();
        // Polls every 20 ms for up to 5 s until navigation shows the search page, then waits for
        // the options inside its view.
        while (!(page = searchPage()) && clock.elapsed() < 5000)
            QTest::qWait(20);
        return page && WebPageDriver::waitFor(page, optionsShown);
    }

    template<typename T>
    T *find(const QString &name) const
    {
        // Searches the whole window host, so it finds widgets of whichever page is on top.
        return m_host->findChild<T *>(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Port 0 lets the system pick a free port; later tests restart on that same port.
        m_standIn = std::make_unique<LocalAssetServer>(
            QHash<QString, QString>{{u"/postcode.v2.js"_s, QStringLiteral(POSTCODE_STAND_IN)}});
        QVERIFY(m_standIn->start(0));
        // The backend points at the loopback address and the postcode script at the local server,
        // so no request leaves the machine.
        EnvConfig::instance().loadFromMap(
            {{u"SUPABASE_URL"_s, u"http://127.0.0.1:9"_s},
             {u"SUPABASE_ANON_KEY"_s, u"anon"_s},
             {u"POSTCODE_SCRIPT_URL"_s, m_standIn->urlFor(u"/postcode.v2.js"_s).toString()}});
        SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
        // Registered so the forms find their controllers when they are pushed.
        Registry::instance().lazyPut<PartnerSupplierController>();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<DaesinBranchController>();
        m_host = std::make_unique<WindowHost>();
        m_host->resize(1280, 720);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // Only the address route is known, so the search pushes an AddressSearchPage built here.
        Navigator::instance().setRoutes({{addressSearchRoute.toString(), [] {
                                              return static_cast<QWidget *>(new AddressSearchPage);
                                          }}});
    }

    void init()
    {
        // A test may have stopped the server; it starts again on the same port so the configured
        // script address still holds.
        if (!m_standIn->isListening())
            QVERIFY(m_standIn->start(m_standIn->port()));
        // Each test starts from one blank page, so a page count of 1 after closing means the
        // search page was taken off.
        Navigator::instance().replaceAll([] { return new QWidget; });
    }

    void showsProgressThenTheSearch()
    {
        startSearch();
        AddressSearchPage *page = searchPage();
        QVERIFY(page);
        QCOMPARE(find<QLabel>(u"addressSearchTitleLabel"_s)->text(), u"주소 검색"_s);
        QVERIFY(page->findChild<QWidget *>(u"addressSearchProgressIndicator"_s)->isVisible());
        // Straight after the search starts the page's server is not yet up; it comes up later,
        // with 10 s allowed for the web engine.
        QVERIFY(!page->isServerRunning());
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerRunning(), 10000);
        QVERIFY(WebPageDriver::waitFor(page, optionsShown));
        QVERIFY(!page->findChild<QWidget *>(u"addressSearchProgressIndicator"_s)->isVisible());
        // The page came from our own server on the loopback address.
        QCOMPARE(WebPageDriver::run(page, u"location.host"_s).toString(),
                 u"127.0.0.1:%1"_s.arg(page->view()->serverPort()));
    }

    void choosingAnAddressClosesThePageWithIt_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<AddressResult>("expected");
        // The rows choose the first and third options by their data-index.
        QTest::newRow("first") << 0 << gangnam;
        QTest::newRow("third") << 2 << centum;
    }
    void choosingAnAddressClosesThePageWithIt()
    {
        QFETCH(int, option);
        QFETCH(AddressResult, expected);
        const auto outcome = startSearch();
        QVERIFY(waitForOptions());
        WebPageDriver::run(searchPage(), clickOption(option));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 5000);
        QVERIFY(outcome->result);
        QCOMPARE(*outcome->result, expected);
        // Only the blank page remains: choosing an address also closed the search page.
        QCOMPARE(Navigator::instance().pageCount(), 1);
    }

    void leavingWithBackGivesNothing()
    {
        const auto outcome = startSearch();
        QVERIFY(waitForOptions());
        QTest::mouseClick(find<QToolButton>(u"addressSearchBackButton"_s), Qt::LeftButton);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->result);
        QCOMPARE(Navigator::instance().pageCount(), 1);
    }

    void unreadableResultsKeepThePageOpen()
    {
        const auto outcome = startSearch();
        QVERIFY(waitForOptions());
        AddressSearchPage *page = searchPage();
        // Three malformed results in turn, a numeric zone code, a bare string and a null road
        // address; none may close the page.
        WebPageDriver::run(page, u"postcodeStandIn.complete({zonecode: 6236, roadAddress: '서울'}); true"_s);
        WebPageDriver::run(page, u"postcodeStandIn.complete('06236'); true"_s);
        WebPageDriver::run(page, u"postcodeStandIn.complete({zonecode: '06236', roadAddress: null}); true"_s);
        // Half a second gives a wrongly accepted result time to close the page before the checks.
        QTest::qWait(500);
        QVERIFY(!outcome->done);
        QCOMPARE(searchPage(), page);
        // A result without a road address is still a result.
        WebPageDriver::run(page, u"postcodeStandIn.complete({zonecode: '06236'}); true"_s);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->result, std::optional(AddressResult{u"06236"_s, QString()}));
    }

    void aSecondCallDoesNotCloseThePageBeneath()
    {
        // A page under the search: if the second completion also closed a page, this one would go
        // and the count would drop to 1.
        Navigator::instance().push([] { return new StubPage; });
        const auto outcome = startSearch();
        QVERIFY(waitForOptions());
        WebPageDriver::run(searchPage(), u"var s = postcodeStandIn.samples;"
                                         u"postcodeStandIn.complete(s[0]); postcodeStandIn.complete(s[1]); true"_s);
        QTRY_VERIFY(outcome->done);
        // Only the first completion's address arrives.
        QCOMPARE(outcome->result, std::optional(gangnam));
        QTest::qWait(500);
        QCOMPARE(Navigator::instance().pageCount(), 2);
        QCOMPARE(Navigator::instance().currentPage()->objectName(), u"formStub"_s);
    }

    void aScriptThatCannotLoadOffersToTryAgain()
    {
        // Kept so the restarted server serves the script at the address the page will retry.
        const quint16 port = m_standIn->port();
        // Stopped before the search, so the page's first load of the script fails.
        m_standIn->stop();
        const auto outcome = startSearch();
        AddressSearchPage *page = searchPage();
        QTRY_VERIFY_WITH_TIMEOUT(page->isServerRunning(), 10000);
        QVERIFY(WebPageDriver::waitFor(page, u"!document.getElementById('error').hidden"_s));
        QCOMPARE(WebPageDriver::run(page, u"document.querySelector('#error .title').textContent"_s).toString(),
                 u"주소 검색을 불러오지 못했습니다."_s);
        QCOMPARE(WebPageDriver::run(page, u"document.getElementById('retry').textContent"_s).toString(),
                 u"다시 시도"_s);
        // The network is back: trying again shows the search.
        QVERIFY(m_standIn->start(port));
        QCOMPARE(m_standIn->port(), port);
        WebPageDriver::run(page, u"document.getElementById('retry').click(); true"_s);
        QVERIFY(WebPageDriver::waitFor(page, optionsShown));
        // The error block is hidden again once the retry has loaded the script.
        QVERIFY(WebPageDriver::run(page, u"document.getElementById('error').hidden"_s).toBool());
        WebPageDriver::run(page, clickOption(1));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->result, std::optional(gimpo));
    }

    void opensAgainAtOnce()
    {
        for (int round = 0; round < 2; ++round) {
            const auto outcome = startSearch();
            // Two rounds in a row: the search must open and show its options again straight after
            // the previous one closed.
            QVERIFY2(waitForOptions(), qPrintable(u"round %1"_s.arg(round)));
            QTest::mouseClick(find<QToolButton>(u"addressSearchBackButton"_s), Qt::LeftButton);
            QTRY_VERIFY(outcome->done);
        }
    }

    void supplierFormFillsTheBusinessAddress()
    {
        // Found while the base page is on top, so it outlives the form, as on the partner screen.
        auto *c = Registry::instance().find<PartnerSupplierController>();
        c->clearSupplier();
        Navigator::instance().push([] { return new PartnerSupplierForm; });
        c->postCodeText->text = u"11111"_s;
        c->roadAddressText->text = u"예전 도로명"_s;
        c->detailAddressText->text = u"3층"_s;
        // Errors set beforehand, so the test sees a cancelled search leave them and a chosen
        // address clear them.
        c->postCodeError() = u"사업장 주소를 입력해주세요"_s;
        c->roadAddressError() = u"사업장 주소를 입력해주세요"_s;

        // Closed without an address: nothing changes.
        QTest::mouseClick(find<QPushButton>(u"supplierAddressSearchButton"_s), Qt::LeftButton);
        QVERIFY(waitForOptions());
        QTest::mouseClick(find<QToolButton>(u"addressSearchBackButton"_s), Qt::LeftButton);
        QTRY_VERIFY(Navigator::instance().currentPage()->objectName() == u"supplierForm"_s);
        // A short wait so any late change from the cancelled search would have landed before the
        // checks.
        QTest::qWait(100);
        QCOMPARE(c->postCodeText->text.value(), u"11111"_s);
        QCOMPARE(c->detailAddressText->text.value(), u"3층"_s);
        QCOMPARE(c->postCodeError().value(), u"사업장 주소를 입력해주세요"_s);

        QTest::mouseClick(find<QPushButton>(u"supplierAddressSearchButton"_s), Qt::LeftButton);
        QVERIFY(waitForOptions());
        WebPageDriver::run(searchPage(), clickOption(1));
        QTRY_COMPARE(c->postCodeText->text.value(), gimpo.zonecode);
        QCOMPARE(c->roadAddressText->text.value(), gimpo.roadAddress);
        // The old detail is cleared, so it is not kept with the new road address.
        QCOMPARE(c->detailAddressText->text.value(), QString());
        QCOMPARE(c->postCodeError().value(), QString());
        QCOMPARE(c->roadAddressError().value(), QString());
        auto *detail = find<QLineEdit>(u"supplierDetailAddressLineEdit"_s);
        QCOMPARE(detail->text(), QString());
        QCOMPARE(find<QLineEdit>(u"supplierPostCodeLineEdit"_s)->text(), gimpo.zonecode);
        // Focus goes to the detail field once the address is filled.
        QTRY_COMPARE(m_host->focusWidget(), detail);
    }

    void guestParcelSearchFillsOnlyTheParcelAddress()
    {
        auto *c = Registry::instance().find<PartnerGuestController>();
        c->clearGuest();
        // Business address fields filled beforehand, so the test can check that the parcel search
        // leaves them alone.
        c->postCodeText->text = u"11111"_s;
        c->roadAddressText->text = u"사업장 도로명"_s;
        c->detailAddressText->text = u"사업장 상세"_s;
        c->deliveryType->value = u"parcel"_s;
        c->parcelDetailAddressText->text = u"예전 상세"_s;
        Navigator::instance().push([] { return new PartnerGuestForm; });
        find<QTabWidget>(u"guestTabWidget"_s)->setCurrentIndex(PartnerGuestForm::DeliveryTab);
        // The button exists and shows only after the tab change has taken effect, so wait for
        // both.
        QTRY_VERIFY(find<QPushButton>(u"guestParcelAddressSearchButton"_s)
                    && find<QPushButton>(u"guestParcelAddressSearchButton"_s)->isVisible());
        QTest::mouseClick(find<QPushButton>(u"guestParcelAddressSearchButton"_s), Qt::LeftButton);
        QVERIFY(waitForOptions());
        WebPageDriver::run(searchPage(), clickOption(2));
        QTRY_COMPARE(c->parcelPostCodeText->text.value(), centum.zonecode);
        QCOMPARE(c->parcelRoadAddressText->text.value(), centum.roadAddress);
        QCOMPARE(c->parcelDetailAddressText->text.value(), QString());
        QTRY_COMPARE(m_host->focusWidget(), find<QLineEdit>(u"guestParcelDetailAddressLineEdit"_s));
        // The business address is unchanged: the parcel search fills only the parcel fields.
        QCOMPARE(c->postCodeText->text.value(), u"11111"_s);
        QCOMPARE(c->roadAddressText->text.value(), u"사업장 도로명"_s);
        QCOMPARE(c->detailAddressText->text.value(), u"사업장 상세"_s);
    }
};

int main(int argc, char **argv)
{
    // As the program does: the web engine may be started from a module after the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Created after the attribute, which Qt requires to be set before the application object
    // exists.
    QApplication app(argc, argv);
    AddressSearchPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_address_search_page.moc"
