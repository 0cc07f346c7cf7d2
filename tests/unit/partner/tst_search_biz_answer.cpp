/*
 * Checks how parseSearchBizAnswer turns a raw lookup response body and the number asked for into a
 * SearchBizResult. It also checks that searchBiz rejects a number of the wrong length on its own.
 * operating() builds the data of a business in good standing, with() returns a copy with one key
 * replaced, and answer() wraps the data in the data/api envelope and serialises it. answers_data
 * pairs such bodies with the expected success flag, error text and address, and answers() parses
 * each one against the fixed number 2148711111.
 */
#include "utils/search_biz/search_biz.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// Name, representative and road address carry surrounding spaces so the tests can see the parser
// trim them. The registration number keeps its hyphens while callers ask with plain digits, so the
// tests expect the parser to match the two despite the format.
QJsonObject operating()
{
    return QJsonObject{
        {u"success"_s, 1},
        {u"사업자상태"_s, u"계속사업자"_s},
        {u"회사명"_s, u"  (주)새빛창호  "_s},
        {u"사업자등록번호"_s, u"214-87-11111"_s},
        {u"대표명"_s, u" 오새빛 "_s},
        {u"업태"_s, u"도소매"_s},
        {u"종목"_s, u"창호, 블라인드"_s},
        {u"업종"_s, u"건축자재 도매업"_s},
        {u"도로명주소"_s, u" 서울특별시 송파구 올림픽로 300 "_s},
        {u"우편번호"_s, u"05551"_s},
    };
}

// The data is taken by value, so each call returns a changed copy and operating() stays untouched;
// nesting calls replaces two keys. Inserting the shared null keeps the key present with a JSON
// null rather than removing it.
QJsonObject with(QJsonObject data, const QString &key, const QJsonValue &value)
{
    data.insert(key, value);
    return data;
}

// apiSuccess defaults to true; passing false or the text "true" builds the rows where the api
// object refuses the answer.
QByteArray answer(const QJsonObject &data, const QJsonValue &apiSuccess = true)
{
    const QJsonObject body{{u"data"_s, data}, {u"api"_s, QJsonObject{{u"success"_s, apiSuccess}, {u"cost"_s, 14}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

const QJsonValue null(QJsonValue::Null);

} // namespace

// How a lookup answer turns into the result map.
class SearchBizAnswerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The comparison is exact, so any extra key in data fails. "no" holds the digits asked for,
    // not the hyphenated number from the answer.
    void readsAnOperatingBusiness()
    {
        const SearchBizResult result = parseSearchBizAnswer(answer(operating()), u"2148711111"_s);
        QVERIFY(result.success);
        QCOMPARE(result.data,
                 (QVariantMap{{u"no"_s, u"2148711111"_s}, {u"name"_s, u"(주)새빛창호"_s}, {u"rep"_s, u"오새빛"_s},
                              {u"uptae"_s, u"도소매"_s}, {u"jongmok"_s, u"창호, 블라인드"_s},
                              {u"upjong"_s, u"건축자재 도매업"_s}, {u"address"_s, u"서울특별시 송파구 올림픽로 300"_s}}));
    }

    // error is the expected error text, empty when none is expected; address is only checked when
    // the row succeeds.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("address");
        // With an empty or blank road address the tests expect the address to become the post code
        // 05551. With both values null the address is empty and the lookup still succeeds.
        QTest::newRow("empty road address") << answer(with(operating(), u"도로명주소"_s, u""_s)) << true
                                            << QString() << u"05551"_s;
        QTest::newRow("blank road address") << answer(with(operating(), u"도로명주소"_s, u"  "_s)) << true
                                            << QString() << u"05551"_s;
        QTest::newRow("null road address, no post code")
            << answer(with(with(operating(), u"도로명주소"_s, null), u"우편번호"_s, null)) << true
            << QString() << QString();
        // Closed, suspended and missing status all fail with the error text "banned". Every other
        // failing row expects no error text.
        QTest::newRow("closed") << answer(with(operating(), u"사업자상태"_s, u"폐업자"_s)) << false
                                << u"banned"_s << QString();
        QTest::newRow("suspended") << answer(with(operating(), u"사업자상태"_s, u"휴업자"_s)) << false
                                   << u"banned"_s << QString();
        QTest::newRow("no status") << answer(with(operating(), u"사업자상태"_s, null)) << false
                                   << u"banned"_s << QString();
        // A top-level success other than 1 fails. The row names tie 3 to an unknown number and 0
        // to a number that is not ten digits long.
        QTest::newRow("unknown number") << answer(with(operating(), u"success"_s, 3)) << false << QString()
                                        << QString();
        QTest::newRow("not ten digits") << answer(with(operating(), u"success"_s, 0)) << false << QString()
                                        << QString();
        QTest::newRow("api refused") << answer(operating(), false) << false << QString()
                                     << QString();
        // api success must be a JSON boolean; the text "true" is not accepted.
        QTest::newRow("api success as text") << answer(operating(), u"true"_s) << false
                                             << QString() << QString();
        QTest::newRow("no api") << QJsonDocument(QJsonObject{{u"data"_s, operating()}}).toJson() << false << QString()
                                << QString();
        QTest::newRow("no data") << QByteArray(R"({"api": {"success": true}})") << false << QString() << QString();
        // A body that is not JSON, an empty body and a top-level array all fail quietly, with no
        // error text.
        QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << false << QString() << QString();
        QTest::newRow("empty body") << QByteArray() << false << QString() << QString();
        QTest::newRow("array") << QByteArray("[]") << false << QString() << QString();
        // A name of the wrong JSON type fails the whole answer; it is not converted to text.
        QTest::newRow("name a number") << answer(with(operating(), u"회사명"_s, 12)) << false << QString()
                                       << QString();
        // An answer about another business is not trusted.
        QTest::newRow("other number") << answer(with(operating(), u"사업자등록번호"_s, u"214-87-11112"_s))
                                      << false << QString() << QString();
        QTest::newRow("number missing") << answer(with(operating(), u"사업자등록번호"_s, null)) << false
                                        << QString() << QString();
    }

    // On failure the data map must be empty, so no partly read business reaches the caller.
    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(QString, address);
        const SearchBizResult result = parseSearchBizAnswer(body, u"2148711111"_s);
        QCOMPARE(result.success, success);
        QCOMPARE(result.error, error);
        if (success)
            QCOMPARE(result.data.value(u"address"_s).toString(), address);
        else
            QVERIFY(result.data.isEmpty());
    }

    void wrongLengthIsInvalidWithoutAsking_data()
    {
        QTest::addColumn<QString>("bizNo");
        QTest::newRow("seven digits") << u"1248100"_s;
        QTest::newRow("eleven digits") << u"12481009981"_s;
        QTest::newRow("empty") << QString();
    }

    // searchBiz returns a coroutine task; QCoro::waitFor runs it to completion here. "invalid"
    // shows the length check answers before any request is made.
    void wrongLengthIsInvalidWithoutAsking()
    {
        QFETCH(QString, bizNo);
        // No configuration is loaded: a request would fail with the empty error instead.
        const SearchBizResult result = QCoro::waitFor(searchBiz(bizNo));
        QVERIFY(!result.success);
        QCOMPARE(result.error, u"invalid"_s);
    }
};

QTEST_MAIN(SearchBizAnswerTest)
#include "tst_search_biz_answer.moc"
