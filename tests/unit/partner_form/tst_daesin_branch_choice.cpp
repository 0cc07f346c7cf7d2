// The branch picker's rules: which branches it offers, what a choice stores, and what leaving
// the field does with the text left in it.

#include "screens/partner/guest/components/daesin_branch_choice.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The id is a QVariant so rows can carry integer, floating or text ids. chosen() builds the stored
// choice, where all three values are text.
QVariantMap branch(const QVariant &id, const QString &code, const QString &name)
{
    return {{u"id"_s, id}, {u"code"_s, code}, {u"branch"_s, name}};
}

QVariantMap chosen(const QString &id, const QString &code, const QString &name)
{
    return {{u"id"_s, id}, {u"code"_s, code}, {u"branch"_s, name}};
}

// All three values are null strings: the stored value for no branch chosen.
const QVariantMap none = chosen(QString(), QString(), QString());

// As the table gives them: ids as numbers, one name twice.
const QList<QVariantMap> branches = {
    branch(1, u"1001"_s, u"서울 강남영업소"_s),
    branch(2, u"1002"_s, u"서울 구로영업소"_s),
    branch(5, u"3101"_s, u"경기 김포영업소"_s),
    branch(6, u"3102"_s, u"경기 광주오포영업소"_s),
    branch(9, u"9001"_s, u"Seoul Hub"_s),
    branch(10, u"9101"_s, u"중복영업소"_s),
    branch(11, u"9102"_s, u"중복영업소"_s),
};

} // namespace

class DaesinBranchChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // options() returns indexes into the list of the branches whose name contains the text,
    // case-sensitively and in list order. Empty text offers every index. "영업소" matches every name
    // except index 4, the only Latin one, giving {0, 1, 2, 3, 5, 6}.
    void offersContainingNamesInListOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("empty offers all") << QString() << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("prefix") << u"서울"_s << QList<int>{0, 1};
        QTest::newRow("middle") << u"광주"_s << QList<int>{3};
        QTest::newRow("common ending, list order") << u"영업소"_s << QList<int>{0, 1, 2, 3, 5, 6};
        QTest::newRow("case sensitive") << u"seoul"_s << QList<int>{};
        QTest::newRow("exact case") << u"Seoul"_s << QList<int>{4};
        QTest::newRow("nothing") << u"부산"_s << QList<int>{};
    }
    void offersContainingNamesInListOrder()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QCOMPARE(DaesinBranchChoice::options(text, branches), expected);
    }

    // fromRow turns the id into text: integer 5 and 5.0 both become "5", and a text id stays as it
    // is. Missing values and a null code become null strings.
    void choiceStoresTexts_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("number id") << branch(5, u"3101"_s, u"경기 김포영업소"_s)
                                   << chosen(u"5"_s, u"3101"_s, u"경기 김포영업소"_s);
        QTest::newRow("number id as JSON gives it") << branch(5.0, u"3101"_s, u"경기 김포영업소"_s)
                                                    << chosen(u"5"_s, u"3101"_s, u"경기 김포영업소"_s);
        QTest::newRow("text id") << branch(u"b-7"_s, u"3101"_s, u"경기 김포영업소"_s)
                                 << chosen(u"b-7"_s, u"3101"_s, u"경기 김포영업소"_s);
        QTest::newRow("missing values") << QVariantMap{{u"branch"_s, u"경기 김포영업소"_s}}
                                        << chosen(QString(), QString(), u"경기 김포영업소"_s);
        QTest::newRow("null code") << branch(5, QString(), u"경기 김포영업소"_s)
                                   << chosen(u"5"_s, QString(), u"경기 김포영업소"_s);
    }
    void choiceStoresTexts()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QVariantMap, expected);
        QCOMPARE(DaesinBranchChoice::fromRow(row), expected);
    }

    // onLeave takes the text left in the field, the choice held before and the branch list. It
    // returns the choice to keep and the text to show.
    void leavingTheField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QList<QVariantMap>>("list");
        QTest::addColumn<QVariantMap>("after");
        QTest::addColumn<QString>("shown");
        const QVariantMap gimpo = chosen(u"5"_s, u"3101"_s, u"경기 김포영업소"_s);
        const QVariantMap gangnam = chosen(u"1"_s, u"1001"_s, u"서울 강남영업소"_s);
        QTest::newRow("chosen name kept") << u"경기 김포영업소"_s << gimpo << branches << gimpo << u"경기 김포영업소"_s;
        // An exact full name of exactly one listed branch chooses that branch, whatever was chosen
        // before.
        QTest::newRow("another branch's full name chooses it")
            << u"서울 강남영업소"_s << gimpo << branches << gangnam << u"서울 강남영업소"_s;
        QTest::newRow("full name with nothing chosen chooses it")
            << u"서울 강남영업소"_s << none << branches << gangnam << u"서울 강남영업소"_s;
        QTest::newRow("emptied field shows the kept branch")
            << QString() << gimpo << branches << gimpo << u"경기 김포영업소"_s;
        QTest::newRow("empty with nothing chosen") << QString() << none << branches << none << QString();
        // Any text that is neither the held branch's name nor one listed name clears both the
        // choice and the text. This covers part of a name, a name in another case, and a name two
        // branches share, which cannot pick one.
        QTest::newRow("part of a name clears") << u"김포"_s << gimpo << branches << none << QString();
        QTest::newRow("unknown text clears") << u"없는영업소"_s << gimpo << branches << none << QString();
        QTest::newRow("other case clears") << u"seoul hub"_s << gimpo << branches << none << QString();
        QTest::newRow("name two branches share clears") << u"중복영업소"_s << gimpo << branches << none << QString();
        // A loaded guest whose branch the list does not offer (the list failed to load).
        QTest::newRow("loaded branch kept without a list")
            << u"경기 김포영업소"_s << gimpo << QList<QVariantMap>{} << gimpo << u"경기 김포영업소"_s;
        // Without a list no typed name can be matched, so only the held branch's own name is kept.
        QTest::newRow("typing without a list clears") << u"서울 강남영업소"_s << gimpo << QList<QVariantMap>{}
                                                      << none << QString();
        // Text equal to the held branch's name keeps that branch even when the list no longer
        // offers it.
        QTest::newRow("loaded name no longer in the list kept")
            << u"폐점영업소"_s << chosen(u"99"_s, u"0000"_s, u"폐점영업소"_s) << branches
            << chosen(u"99"_s, u"0000"_s, u"폐점영업소"_s) << u"폐점영업소"_s;
    }
    void leavingTheField()
    {
        QFETCH(QString, text);
        QFETCH(QVariantMap, before);
        QFETCH(QList<QVariantMap>, list);
        QFETCH(QVariantMap, after);
        QFETCH(QString, shown);
        const DaesinBranchChoice::Leave result = DaesinBranchChoice::onLeave(text, before, list);
        QCOMPARE(result.branch, after);
        QCOMPARE(result.text, shown);
    }
};

// Only static functions are tested, so a QCoreApplication without a GUI is enough.
QTEST_GUILESS_MAIN(DaesinBranchChoiceTest)
#include "tst_daesin_branch_choice.moc"
