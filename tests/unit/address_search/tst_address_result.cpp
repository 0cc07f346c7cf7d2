// Reading the search page's "onComplete" arguments into an address.

#include "components/address_search/address_result.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets std::optional<AddressResult> serve as a QTest data column; QCOMPARE on it needs
// AddressResult to compare equal.
Q_DECLARE_METATYPE(std::optional<AddressResult>)

class AddressResultTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsHandlerArguments_data()
    {
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<std::optional<AddressResult>>("expected");
        // The full argument also carries buildingName, which the expected result has no field for,
        // so an extra key is expected to be ignored.
        const QVariantMap full{{u"zonecode"_s, u"06236"_s},
                               {u"roadAddress"_s, u"서울 강남구 테헤란로 152"_s},
                               {u"jibunAddress"_s, u"서울 강남구 역삼동 737"_s},
                               {u"buildingName"_s, u"강남파이낸스센터"_s}};
        const AddressResult fullResult{u"06236"_s, u"서울 강남구 테헤란로 152"_s, u"서울 강남구 역삼동 737"_s};
        QTest::newRow("service result") << QVariantList{full} << std::optional(fullResult);
        QVariantMap noRoad = full;
        noRoad.remove(u"roadAddress"_s);
        QTest::newRow("road address missing")
            << QVariantList{noRoad} << std::optional(AddressResult{u"06236"_s, QString(), u"서울 강남구 역삼동 737"_s});
        QVariantMap noJibun = full;
        noJibun.remove(u"jibunAddress"_s);
        QTest::newRow("parcel address missing")
            << QVariantList{noJibun} << std::optional(AddressResult{u"06236"_s, u"서울 강남구 테헤란로 152"_s, QString()});
        // A map with none of the three keys still reads as an empty AddressResult, not as no
        // result.
        QTest::newRow("all missing") << QVariantList{QVariantMap{{u"address"_s, u"x"_s}}}
                                     << std::optional(AddressResult{});
        // Only the first argument is read; the trailing 42 changes nothing.
        QTest::newRow("extra arguments ignored") << QVariantList{full, 42} << std::optional(fullResult);
        QVariantMap numberCode = full;
        numberCode.insert(u"zonecode"_s, 6236);
        // A key present but not a string rejects the whole result, unlike a missing key, which
        // leaves that field empty: zonecode as the number 6236 gives no result.
        QTest::newRow("post code not a text") << QVariantList{numberCode} << std::optional<AddressResult>();
        QVariantMap nullRoad = full;
        nullRoad.insert(u"roadAddress"_s, QVariant::fromValue(nullptr));
        // A null roadAddress counts as not a string, so it rejects like a number instead of
        // reading as missing.
        QTest::newRow("road address null") << QVariantList{nullRoad} << std::optional<AddressResult>();
        QVariantMap numberJibun = full;
        numberJibun.insert(u"jibunAddress"_s, 737);
        QTest::newRow("parcel address not a text") << QVariantList{numberJibun} << std::optional<AddressResult>();
        // With no argument, or a first argument that is a string or a list instead of a map, there
        // is no result.
        QTest::newRow("no argument") << QVariantList{} << std::optional<AddressResult>();
        QTest::newRow("text argument") << QVariantList{u"06236"_s} << std::optional<AddressResult>();
        QTest::newRow("list argument") << QVariantList{QVariantList{full}} << std::optional<AddressResult>();
    }
    void readsHandlerArguments()
    {
        QFETCH(QVariantList, arguments);
        QFETCH(std::optional<AddressResult>, expected);
        // Each row is one call of fromHandlerArguments compared with its expected optional, so an
        // empty optional must come back where a row expects no result.
        QCOMPARE(AddressResult::fromHandlerArguments(arguments), expected);
    }

    // The form keeps the road address; a place without one keeps its parcel address.
    void address_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("jibun");
        QTest::addColumn<QString>("expected");
        // The road address wins whenever it is not empty, even when a parcel address is present
        // too.
        QTest::newRow("road") << u"서울 강남구 테헤란로 152"_s << u"서울 강남구 역삼동 737"_s
                              << u"서울 강남구 테헤란로 152"_s;
        // An empty road address falls back to the parcel address.
        QTest::newRow("no road") << QString() << u"경기 김포시 대곶면 대능리 12-3"_s
                                 << u"경기 김포시 대곶면 대능리 12-3"_s;
        // Both empty gives an empty string, not an error.
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void address()
    {
        QFETCH(QString, road);
        QFETCH(QString, jibun);
        QFETCH(QString, expected);
        // The post code is fixed; only road and parcel address vary between rows.
        QCOMPARE((AddressResult{u"10001"_s, road, jibun}.address()), expected);
    }

    void roundTripsAsAPageResult()
    {
        const AddressResult result{u"06236"_s, u"서울 강남구 테헤란로 152"_s, u"서울 강남구 역삼동 737"_s};
        // toVariant then fromVariant gives back an equal result, while an invalid QVariant or a
        // plain bool reads as no result.
        QCOMPARE(AddressResult::fromVariant(result.toVariant()), std::optional(result));
        QCOMPARE(AddressResult::fromVariant(QVariant()), std::optional<AddressResult>());
        QCOMPARE(AddressResult::fromVariant(true), std::optional<AddressResult>());
    }
};

QTEST_GUILESS_MAIN(AddressResultTest)
#include "tst_address_result.moc"
