/*
 * Feeds admin records to MyCompanyTab::rowsFor and MyPersonalTab::rowsFor and compares the label
 * and value columns of the rows they return. fullRecord builds a complete record, and labels and
 * values split the rows into their two columns. missingValues removes or nulls the nested company
 * and personal maps to check that the rows keep their number while their values go empty.
 */
#include "pages/my/my_company_tab.h"
#include "pages/my/my_personal_tab.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What the two my-page tables show for an admin record.
class TestMyRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void companyRows();
    void personalRows();
    void missingValues_data();
    void missingValues();
};

namespace {
// Has the same shape as the record Session::adminRecordFrom keeps. The personal map has no email
// key, which personalRows relies on for its empty last cell.
QVariantMap fullRecord()
{
    return {
        {u"id"_s, u"8f0c2a52-3c38-4c5e-9d5e-0f6f3b7b1c11"_s},
        {u"created_at"_s, u"2024-03-05T09:00:00+00:00"_s},
        {u"deleted_at"_s, QVariant()},
        {u"admin_id"_s, u"solmaru"_s},
        {u"company"_s, QVariantMap{{u"position"_s, u"실장"_s}, {u"name"_s, u"솔마루"_s},
                                   {u"tel"_s, u"0212345678"_s}, {u"mobile"_s, u"01023456789"_s},
                                   {u"email"_s, u"office@example.com"_s}}},
        {u"personal"_s, QVariantMap{{u"name"_s, u"김솔마"_s}, {u"tel"_s, u"021234567"_s},
                                    {u"mobile"_s, u"010-9876-5432"_s}}},
    };
}

// Takes each row's first member, the label, in row order; values below does the same with the
// second member.
QStringList labels(const QList<MyInfoRow> &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out << row.first;
    return out;
}

QStringList values(const QList<MyInfoRow> &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out << row.second;
    return out;
}
} // namespace

void TestMyRows::companyRows()
{
    const auto rows = MyCompanyTab::rowsFor(fullRecord());
    QCOMPARE(labels(rows), (QStringList{u"아이디"_s, u"입사날짜"_s, u"직책"_s, u"이름(닉네임)"_s,
                                        u"회사담당 TEL"_s, u"회사담당 모바일"_s,
                                        u"회사담당 이메일"_s}));
    // The creation time shows as a two-digit year, month and day. Digit-only phone numbers gain
    // hyphens: a ten-digit 02 number splits 2-4-4 and an eleven-digit mobile splits 3-4-4.
    QCOMPARE(values(rows), (QStringList{u"solmaru"_s, u"24-03-05"_s, u"실장"_s, u"솔마루"_s,
                                        u"02-1234-5678"_s, u"010-2345-6789"_s,
                                        u"office@example.com"_s}));
}

void TestMyRows::personalRows()
{
    const auto rows = MyPersonalTab::rowsFor(fullRecord());
    // A nine-digit 02 number splits 2-3-4, and a mobile that already has hyphens comes out
    // unchanged.
    QCOMPARE(labels(rows),
             (QStringList{u"이름"_s, u"개인 TEL"_s, u"개인 모바일"_s, u"개인 이메일"_s}));
    // No e-mail in the record: an empty cell, not "null" or a placeholder.
    QCOMPARE(values(rows), (QStringList{u"김솔마"_s, u"02-123-4567"_s, u"010-9876-5432"_s, QString()}));
}

void TestMyRows::missingValues_data()
{
    QTest::addColumn<QVariantMap>("record");
    QVariantMap noMaps = fullRecord();
    noMaps.remove(u"company"_s);
    noMaps.remove(u"personal"_s);
    QVariantMap nullMaps = fullRecord();
    nullMaps[u"company"_s] = QVariant();
    nullMaps[u"personal"_s] = QVariant();
    QVariantMap nullValues = fullRecord();
    nullValues[u"company"_s] = QVariantMap{{u"tel"_s, QVariant()}, {u"email"_s, QVariant()},
                                           {u"position"_s, QVariant()}, {u"name"_s, QVariant()},
                                           {u"mobile"_s, QVariant()}};
    nullValues[u"personal"_s] = QVariantMap{{u"name"_s, QVariant()}, {u"tel"_s, QVariant()},
                                            {u"mobile"_s, QVariant()}, {u"email"_s, QVariant()}};
    QTest::newRow("no company or personal") << noMaps;
    QTest::newRow("company and personal null") << nullMaps;
    QTest::newRow("every value null") << nullValues;
}

void TestMyRows::missingValues()
{
    QFETCH(QVariantMap, record);
    const auto company = MyCompanyTab::rowsFor(record);
    // The row counts stay 7 and 4 however little the record holds. ID and date come from top-level
    // keys, so only the rows taken from the nested maps go empty.
    QCOMPARE(company.size(), 7);
    QCOMPARE(company.at(0).second, u"solmaru"_s);
    QCOMPARE(company.at(1).second, u"24-03-05"_s);
    for (qsizetype i = 2; i < company.size(); ++i)
        QVERIFY2(company.at(i).second.isEmpty(), qPrintable(company.at(i).first));
    const auto personal = MyPersonalTab::rowsFor(record);
    QCOMPARE(personal.size(), 4);
    for (const auto &row : personal)
        QVERIFY2(row.second.isEmpty(), qPrintable(row.first));
}

QTEST_MAIN(TestMyRows)
#include "tst_my_rows.moc"
