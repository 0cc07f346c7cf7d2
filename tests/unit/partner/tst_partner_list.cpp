/*
 * Drives PartnerTableModel and PartnerListTab with fixed supplier and guest rows and checks what
 * the table cells show and which rows a search leaves. The helpers build stored rows in the shape
 * the model reads, with the searchable texts nested under "search". Tests either read cells
 * straight from a model, or feed a tab, fill and click its named search widgets, and read back the
 * names of the rows its view shows. A fixed clock and the Seoul time zone make the relative and
 * absolute dates predictable, and cleanup resets the clock after each test.
 */
#include "screens/partner/components/partner_list_tab.h"
#include "screens/partner/components/partner_search.h"
#include "screens/partner/components/partner_table_model.h"

#include "utils/clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// The id is built from the business number, so rows with different numbers get different ids;
// searchStaysAppliedToANewList relies on that to tell which record a shown row holds. Phone
// numbers and the business number are stored as bare digits, and the model adds the hyphens.
QVariantMap supplier(const QString &bizNo, const QString &name, const QString &rep, const QString &tel,
                     const QString &mobile, const QString &status, const QString &createdAt)
{
    return {{u"id"_s, QString(u"id-"_s + bizNo)},
            {u"created_at"_s, createdAt},
            {u"biz_no"_s, bizNo},
            {u"status"_s, status},
            {u"search"_s, QVariantMap{{u"biz_name"_s, name}, {u"biz_rep"_s, rep},
                                      {u"company_tel"_s, tel}, {u"company_mobile"_s, mobile}}}};
}

// Three suppliers, one per status, created 30 seconds, 3 hours and a little over two days before
// the clock fixed in supplierCells; the second has no mobile number.
QList<QVariantMap> suppliers()
{
    return {
        supplier(u"1248100998"_s, u"(주)한빛블라인드"_s, u"이한빛"_s, u"0314915000"_s, u"01034561234"_s,
                 u"active"_s, u"2025-03-01T11:59:30+00:00"_s),
        supplier(u"2208162517"_s, u"Woodline Blind"_s, u"정우드"_s, u"0317641200"_s, u""_s, u"inactive"_s,
                 u"2025-03-01T09:00:00+00:00"_s),
        supplier(u"1358712345"_s, u"썬앤쉐이드"_s, u"한여름"_s, u"0225551234"_s, u"01012345678"_s,
                 u"temporary"_s, u"2025-02-27T08:07:06+00:00"_s),
    };
}

// Guests keep the business number inside "search" rather than at the top level, and add the
// contact person's name and number there; the remaining values are fixed.
QVariantMap guest(const QString &bizNo, const QString &name, const QString &manager, const QString &contact)
{
    return {{u"id"_s, QString(u"g-"_s + bizNo)},
            {u"created_at"_s, u"2025-03-01T11:00:00+00:00"_s},
            {u"status"_s, u"active"_s},
            {u"search"_s, QVariantMap{{u"biz_no"_s, bizNo}, {u"biz_name"_s, name}, {u"biz_rep"_s, u"대표"_s},
                                      {u"company_tel"_s, u""_s}, {u"company_mobile"_s, u""_s},
                                      {u"company_manager_name"_s, manager},
                                      {u"company_manager_contact"_s, contact}}}};
}

// The names of the rows the tab's table shows, top to bottom.
QStringList names(const PartnerListTab &tab)
{
    QStringList out;
    // Reads the view's model, not tab.model(): a search narrows only what the view shows, which
    // supplierSearch checks by finding all three rows still in tab.model().
    const QAbstractItemModel *shown = tab.tableView()->model();
    for (int r = 0; r < shown->rowCount(); ++r)
        out << shown->index(r, 0)
                   .data(PartnerTableModel::RecordRole)
                   .toMap()
                   .value(u"search"_s)
                   .toMap()
                   .value(u"biz_name"_s)
                   .toString();
    return out;
}

// As the user does: the field by its label (empty: none chosen), the query, then "검색".
void search(PartnerListTab &tab, const QString &prefix, const QString &label, const QString &query)
{
    // The object names are the prefix plus a fixed suffix, so one helper serves both the supplier
    // and the guest tab.
    auto *box = tab.findChild<QComboBox *>(prefix + u"SearchFieldComboBox"_s);
    // An empty label gives index -1, so no field is chosen; findText also returns -1 for a label
    // the box does not hold.
    box->setCurrentIndex(label.isEmpty() ? -1 : box->findText(label));
    tab.findChild<QLineEdit *>(prefix + u"SearchLineEdit"_s)->setText(query);
    QTest::mouseClick(tab.findChild<QPushButton *>(prefix + u"SearchButton"_s), Qt::LeftButton);
}

} // namespace

