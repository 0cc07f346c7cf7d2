/*
 * Writes small sheets with writeXlsx() and reads them back through readXlsx() to check two things.
 * Over-long cell text should be cut with an ellipsis and reported on the 조건 sheet instead of
 * failing the export. The written file's permission bits should follow the umask for a new file
 * but be kept from a file being replaced. The helpers find a sheet's rows by name and a 조건 line by
 * its first-column key.
 */
#include "xlsx_reader.h"

#include "kit/widgets/xlsx_export.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed export time, so every write gets the same input.
const QDateTime exportedAt(QDate(2026, 12, 15), QTime(9, 30));

// Two columns put each answer in column B; with the header as row 1, the second data row is B3,
// the cell the cut message names.
ExportSheet sheetWith(const QList<QVariantList> &rows)
{
    return {.listName = u"자주 묻는 질문"_s, .headers = {u"질문"_s, u"답변"_s}, .rows = rows};
}

// Gives an empty array when no sheet has the name, so a missing sheet shows up as a size mismatch.
QJsonArray rowsOfSheet(const QJsonArray &book, const QString &name)
{
    for (const QJsonValue &sheet : book) {
        if (sheet.toObject().value(u"name"_s).toString() == name)
            return sheet.toObject().value(u"rows"_s).toArray();
    }
    return {};
}

// The 조건 sheet's value for a key; empty when the line is not there.
QString term(const QJsonArray &book, const QString &key)
{
    const QJsonArray rows = rowsOfSheet(book, u"조건"_s);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (xlsxValue(rows, int(r), 0) == key)
            return xlsxValue(rows, int(r), 1);
    }
    return {};
}

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return st.st_mode & 07777;
}

} // namespace

class TestXlsxExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longTextIsCutNotRefused_data();
    void longTextIsCutNotRefused();
    void permissionsAreAFilesOwn_data();
    void permissionsAreAFilesOwn();
};

void TestXlsxExport::longTextIsCutNotRefused_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected"); // what the cell holds
    QTest::addColumn<QString>("cut");      // the 조건 sheet's line; empty: none

    // 32767 is the limit the cut message states; text of exactly that length is kept whole and no
    // 조건 line is written.
    const QString full = QString(32767, u'답');
    QTest::newRow("exactly what a cell holds") << full << full << QString();
    // One character over: 32766 kept plus … is again 32767.
    QTest::newRow("one character more")
        << full + u'끝' << QString(32766, u'답') + u'…' << u"B3 (한 셀에 32,767자까지만 들어가 끝을 자르고 …로 표시했습니다)"_s;
    // 100000 characters are cut the same way, to 32766 plus ….
    QTest::newRow("a long FAQ answer") << QString(100000, u'가') << QString(32766, u'가') + u'…'
                                       << u"B3 (한 셀에 32,767자까지만 들어가 끝을 자르고 …로 표시했습니다)"_s;
    // The cut falls inside a character outside the basic plane: it is left out whole.
    const QString emoji = u"😀"_s;
    // 32765 a's plus the two-unit emoji reach 32767 UTF-16 units; keeping 32766 would split the
    // pair, so the emoji goes and … follows the a's.
    QTest::newRow("never half a character")
        << QString(32765, u'a') + emoji + u"bc"_s << QString(32765, u'a') + u'…'
        << u"B3 (한 셀에 32,767자까지만 들어가 끝을 자르고 …로 표시했습니다)"_s;
}

void TestXlsxExport::longTextIsCutNotRefused()
{
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QFETCH(QString, cut);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"faq.xlsx"_s);
    const ExportSheet sheet =
        sheetWith({{u"배송은 언제?"_s, u"이틀"_s}, {u"환불은?"_s, answer}, {u"교환은?"_s, u"가능"_s}});
    QVERIFY(writeXlsx(sheet, path, exportedAt));

    const QJsonArray book = readXlsx(path);
    const QJsonArray rows = rowsOfSheet(book, u"자주 묻는 질문"_s);
    // The header plus three data rows; row 2 holds the cut answer and row 3 shows the row after it
    // is intact.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(xlsxValue(rows, 2, 0), u"환불은?"_s);
    QCOMPARE(xlsxValue(rows, 2, 1), expected);
    QCOMPARE(xlsxValue(rows, 3, 1), u"가능"_s);
    QCOMPARE(term(book, u"잘린 셀"_s), cut);
    // The row-count line is expected to read 3건 whether or not a cell was cut.
    QCOMPARE(term(book, u"행 수"_s), u"3건"_s);
}

void TestXlsxExport::permissionsAreAFilesOwn_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("existing"); // mode of the file replaced; -1: a new file
    QTest::addColumn<int>("expected");

    // A new file gets 0666 masked by the umask: 0666 & ~0022 = 0644, & ~0002 = 0664, & ~0077 =
    // 0600.
    QTest::newRow("new file, umask 022") << 0022 << -1 << 0644;
    QTest::newRow("new file, umask 002") << 0002 << -1 << 0664;
    QTest::newRow("new file, umask 077") << 0077 << -1 << 0600;
    // Here the umask would give 0600, yet the replaced file's 0664 must stay; the next row checks
    // that 022 does not loosen a 0600 file.
    QTest::newRow("replacing a shared file keeps its permissions") << 0077 << 0664 << 0664;
    QTest::newRow("replacing a private file keeps it private") << 0022 << 0600 << 0600;
}

void TestXlsxExport::permissionsAreAFilesOwn()
{
    QFETCH(int, umask);
    QFETCH(int, existing);
    QFETCH(int, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"목록.xlsx"_s);
    // existing is -1 for the new-file rows, so no file is made beforehand.
    if (existing >= 0) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(existing)), 0);
    }
    // The umask is process-wide, so it is set only around the write and restored before any
    // QVERIFY can return early.
    const mode_t before = ::umask(mode_t(umask));
    const bool written = writeXlsx(sheetWith({{u"a"_s, u"b"_s}}), path, exportedAt);
    ::umask(before);
    QVERIFY(written);
    QCOMPARE(int(modeOf(path)), expected);
    // A header plus one data row shows the file now holds the new workbook, not the "old" bytes.
    QCOMPARE(rowsOfSheet(readXlsx(path), u"자주 묻는 질문"_s).size(), 2);
}

QTEST_GUILESS_MAIN(TestXlsxExport)
#include "tst_xlsx_export.moc"
