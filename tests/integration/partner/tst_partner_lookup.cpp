/*
 * Integration tests for the business-number lookup, covering the direct searchBiz call and the
 * full searchPartnerBiz flow through the supplier and guest controllers. The direct call is
 * checked against fixture numbers and against lookup services that fail: a missing or wrong key, a
 * closed port, and a server that never answers. initTestCase prepares the backend while keeping
 * existing partner rows, parses the env file named by an environment variable, and registers both
 * controllers. init resets the config, timeout, backend connection, partner rows, navigation and
 * controllers before every test. Each test reads its outcome from the TestWindow's recorded snacks
 * and overlay texts, the controllers' fields, and how many connections reached a SilentService.
 */
#include "partner_backend.h"
#include "screens/partner/common/partner_biz_lookup.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "kit/widgets/route_frame.h"
#include "kit/state/text_field_state.h"
#include "test_window.h"
#include "utils/search_biz/search_biz.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QCoroTask>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A lookup service that takes connections and never answers; counts who came.
class SilentService : public QTcpServer
{
public:
    // Listening on loopback port 0 lets the system pick a free port, which serverPort() reports
    // afterwards.
    SilentService()
    {
        listen(QHostAddress::LocalHost, 0);
        // Each newConnection drains every pending socket and counts it. Reparenting keeps the
        // socket open with no reply until the server itself is destroyed.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++connections;
                socket->setParent(this);
            }
        });
    }
    // Builds the URL from the port chosen at listen time. If listening failed, serverPort() is 0.
    QString url() const { return u"http://127.0.0.1:%1"_s.arg(serverPort()); }
    // Incremented once per accepted socket. Tests expect 0 where the flow must stop first, and 1
    // for a single lookup.
    int connections = 0;
};

// Expected snackbar texts, compared verbatim against what the flow shows.
const QString invalidText = u"사업자번호를 올바르게 입력해주세요."_s;
const QString existedText = u"이미 등록된 사업자번호입니다."_s;
const QString bannedText = u"사업자가 휴업 또는 폐업중입니다."_s;
const QString serverText = u"서버 오류가 발생했습니다."_s;
const QString successText = u"사업자를 성공적으로 조회했습니다."_s;

} // namespace

// The registration lookup against localbase's demo fixtures, and the lookup flows of both forms.
class PartnerLookupTest : public QObject
{
    Q_OBJECT

private:
    // Owns the partner tables for the run: it keeps and puts back existing rows, inserts rows, and
    // can break and restore the connection.
    PartnerBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    PartnerSupplierController *m_suppliers = nullptr;
    PartnerGuestController *m_guests = nullptr;
    // Baseline config parsed once in initTestCase. init reloads it, and setEnv builds overrides
    // from it.
    QMap<QString, QString> m_env;

    // Starts from the baseline every time, so overrides do not accumulate. After setting a wrong
    // key, a later call for the URL brings the original key back. A null value removes the key.
    void setEnv(const QString &key, const QString &value)
    {
        QMap<QString, QString> env = m_env;
        if (value.isNull())
            env.remove(key);
        else
            env.insert(key, value);
        EnvConfig::instance().loadFromMap(env);
    }

    SearchBizResult lookup(const QString &bizNo)
    {
        // QCoro::waitFor spins the event loop until the coroutine finishes, so network replies and
        // timers still run.
        return QCoro::waitFor(searchBiz(bizNo));
    }

    // Runs the flow to its end: the typed text as the field shows it.
    void runFlow(PartnerController *c, const QString &typed)
    {
        // Clears the recordings so the test compares only what this run showed.
        m_window->snacks.clear();
        m_window->overlayTexts.clear();
        // The raw text goes in with its dashes. A success such as "214-87-11111" ends with
        // "2148711111" in bizNoText.
        c->searchBizNoText->text = typed;
        QCoro::waitFor(searchPartnerBiz(c));
        // A failure here returns only from runFlow. The calling test goes on to its own checks.
        QVERIFY(!Overlay::isShowing());
    }