// The list tabs' cells and the search over their rows.
class PartnerListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Seoul's offset shows that a stored UTC time is converted before it is shown.
    void initTestCase()
    {
        // Setting TZ and calling tzset before any test makes local time UTC+9, so a stored
        // 08:07:06 UTC shows as 17:07:06.
        qputenv("TZ", "Asia/Seoul");
        tzset();
    }
    // A time fixed with Clock::setFixed in one test would otherwise stay in force for the next.
    void cleanup() { Clock::reset(); }

    void supplierCells()
    {
        // Noon UTC on 1 March: row 0 (11:59:30) is 30 seconds old and shows as "방금", row 1 (09:00)
        // is three hours old, and row 2 (27 February) is old enough to show its Seoul date and
        // time instead.
        Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc()));
        PartnerTableModel model(supplierListShape().columns);
        model.setRows(suppliers());
        QCOMPARE(model.columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        // The status column has no header text; its cells are shown as chips.
        QCOMPARE(headers, (QStringList{u"사업자번호"_s, u"회사명"_s, u"회사 연락처"_s, u"등록일"_s, QString()}));
        const auto cell = [&model](int r, int c) { return model.index(r, c).data().toString(); };
        // The ten digits 1248100998 split 3-2-5 into 124-81-00998.
        QCOMPARE(cell(0, 0), u"124-81-00998"_s);
        QCOMPARE(cell(0, 1), u"(주)한빛블라인드\n(이한빛)"_s);
        QCOMPARE(cell(0, 2), u"031-491-5000\n010-3456-1234"_s);
        QCOMPARE(cell(0, 3), u"방금"_s);
        // With no mobile number the phone cell keeps the newline, followed by an empty second
        // line.
        QCOMPARE(cell(1, 2), u"031-764-1200\n"_s);
        QCOMPARE(cell(1, 3), u"3시간 전"_s);
        QCOMPARE(cell(2, 3), u"25-02-27\n17:07:06"_s);
        QCOMPARE(cell(0, 4), u"거래중"_s);
        // Active gets the primary chip kind; temporary, like inactive, gets default.
        QCOMPARE(model.index(0, 4).data(PartnerTableModel::ChipKindRole).toString(), u"primary"_s);
        QCOMPARE(cell(2, 4), u"일회성거래"_s);
        QCOMPARE(model.index(2, 4).data(PartnerTableModel::ChipKindRole).toString(), u"default"_s);
        // The accessible text joins the two display lines with a space instead of the newline.
        QCOMPARE(model.index(0, 1).data(Qt::AccessibleTextRole).toString(), u"(주)한빛블라인드 (이한빛)"_s);
        QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    void guestCells()
    {
        PartnerTableModel model(guestListShape().columns);
        model.setRows({guest(u"1078155843"_s, u"하늘인테리어"_s, u"강하늘"_s, u"01012345678"_s)});
        // The guest list has one column more than the supplier list; its column 3 shows the
        // contact person's name over the hyphenated number.
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), u"담당자"_s);
        QCOMPARE(model.index(0, 0).data().toString(), u"107-81-55843"_s);
        QCOMPARE(model.index(0, 3).data().toString(), u"강하늘\n010-1234-5678"_s);
    }

    void supplierSearch_data()
    {
        QTest::addColumn<QString>("field"); // empty: none chosen
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        const QString hanbit = u"(주)한빛블라인드"_s, wood = u"Woodline Blind"_s, sun = u"썬앤쉐이드"_s;
        // A query of blank space counts as empty and shows every row.
        QTest::newRow("empty query") << u"회사명"_s << u"  "_s << QStringList{hanbit, wood, sun};
        QTest::newRow("name, any case") << u"회사명"_s << u"woodLINE"_s << QStringList{wood};
        QTest::newRow("name, korean part") << u"회사명"_s << u"블라인드"_s << QStringList{hanbit};
        QTest::newRow("representative") << u"대표자명"_s << u"여름"_s << QStringList{sun};
        QTest::newRow("number with hyphens") << u"사업자번호"_s << u"124-81"_s << QStringList{hanbit};
        QTest::newRow("number digits") << u"사업자번호"_s << u"8712"_s << QStringList{sun};
        // 010-1234 becomes 0101234, which is in the third row's mobile 01012345678 but not in the
        // first row's 01034561234.
        QTest::newRow("mobile by digits") << u"회사연락처"_s << u"010-1234"_s << QStringList{sun};
        // 031 starts the first and second telephone numbers; the third's 0225… and all mobiles
        // lack it.
        QTest::newRow("telephone") << u"회사연락처"_s << u"031"_s << QStringList{hanbit, wood};
        QTest::newRow("letters in a number field") << u"사업자번호"_s << u"abc"_s << QStringList{};
        QTest::newRow("name field ignores numbers elsewhere") << u"회사명"_s << u"0314"_s << QStringList{};
        // With no field chosen every text is searched: 한 is in the first company name and in the
        // third row's representative.
        QTest::newRow("no field: every field") << QString() << u"한"_s << QStringList{hanbit, sun};
        QTest::newRow("no field: numbers too") << QString() << u"0225"_s << QStringList{sun};
        QTest::newRow("nothing matches") << u"회사명"_s << u"없는회사"_s << QStringList{};
        QTest::newRow("전체: every field") << u"전체"_s << u"0225"_s << QStringList{sun};
        QTest::newRow("전체: names") << u"전체"_s << u"블라인드"_s << QStringList{hanbit};
        // Letters with digits are a name: the number fields stay out.
        QTest::newRow("letters and a digit") << u"전체"_s << u"제2공장"_s << QStringList{};
        QTest::newRow("digit and a letter") << QString() << u"3M"_s << QStringList{};
        QTest::newRow("name with a digit") << u"전체"_s << u"Blind 1"_s << QStringList{};
        // Spaces between digits are dropped like hyphens, so 031491 is found in the first
        // telephone number.
        QTest::newRow("digits with spaces") << u"전체"_s << u"031 491"_s << QStringList{hanbit};
        // Letters in a query for a number field find nothing, even when its digits alone would
        // match.
        QTest::newRow("number field, mixed query") << u"사업자번호"_s << u"124-81 가"_s << QStringList{};
    }

    void supplierSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        PartnerListTab tab(supplierListShape(), nullptr);
        tab.setRows(suppliers());
        search(tab, u"partnerSupplier"_s, field, query);
        QCOMPARE(names(tab), found);
        // Filtering leaves the tab's own model holding all three rows.
        QCOMPARE(tab.model()->rowCount(), 3);
    }

    void guestSearchByContactPerson()
    {
        PartnerListTab tab(guestListShape(), nullptr);
        tab.setRows({guest(u"1078155843"_s, u"하늘인테리어"_s, u"강하늘"_s, u"01012345678"_s),
                     guest(u"3148602218"_s, u"온누리커튼"_s, u"윤온누"_s, u"01077778888"_s)});
        search(tab, u"partnerGuest"_s, u"담당자명"_s, u"윤"_s);
        QCOMPARE(names(tab), QStringList{u"온누리커튼"_s});
        search(tab, u"partnerGuest"_s, u"담당자연락처"_s, u"010-1234-5678"_s);
        QCOMPARE(names(tab), QStringList{u"하늘인테리어"_s});
        search(tab, u"partnerGuest"_s, u"사업자번호"_s, u"314-86"_s);
        QCOMPARE(names(tab), QStringList{u"온누리커튼"_s});
    }

    void searchStaysAppliedToANewList()
    {
        PartnerListTab tab(supplierListShape(), nullptr);
        tab.setRows(suppliers());
        search(tab, u"partnerSupplier"_s, u"회사명"_s, u"블라인드"_s);
        QCOMPARE(names(tab), QStringList{u"(주)한빛블라인드"_s});
        QList<QVariantMap> refreshed = suppliers();
        refreshed.append(supplier(u"4128654321"_s, u"다온블라인드"_s, u"문다온"_s, u""_s, u""_s, u"active"_s,
                                  u"2025-03-01T00:00:00+00:00"_s));
        // New rows keep the last query applied: the added 다온블라인드 also contains 블라인드 and shows
        // below the first match, while the others stay hidden.
        tab.setRows(refreshed);
        QCOMPARE(names(tab), (QStringList{u"(주)한빛블라인드"_s, u"다온블라인드"_s}));
        // The record behind the second shown row is the new one, not a row from the old list.
        QCOMPARE(tab.tableView()->model()->index(1, 0).data(PartnerTableModel::RecordRole).toMap().value(u"id"_s).toString(),
                 u"id-4128654321"_s);
        // An empty query with no field chosen brings back all four rows.
        search(tab, u"partnerSupplier"_s, QString(), QString());
        QCOMPARE(tab.tableView()->model()->rowCount(), 4);
    }
};

QTEST_MAIN(PartnerListTest)
#include "tst_partner_list.moc"
