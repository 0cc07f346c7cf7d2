// The gateway's own parsing, without a database: query-string grammar, where values end up in the
// SQL text (never), token checks and object names.
#include "http_support.h"
#include "json_guard.h"
#include "jwt.h"
#include "realtime_filter.h"
#include "rest_query.h"
#include "storage_api.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace localbase;

namespace {

// Fixture table for the SQL-building tests: four columns with their types. orderSql, whereSql and
// fieldSql check client names against this list, and the match is exact, so "ID" is not "id".
Table suppliers()
{
    return Table{"suppliers", {{"id", "uuid"}, {"biz_no", "text"}, {"biz", "jsonb"}, {"search", "jsonb"}}};
}

} // namespace

class TestLocalbaseParsing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectLists_data()
    {
        // Each row pairs a select string with the aliases parseSelect must give, one per item and
        // in item order. "*" gives a single item with an empty alias. A JSON path takes its last
        // key as the alias. A "name:" prefix sets the alias only before the path, so a colon after
        // "->>" stays part of the key.
        QTest::addColumn<QString>("select");
        QTest::addColumn<QStringList>("aliases");
        QTest::newRow("star") << u"*"_s << QStringList{QString()};
        QTest::newRow("columns") << u"id,created_at"_s << QStringList{u"id"_s, u"created_at"_s};
        QTest::newRow("spaces around items") << u"id, created_at "_s << QStringList{u"id"_s, u"created_at"_s};
        QTest::newRow("json path keeps the last key") << u"biz->no,biz->>name"_s << QStringList{u"no"_s, u"name"_s};
        QTest::newRow("nested") << u"delivery->daesin_freight->>code"_s << QStringList{u"code"_s};
        QTest::newRow("alias") << u"n:biz->>no"_s << QStringList{u"n"_s};
        QTest::newRow("colon inside a JSON key is not an alias") << u"biz->>a:b"_s << QStringList{u"a:b"_s};
    }
    void selectLists()
    {
        QFETCH(QString, select);
        QFETCH(QStringList, aliases);
        // Only the aliases are compared here. Paths and columns are checked by the SQL-producing
        // tests further down.
        const auto items = parseSelect(select.toStdString());
        QStringList got;
        for (const SelectItem &i : items)
            got << QString::fromStdString(i.alias);
        QCOMPARE(got, aliases);
    }

    void badGrammarIsRefused_data()
    {
        // `kind` picks the parser: "select" and "filter" name theirs, and any other value goes to
        // parseOrder. `text` must make that parser throw ApiError.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty select item") << u"select"_s << u"id,,biz"_s;
        QTest::newRow("embedded resource") << u"select"_s << u"admins(*)"_s;
        QTest::newRow("cast") << u"select"_s << u"id::text"_s;
        QTest::newRow("empty JSON key") << u"select"_s << u"biz->"_s;
        QTest::newRow("unknown operator") << u"filter"_s << u"zz.1"_s;
        QTest::newRow("no operator") << u"filter"_s << u"1"_s;
        QTest::newRow("is with an expression") << u"filter"_s << u"is.null or true"_s;
        QTest::newRow("empty order") << u"order"_s << u".desc"_s;
    }
    void badGrammarIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        if (kind == QStringLiteral("select"))
            QVERIFY_THROWS_EXCEPTION(ApiError, parseSelect(t));
        else if (kind == QStringLiteral("filter"))
            QVERIFY_THROWS_EXCEPTION(ApiError, parseFilter("id", t));
        else
            QVERIFY_THROWS_EXCEPTION(ApiError, parseOrder(t));
    }

    void orderModifiers_data()
    {
        // Expected clauses begin with a space and always spell out the direction, with asc as the
        // default. In the last row only the trailing ".desc" is read as a modifier. The dots in
        // "a.b" stay in the JSON key, which is sent as $1 instead of being written into the text.
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << u"biz_no"_s << uR"( order by _t."biz_no" asc)"_s;
        QTest::newRow("desc nullslast") << u"biz_no.desc.nullslast"_s << uR"( order by _t."biz_no" desc nulls last)"_s;
        QTest::newRow("asc nullsfirst") << u"biz_no.asc.nullsfirst"_s << uR"( order by _t."biz_no" asc nulls first)"_s;
        QTest::newRow("two") << u"id.desc,biz_no"_s << uR"( order by _t."id" desc, _t."biz_no" asc)"_s;
        QTest::newRow("JSON key with a dot") << u"biz->>a.b.desc"_s << uR"( order by (_t."biz"->>$1::text) desc)"_s;
    }
    void orderModifiers()
    {
        QFETCH(QString, order);
        QFETCH(QString, sql);
        // A fresh builder for each row, so parameter numbering starts at $1 as the JSON-key row
        // expects.
        SqlBuilder b;
        QCOMPARE(QString::fromStdString(orderSql(b, suppliers(), parseOrder(order.toStdString()))), sql);
    }

    // Whatever a client sends as a value or a JSON key ends up as a parameter, never in the text.
    void valuesAndKeysBecomeParameters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Each row hides SQL in either the value or the JSON key. The like row also carries a
        // quote after the wildcard, and the negated row uses a quoted value behind "not.".
        QTest::newRow("value with a statement") << u"biz_no"_s << u"eq.'; drop table suppliers; --"_s;
        QTest::newRow("JSON key with a statement") << u"biz->>x'); drop table suppliers; --"_s << u"eq.1"_s;
        QTest::newRow("like pattern") << u"biz_no"_s << u"like.*'--"_s;
        QTest::newRow("negated") << u"biz->no"_s << u"not.eq.\"1\""_s;
    }
    void valuesAndKeysBecomeParameters()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        SqlBuilder b;
        // The single filter goes through whereSql. The test does not look at the parameters'
        // contents, only that some exist.
        const std::string sql = whereSql(b, suppliers(), {parseFilter(key.toStdString(), value.toStdString())});
        // No single quote may appear anywhere in the text, so neither the value nor the key was
        // inlined as a literal. The "drop" check and the non-empty parameter list confirm that the
        // hostile text went to the builder instead.
        QVERIFY2(sql.find('\'') == std::string::npos, sql.c_str());
        QVERIFY(sql.find("drop") == std::string::npos);
        QVERIFY(!b.params().empty());
    }

    void unknownColumnsAreRefused_data()
    {
        // None of these names is a column of suppliers(). The quoted one would close an identifier
        // if it were pasted in, and "ID" shows that the lookup is case-sensitive.
        QTest::addColumn<QString>("column");
        QTest::newRow("missing") << u"nope"_s;
        QTest::newRow("quote") << u"id\"; drop table suppliers; --"_s;
        QTest::newRow("case differs") << u"ID"_s;
    }
    void unknownColumnsAreRefused()
    {
        QFETCH(QString, column);
        SqlBuilder b;
        // The whole expression must throw. Whether parseField or fieldSql refuses is left open.
        QVERIFY_THROWS_EXCEPTION(ApiError, fieldSql(b, suppliers(), parseField(column.toStdString())));
    }

    void identifiersAreQuoted()
    {
        // quoteIdent always wraps the name in double quotes and doubles each embedded double
        // quote. A reserved word like "order" and a stray quote both stay inside the identifier.
        QCOMPARE(quoteIdent("order"), std::string("\"order\""));
        QCOMPARE(quoteIdent("a\"b"), std::string("\"a\"\"b\""));
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("claims");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<int>("status");
        // Each token is signed with the row's secret and verified with `s` at time 1000. exp 2000
        // is ahead, so valid. exp 990 is 10 s past and still valid, while 900 is 100 s past and
        // expired, so the allowed skew lies between those. nbf 1100 is still ahead. A text exp, a
        // numeric role or a non-object payload is Malformed, not merely ignored.
        const QString s = QStringLiteral("0123456789abcdef0123456789abcdef");
        QTest::newRow("valid") << uR"({"role":"authenticated","exp":2000})"_s << s << int(TokenCheck::Status::Valid);
        QTest::newRow("within clock skew") << uR"({"role":"authenticated","exp":990})"_s << s << int(TokenCheck::Status::Valid);
        QTest::newRow("expired") << uR"({"role":"authenticated","exp":900})"_s << s << int(TokenCheck::Status::Expired);
        QTest::newRow("not before") << uR"({"nbf":1100})"_s << s << int(TokenCheck::Status::NotYetValid);
        QTest::newRow("other secret") << uR"({"role":"authenticated"})"_s << QStringLiteral("another secret entirely 1234567890") << int(TokenCheck::Status::BadSignature);
        QTest::newRow("exp is text") << uR"({"exp":"2000"})"_s << s << int(TokenCheck::Status::Malformed);
        QTest::newRow("role is a number") << uR"({"role":1})"_s << s << int(TokenCheck::Status::Malformed);
        QTest::newRow("payload not an object") << uR"([1,2])"_s << s << int(TokenCheck::Status::Malformed);
    }
    void tokens()
    {
        QFETCH(QString, claims);
        QFETCH(QString, secret);
        QFETCH(int, status);
        const std::string token = signToken(claims.toStdString(), secret.toStdString());
        // The secret here is always the same, so only the "other secret" row can fail its
        // signature check.
        const TokenCheck c = verifyToken(token, "0123456789abcdef0123456789abcdef", 1000);
        QCOMPARE(int(c.status), status);
        if (c.status == TokenCheck::Status::Valid)
            QCOMPARE(c.claimsJson, claims.toStdString());
    }

    void malformedTokens_data()
    {
        // Each of these must come back Malformed. The secret "k" and time 0 play no part in any
        // row.
        QTest::addColumn<QString>("token");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("two parts") << u"a.b"_s;
        QTest::newRow("four parts") << u"a.b.c.d"_s;
        QTest::newRow("not base64") << u"***.***.***"_s;
    }
    void malformedTokens()
    {
        QFETCH(QString, token);
        QCOMPARE(int(verifyToken(token.toStdString(), "k", 0).status), int(TokenCheck::Status::Malformed));
    }

    void objectNames_data()
    {
        // Names are relative paths split on "/". A "." or ".." segment is refused wherever it
        // stands, and so are a leading slash, an empty segment, a backslash, a newline and the
        // empty name. Dots inside a segment, as in "a..b.tar.gz", are allowed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("image") << u"notices/imgs/20250101120000_0.png"_s << true;
        QTest::newRow("no extension") << u"notices/files/20250101120000_0"_s << true;
        QTest::newRow("dots inside a name") << u"notices/files/a..b.tar.gz"_s << true;
        QTest::newRow("parent") << u"notices/../x"_s << false;
        QTest::newRow("leading parent") << u"../x"_s << false;
        QTest::newRow("only parent") << u".."_s << false;
        QTest::newRow("current") << u"./x"_s << false;
        QTest::newRow("absolute") << u"/etc/passwd"_s << false;
        QTest::newRow("double slash") << u"a//b"_s << false;
        QTest::newRow("backslash") << u"a\\..\\b"_s << false;
        QTest::newRow("newline") << u"a\nb"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void objectNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidObjectName(name.toStdString()), valid);
    }

    void queryStrings()
    {
        // Keys and values are both percent-decoded, and "+" becomes a space. A bare "x" with no
        // "=" and an empty "order=" still count as items, which makes 4.
        const QueryItems items = parseQueryString("select=id%2Ccreated_at&biz-%3E%3Eno=eq.a+b%3D&x&order=");
        QCOMPARE(items.size(), size_t(4));
        QCOMPARE(items[0].second, std::string("id,created_at"));
        QCOMPARE(items[1].first, std::string("biz->>no"));
        QCOMPARE(items[1].second, std::string("eq.a b="));
        QCOMPARE(items[2].first, std::string("x"));
        // Broken escapes ("%zz" and a truncated "%4") are kept as they are, not refused or
        // dropped.
        QCOMPARE(percentDecode("%zz%4", false), std::string("%zz%4"));
    }

    // Subscription filters against a row, typed by the column as the database compares it.
    void rowFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("row");    // JSON object as row_to_json writes it
        QTest::addColumn<int>("expected"); // 1 match, 0 no match, -1 refused for the type
        // parse must accept every row. bindType then either accepts the value for the column type
        // or refuses it (-1). Only bound rows are matched against the JSON row.
        QTest::newRow("int eq") << "id=eq.2224" << "int8" << R"({"id":2224})" << 1;
        QTest::newRow("int neq") << "id=neq.2224" << "int8" << R"({"id":2224})" << 0;
        // 9007199254740992 is 2^53, and 2^53+1 rounds to the same double. The true answer "less
        // than" therefore needs an exact integer comparison for int8.
        QTest::newRow("int lt beyond double") << "id=lt.9007199254740993" << "int8" << R"({"id":9007199254740992})" << 1;
        QTest::newRow("int nan") << "id=eq.nan" << "int8" << R"({"id":1})" << -1;
        QTest::newRow("int hex") << "id=eq.0x8b0" << "int8" << R"({"id":2224})" << -1;
        QTest::newRow("int space") << "id=eq. 2224" << "int8" << R"({"id":2224})" << -1;
        QTest::newRow("int fraction") << "id=eq.1.5" << "int4" << R"({"id":1})" << -1;
        QTest::newRow("int in nan") << "id=in.(1,nan)" << "int8" << R"({"id":1})" << -1;
        // For float8, NaN equals NaN and sorts above every number, Infinity included. That makes
        // "lt.nan" true for 1e300 and Infinity, and "gte.nan" false for 1.
        QTest::newRow("float nan equals nan") << "x=eq.nan" << "float8" << R"({"x":"NaN"})" << 1;
        QTest::newRow("float nan not equal to a number") << "x=eq.NaN" << "float8" << R"({"x":1.5})" << 0;
        QTest::newRow("float number below nan") << "x=lt.nan" << "float8" << R"({"x":1e300})" << 1;
        QTest::newRow("float gte nan") << "x=gte.nan" << "float8" << R"({"x":1})" << 0;
        QTest::newRow("float infinity below nan") << "x=lt.nan" << "float8" << R"({"x":"Infinity"})" << 1;
        // numeric compares by value: 1 equals 1.0 and 1e2 equals 100, but hexadecimal is refused.
        QTest::newRow("numeric 1 is 1.0") << "x=eq.1" << "numeric" << R"({"x":1.0})" << 1;
        QTest::newRow("numeric exponent") << "x=eq.1e2" << "numeric" << R"({"x":100})" << 1;
        QTest::newRow("numeric hex") << "x=eq.0x10" << "numeric" << R"({"x":16})" << -1;
        QTest::newRow("text 1 is not 1.0") << "t=eq.1" << "text" << R"({"t":"1.0"})" << 0;
        QTest::newRow("text 1 is not nan") << "t=eq.1" << "text" << R"({"t":"nan"})" << 0;
        QTest::newRow("text nan is text") << "t=eq.nan" << "text" << R"({"t":"nan"})" << 1;
        // As text, "9" sorts after "10", so "lt.10" is false.
        QTest::newRow("text compares as text") << "t=lt.10" << "text" << R"({"t":"9"})" << 0;
        // Inside a quoted in-list item, commas do not split and backslash-escaped quotes are kept.
        // The quoted "a,b" is therefore one value and does not match "a".
        QTest::newRow("text in quoted comma") << R"(t=in.("a,b",c))" << "text" << R"({"t":"a,b"})" << 1;
        QTest::newRow("text in quoted escape") << u"t=in.(\"say \\\"hi\\\"\")"_s << u"text"_s << u"{\"t\":\"say \\\"hi\\\"\"}"_s << 1;
        QTest::newRow("text in no split inside quotes") << R"(t=in.("a,b"))" << "text" << R"({"t":"a"})" << 0;
        QTest::newRow("bool") << "b=eq.true" << "bool" << R"({"b":true})" << 1;
        QTest::newRow("bool t") << "b=eq.f" << "bool" << R"({"b":true})" << 0;
        QTest::newRow("bool not bool") << "b=eq.yes please" << "bool" << R"({"b":true})" << -1;
        QTest::newRow("uuid case") << "u=eq.A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11" << "uuid"
                                   << R"({"u":"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"})" << 1;
        QTest::newRow("uuid not a uuid") << "u=eq.1" << "uuid" << R"({"u":"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"})" << -1;
        // A null column matches no operator, not even neq.
        QTest::newRow("null matches nothing") << "t=neq.a" << "text" << R"({"t":null})" << 0;
    }
    void rowFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, type);
        QFETCH(QString, row);
        QFETCH(int, expected);
        std::string why;
        auto f = RowFilter::parse(filter.toStdString(), &why);
        QVERIFY2(f, why.c_str());
        const bool typed = f->bindType(type.toStdString(), &why);
        QCOMPARE(typed, expected >= 0);
        if (!typed)
            return;
        const auto m = f->matches(QJsonDocument::fromJson(row.toUtf8()).object());
        // Every bound row here must give an answer. matches returns an optional, but no row in
        // this table expects it to be empty.
        QVERIFY(m.has_value());
        QCOMPARE(*m, expected == 1);
    }

    void rowFilterLimits()
    {
        std::string why;
        QStringList values;
        // An in-list of 100 values, 0..99, is accepted. Adding "100" makes 101, which is refused.
        for (int i = 0; i < 100; ++i)
            values << QString::number(i);
        QVERIFY(RowFilter::parse(QString(u"id=in.("_s + values.join(u',') + u")"_s).toStdString(), &why));
        values << u"100"_s;
        QVERIFY(!RowFilter::parse(QString(u"id=in.("_s + values.join(u',') + u")"_s).toStdString(), &why));
        // A filter whose value alone is kMaxText characters long is refused.
        QVERIFY(!RowFilter::parse("t=eq." + std::string(RowFilter::kMaxText, 'x'), &why));
        // like is refused by row filters, the same rule the realtime join test relies on.
        QVERIFY(!RowFilter::parse("t=like.a", &why));
        QVERIFY(!RowFilter::parse("t=in.(\"a", &why)); // a quote left open
    }

    // Request bodies: keys in first-seen order, caps on keys and depth, numbers of any size.
    void jsonBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("keys");
        // Only the top-level object's keys are listed, each once, in first-seen order. The nested
        // "x" is absent, and the second "b" adds nothing.
        QTest::newRow("object") << uR"({"b":1,"a":{"x":2},"b":3})"_s << true << QStringList{u"b"_s, u"a"_s};
        // For an array, the keys of its element objects are merged in first-seen order.
        QTest::newRow("array union") << uR"([{"a":1},{"b":2,"a":3}])"_s << true << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("escaped key") << uR"({"\u00e9\n":1})"_s << true << QStringList{u"é\n"_s};
        // Numbers are checked by grammar only, so values beyond the range of double pass. A
        // leading zero, a trailing comma, trailing text and a raw tab inside a string all fail.
        QTest::newRow("big numbers") << uR"({"a":1e400,"b":-123456789012345678901234567890.5e-999})"_s << true << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("bad number") << uR"({"a":01})"_s << false << QStringList{};
        QTest::newRow("trailing comma") << uR"({"a":1,})"_s << false << QStringList{};
        QTest::newRow("text after") << uR"({"a":1} x)"_s << false << QStringList{};
        QTest::newRow("control in string") << u"{\"a\":\"x\ty\"}"_s << false << QStringList{};
        QTest::newRow("empty") << u""_s << false << QStringList{};
        // 63 brackets around an object make 64 nesting levels, which is accepted. 64 brackets make
        // 65, which is refused.
        QTest::newRow("64 deep") << QString(63, u'[') + u"{}"_s + QString(63, u']') << true << QStringList{};
        QTest::newRow("65 deep") << QString(64, u'[') + u"{}"_s + QString(64, u']') << false << QStringList{};
    }
    void jsonBodies()
    {
        QFETCH(QString, body);
        QFETCH(bool, valid);
        QFETCH(QStringList, keys);
        std::string why;
        const auto shape = scanJson(body.toStdString(), &why);
        QCOMPARE(shape.has_value(), valid);
        if (!valid)
            return;
        QStringList got;
        for (const std::string &k : shape->keys)
            got << QString::fromStdString(k);
        QCOMPARE(got, keys);
    }

    // Many keys cost linear time: 100,000 distinct keys are read in well under a second, one more
    // is refused.
    void jsonKeysLinear()
    {
        std::string body = "{";
        // The keys are "k0" to "k99999", each with value 1 and a comma before every key but the
        // first.
        for (int i = 0; i < 100000; ++i)
            body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
        body += "}";
        QElapsedTimer t;
        t.start();
        std::string why;
        const auto shape = scanJson(body, &why);
        QVERIFY(shape);
        QCOMPARE(shape->keys.size(), size_t(100000));
        // The assertion allows up to 3000 ms and prints the elapsed time on failure.
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        // The closing brace becomes a comma and one more key is appended. That makes 100,001 keys,
        // which must be refused, so the cap is exactly 100,000.
        body.back() = ',';
        body += "\"one more\":1}";
        QVERIFY(!scanJson(body, &why));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestLocalbaseParsing)
#include "tst_localbase_parsing.moc"