    QStringList bizFields(PartnerController *c) const
    {
        // Same order as the fixtures data column: no, name, rep, uptae, jongmok, upjong, address.
        return {c->bizNoText->text.value(), c->bizNameText->text.value(), c->bizRepText->text.value(),
                c->bizUptaeText->text.value(), c->bizJongmokText->text.value(), c->bizUpjongText->text.value(),
                c->bizAddress.value()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // Fails the whole case with the reason the backend wrote into why.
        if (!m_backend.setUpKeepingPartners(&why))
            QFAIL(qPrintable(why));
        QFile env(qEnvironmentVariable("SOLMARU_TEST_ENV"));
        QVERIFY(env.open(QIODevice::ReadOnly));
        m_env = EnvConfig::parse(QString::fromUtf8(env.readAll()));
        // Registers factories only. find creates a controller on first use after each remove.
        Registry::instance().lazyPut<PartnerSupplierController>();
        Registry::instance().lazyPut<PartnerGuestController>();
        m_window = std::make_unique<TestWindow>(QSize(1000, 700));
    }

    // Puts back the partner rows that setup kept aside.
    void cleanupTestCase() { m_backend.putPartnersBack(); }

    void init()
    {
        // Undoes any setEnv override from the previous test.
        EnvConfig::instance().loadFromMap(m_env);
        // Restores the 30 s timeout, since deadOrSilentService lowers it to 300 ms.
        SupabaseClient::instance().setTimeout(std::chrono::seconds(30));
        // Undoes breakConnection from failedDuplicateCheckIsAServerError.
        m_backend.restoreConnection();
        m_backend.clearPartners();
        Navigator::instance().replaceAll([] { return new QWidget; });
        // remove followed by find yields new controllers, so field values never carry over between
        // tests.
        Registry::instance().remove<PartnerSupplierController>();
        Registry::instance().remove<PartnerGuestController>();
        m_suppliers = Registry::instance().find<PartnerSupplierController>();
        m_guests = Registry::instance().find<PartnerGuestController>();
        // Waits until any overlay left by a previous test has been taken down.
        QTRY_VERIFY(!Overlay::isShowing());
    }

    void fixtures_data()
    {
        QTest::addColumn<QString>("bizNo");
        // A null error means success is expected. An empty string means failure with no code, as
        // in "unknown" and "not digits". "banned" is the code for the closed and suspended
        // numbers.
        QTest::addColumn<QString>("error"); // null: success
        QTest::addColumn<QStringList>("data"); // no name rep uptae jongmok upjong address
        QTest::newRow("operating") << u"1248100998"_s << QString()
                                   << QStringList{u"1248100998"_s, u"(주)한빛블라인드"_s, u"이한빛"_s, u"제조업"_s,
                                                  u"블라인드"_s, u"커튼 및 블라인드 제조업"_s,
                                                  u"경기도 안산시 단원구 성곡로 120"_s};
        QTest::newRow("names with spaces") << u"2148711111"_s << QString()
                                           << QStringList{u"2148711111"_s, u"(주)새빛창호"_s, u"오새빛"_s, u"도소매"_s,
                                                          u"창호, 블라인드"_s, u"건축자재 도매업"_s,
                                                          u"서울특별시 송파구 올림픽로 300"_s};
        QTest::newRow("empty road address") << u"4128654321"_s << QString()
                                            << QStringList{u"4128654321"_s, u"다온데코"_s, u"문다온"_s, u"서비스"_s,
                                                           u"인테리어 디자인"_s, u"실내 장식 디자인업"_s,
                                                           u"경기도 고양시 일산동구 중앙로 1275"_s};
        QTest::newRow("closed") << u"3018199999"_s << u"banned"_s << QStringList{};
        QTest::newRow("suspended") << u"6178522222"_s << u"banned"_s << QStringList{};
        QTest::newRow("unknown") << u"1111111111"_s << u""_s << QStringList{};
        QTest::newRow("not digits") << u"12345abcde"_s << u""_s << QStringList{};
    }

    void fixtures()
    {
        QFETCH(QString, bizNo);
        QFETCH(QString, error);
        QFETCH(QStringList, data);
        const SearchBizResult result = lookup(bizNo);
        // A result succeeds exactly when the row expects no error.
        QCOMPARE(result.success, error.isNull());
        QCOMPARE(result.error, error.isNull() ? QString() : error);
        // Field values are compared only on success; failing rows carry an empty data list.
        if (result.success) {
            const QVariantMap &d = result.data;
            QCOMPARE((QStringList{d[u"no"_s].toString(), d[u"name"_s].toString(), d[u"rep"_s].toString(),
                                  d[u"uptae"_s].toString(), d[u"jongmok"_s].toString(), d[u"upjong"_s].toString(),
                                  d[u"address"_s].toString()}),
                     data);
        }
    }

    void missingKeyStillAsks()
    {
        setEnv(u"APICK_API_KEY"_s, QString());
        // localbase refuses a request without the key, with api.success false.
        const SearchBizResult result = lookup(u"1248100998"_s);
        // A refused key ends as a plain failure with an empty error, unlike the "banned" code.
        QVERIFY(!result.success);
        QCOMPARE(result.error, QString());
        // Because setEnv starts from the baseline, this only swaps in a wrong key.
        setEnv(u"APICK_API_KEY"_s, u"wrong"_s);
        QVERIFY(!lookup(u"1248100998"_s).success);
    }

    void deadOrSilentService()
    {
        // Binds a free port and closes it again, so the URL points at a port where nothing listens
        // and the connection is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 closed = probe.serverPort();
        probe.close();
        setEnv(u"APICK_API_URL"_s, u"http://127.0.0.1:%1"_s.arg(closed));
        SearchBizResult result = lookup(u"1248100998"_s);
        QVERIFY(!result.success);
        QCOMPARE(result.error, QString());

        SilentService silent;
        setEnv(u"APICK_API_URL"_s, silent.url());
        // A short timeout makes the silent server's missing answer end quickly in failure.
        SupabaseClient::instance().setTimeout(std::chrono::milliseconds(300));
        result = lookup(u"1248100998"_s);
        QVERIFY(!result.success);
        QCOMPARE(result.error, QString());
        // Exactly one connection reached the server during this lookup.
        QCOMPARE(silent.connections, 1);

        // The flow gives up the same way and takes its overlay down.
        runFlow(m_suppliers, u"214-87-11111"_s);
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Fail"_s, serverText}}));
    }

    void supplierFlowSuccess()
    {
        runFlow(m_suppliers, u"214-87-11111"_s);
        // The overlay was raised exactly once, with the lookup text.
        QCOMPARE(m_window->overlayTexts, QStringList{u"사업자 조회중..."_s});
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Success"_s, successText}}));
        QCOMPARE(bizFields(m_suppliers),
                 (QStringList{u"2148711111"_s, u"(주)새빛창호"_s, u"오새빛"_s, u"도소매"_s, u"창호, 블라인드"_s,
                              u"건축자재 도매업"_s, u"서울특별시 송파구 올림픽로 300"_s}));
        // The typed number stays; the address and contact fields are not touched.
        QCOMPARE(m_suppliers->searchBizNoText->text.value(), u"214-87-11111"_s);
        // postCodeText stays empty after a successful lookup.
        QCOMPARE(m_suppliers->postCodeText->text.value(), QString());
    }

    void supplierFlowFailures_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("storedAlready");
        QTest::addColumn<QString>("message");
        // False for rows that must stop before any request: numbers too short and numbers already
        // stored.
        QTest::addColumn<bool>("asksService");
        QTest::newRow("three digits") << u"124"_s << false << invalidText << false;
        QTest::newRow("seven digits") << u"124-81-00"_s << false << invalidText << false;
        // The stored supplier has the same digits as the typed number without dashes.
        QTest::newRow("stored while adding") << u"124-81-00998"_s << true << existedText << false;
        QTest::newRow("closed business") << u"301-81-99999"_s << false << bannedText << true;
        QTest::newRow("unknown number") << u"111-11-11111"_s << false << serverText << true;
    }

    void supplierFlowFailures()
    {
        QFETCH(QString, typed);
        QFETCH(bool, storedAlready);
        QFETCH(QString, message);
        QFETCH(bool, asksService);
        if (storedAlready)
            m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"한빛"_s));
        // The service behind a counter: what reaches it is forwarded nowhere, so it must not be
        // asked at all where the flow should stop first.
        SilentService counter;
        // Only early-stopping rows are redirected to the counter. The other rows reach the
        // configured service, so the check at the end proves the early rows never asked.
        if (!asksService)
            setEnv(u"APICK_API_URL"_s, counter.url());
        // A marker value: a failed flow must leave the other business fields as they were.
        m_suppliers->bizNameText->text = u"그대로"_s;
        runFlow(m_suppliers, typed);
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Fail"_s, message}}));
        QCOMPARE(counter.connections, 0);
        QCOMPARE(m_suppliers->bizNameText->text.value(), u"그대로"_s);
        // No business number is written on failure.
        QCOMPARE(m_suppliers->bizNoText->text.value(), QString());
    }

    void editingKeepsItsOwnNumber()
    {
        // The returned id is loaded through fetchSupplier, so the flow runs while editing this
        // very supplier.
        const QString id = m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"옛 이름"_s));
        m_backend.insert(u"suppliers"_s, supplierRow(u"1358712345"_s, u"썬앤쉐이드"_s));
        QVERIFY(QCoro::waitFor(m_suppliers->fetchSupplier(id)));
        // Its own stored number is accepted while that supplier is being edited.
        runFlow(m_suppliers, u"124-81-00998"_s);
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Success"_s, successText}}));
        QCOMPARE(m_suppliers->bizNameText->text.value(), u"(주)한빛블라인드"_s);
        // Another stored supplier's number is still refused.
        runFlow(m_suppliers, u"135-87-12345"_s);
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Fail"_s, existedText}}));
    }

    void failedDuplicateCheckIsAServerError()
    {
        SilentService counter;
        setEnv(u"APICK_API_URL"_s, counter.url());
        // With the connection broken, the duplicate check fails before the lookup. This shows as
        // serverText, and the counter proves the service was never asked.
        m_backend.breakConnection();
        runFlow(m_guests, u"124-81-00998"_s);
        QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Fail"_s, serverText}}));
        QCOMPARE(counter.connections, 0);
    }

    void guestAsksAboutAStoredNumber_data()
    {
        // A button object name in the dialog, or "outside" for a click beside it.
        QTest::addColumn<QString>("answer"); // button object name, or "outside"
        QTest::addColumn<bool>("looksUp");
        QTest::newRow("예") << u"partnerBizConfirmYesButton"_s << true;
        QTest::newRow("아니오") << u"partnerBizConfirmNoButton"_s << false;
        QTest::newRow("click outside") << u"outside"_s << false;
    }

    void guestAsksAboutAStoredNumber()
    {
        QFETCH(QString, answer);
        QFETCH(bool, looksUp);
        // A stored guest with the same digits triggers the confirm dialog.
        m_backend.insert(u"guests"_s, guestRow(u"1078155843"_s, u"하늘인테리어"_s));
        m_window->snacks.clear();
        m_guests->searchBizNoText->text = u"107-81-55843"_s;
        // The task is held without waiting, so the test can answer the dialog while the flow is
        // suspended. It is moved into waitFor afterwards.
        std::optional<QCoro::Task<>> flow(searchPartnerBiz(m_guests));
        QTRY_COMPARE(Navigator::instance().dialogCount(), 1);
        // The question stands alone, without the overlay over it.
        QVERIFY(!Overlay::isShowing());
        RouteFrame *frame = Navigator::instance().topRoute();
        QVERIFY(frame->findChild<QWidget *>(u"partnerBizConfirmDialog"_s));
        if (answer == u"outside"_s) {
            // A click at (5, 5) of the route frame lands outside the dialog's buttons and
            // dismisses the question.
            QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            auto *button = frame->findChild<QPushButton *>(answer);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Resumes the flow and runs it to its end after the answer.
        QCoro::waitFor(std::move(*flow));
        QVERIFY(!Overlay::isShowing());
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        if (looksUp) {
            QCOMPARE(m_window->snacks, (QList<QStringList>{{u"Success"_s, successText}}));
            QCOMPARE(m_guests->bizNameText->text.value(), u"하늘인테리어"_s);
        } else {
            // A no answer or a click outside ends silently: no snack, and the number field stays
            // empty.
            QVERIFY(m_window->snacks.isEmpty());
            QCOMPARE(m_guests->bizNoText->text.value(), QString());
        }
    }
};

QTEST_MAIN(PartnerLookupTest)
#include "tst_partner_lookup.moc"
