/*
 * Checks, through data-driven Qt tests, the helpers that build and vet storage object paths for
 * notice attachments, pick content types and download names, and prune old download folders. Each
 * object path built from a local path goes through localBaseName and then storageObjectPath, and
 * must also pass isNoticeStoragePath, so the builder and the removal check are tested against each
 * other. File types come from the name, but picture types come from the bytes. The folder and
 * image tests work only inside QTemporaryDir instances.
 */
#include "utils/content_type.h"
#include "utils/download_storage.h"
#include "utils/storage_path.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Object paths of notice attachments, the paths removal accepts, and content types.
class TestBoardStoragePath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a folder, the picked index, a local path and the object path expected. In
    // these rows the extension is kept, with its case, only when it follows the last dot of the
    // base name and is one to ten ASCII letters; otherwise the path simply ends at the token.
    void objectPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("path");

        const QString imgs = u"notices/imgs"_s;
        const QString files = u"notices/files"_s;
        // The Korean folder and the name with a space leave no trace: only the stamp, the index,
        // the fixed token and "JPG" as typed survive.
        QTest::newRow("korean name, upper-case extension")
            << imgs << 1 << u"/home/a/사진/현장 사진.JPG"_s << u"notices/imgs/20240305090807_1_0123456789abcdef.JPG"_s;
        QTest::newRow("first picked") << imgs << 0 << u"a.png"_s << u"notices/imgs/20240305090807_0_0123456789abcdef.png"_s;
        QTest::newRow("index in decimal") << files << 12 << u"x.pdf"_s << u"notices/files/20240305090807_12_0123456789abcdef.pdf"_s;
        QTest::newRow("no dot") << files << 0 << u"/tmp/README"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        // The only dot leads the name, so ".bashrc" counts as having no extension rather than the
        // extension "bashrc".
        QTest::newRow("only a leading dot") << files << 0 << u"/tmp/.bashrc"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        QTest::newRow("last dot wins") << files << 2 << u"archive.tar.gz"_s << u"notices/files/20240305090807_2_0123456789abcdef.gz"_s;
        QTest::newRow("trailing dot") << files << 0 << u"name."_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        // The last dot is followed by " 수정본", a space and Hangul, so there is no extension; the
        // earlier dot in "2024.03" is never tried instead.
        QTest::newRow("non-ASCII after the last dot")
            << files << 0 << u"견적 2024.03 수정본"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        QTest::newRow("korean extension") << files << 0 << u"보고서.한글"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        // Ten characters is the longest extension kept; the next row, with eleven, loses it.
        QTest::newRow("ten characters") << files << 0 << u"a.abcdefghij"_s << u"notices/files/20240305090807_0_0123456789abcdef.abcdefghij"_s;
        QTest::newRow("eleven characters") << files << 0 << u"a.abcdefghijk"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        QTest::newRow("special character") << files << 0 << u"a.p-f"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
        // localBaseName cuts the folders first, so the dot in "v1.2" never reaches the extension
        // check.
        QTest::newRow("dot in a folder only") << files << 0 << u"/tmp/v1.2/README"_s << u"notices/files/20240305090807_0_0123456789abcdef"_s;
    }
    // The fixed stamp 2024-03-05 09:08:07 renders as "20240305090807". Checking the result with
    // isNoticeStoragePath means any path the builder makes is one that removal will accept.
    void objectPath()
    {
        QFETCH(QString, folder);
        QFETCH(int, index);
        QFETCH(QString, localPath);
        QFETCH(QString, path);
        // 24-hour clock, 14 digits, local time as it stands.
        const QDateTime stamp(QDate(2024, 3, 5), QTime(9, 8, 7));
        QCOMPARE(storageObjectPath(folder, stamp, index, localBaseName(localPath), u"0123456789abcdef"_s), path);
        QVERIFY(isNoticeStoragePath(path));
    }

    // 23:59:58 must render as "235958"; a 12-hour clock would give "115958".
    void afternoonStampUsesTwentyFourHours()
    {
        const QDateTime stamp(QDate(2025, 12, 31), QTime(23, 59, 58));
        QCOMPARE(storageObjectPath(u"notices/imgs"_s, stamp, 0, u"a.webp"_s, u"0123456789abcdef"_s),
                 u"notices/imgs/20251231235958_0_0123456789abcdef.webp"_s);
    }

    // Both "/" and "\" cut the name, so a Windows path loses its folders too; a bare name comes
    // back unchanged.
    void baseName_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("name");
        QTest::newRow("unix") << u"/home/a/현장 사진.JPG"_s << u"현장 사진.JPG"_s;
        QTest::newRow("windows") << u"C:\\Users\\a\\b.pdf"_s << u"b.pdf"_s;
        QTest::newRow("bare") << u"README"_s << u"README"_s;
    }
    void baseName()
    {
        QFETCH(QString, localPath);
        QFETCH(QString, name);
        QCOMPARE(localBaseName(localPath), name);
    }

    // Removal takes only a relative path under notices/imgs/ or notices/files/ followed by one
    // non-empty ASCII name; the trailing token is optional, so names of the form stamp_index also
    // pass. picture is true only under notices/imgs/.
    void removablePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("picture");
        QTest::newRow("image") << u"notices/imgs/20240305090807_0.png"_s << true << true;
        QTest::newRow("image with its secret") << u"notices/imgs/20240305090807_0_0123456789abcdef.png"_s << true << true;
        QTest::newRow("file with its secret") << u"notices/files/20240305090807_2_0123456789abcdef"_s << true << false;
        QTest::newRow("file without extension") << u"notices/files/20240305090807_3"_s << true << false;
        QTest::newRow("empty") << u""_s << false << false;
        QTest::newRow("other folder") << u"admins/secret.png"_s << false << false;
        // "imgsx" begins with the text "notices/imgs" but is another folder, so the check must
        // compare whole segments, not a string prefix.
        QTest::newRow("folder prefix only") << u"notices/imgsx/a.png"_s << false << false;
        // ".." segments are refused outright, so a path cannot climb out of the notice folders.
        QTest::newRow("parent segment") << u"notices/imgs/../../x"_s << false << false;
        QTest::newRow("empty segment") << u"notices/imgs//a.png"_s << false << false;
        QTest::newRow("folder itself") << u"notices/imgs/"_s << false << false;
        QTest::newRow("non-ASCII") << u"notices/files/견적.pdf"_s << false << false;
        QTest::newRow("address") << u"http://10.0.0.1/notices/imgs/a.png"_s << false << false;
        QTest::newRow("local path") << u"/notices/imgs/a.png"_s << false << false;
        // A "?" is refused, so no path can carry a query.
        QTest::newRow("query") << u"notices/imgs/a.png?x=1"_s << false << false;
    }
    void removablePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, removable);
        QFETCH(bool, picture);
        QCOMPARE(isNoticeStoragePath(path), removable);
        QCOMPARE(isNoticeImagePath(path), picture);
    }

    // The type follows the text after the last dot, compared without case ("PDF", "JPEG"). An
    // unlisted extension or none falls back to application/octet-stream; in these rows opens is
    // true only for pdf, plain text and pictures.
    void fileContentTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("opens");
        const QString binary = u"application/octet-stream"_s;
        QTest::newRow("pdf") << u"견적서.pdf"_s << u"application/pdf"_s << true;
        QTest::newRow("upper-case PDF") << u"A.PDF"_s << u"application/pdf"_s << true;
        QTest::newRow("hwp") << u"공문.hwp"_s << u"application/x-hwp"_s << false;
        QTest::newRow("xlsx") << u"단가표.xlsx"_s
                              << u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s << false;
        // svg, html, xml and js all come back as application/octet-stream, never as their own
        // markup or script types.
        QTest::newRow("svg never as svg") << u"logo.svg"_s << binary << false;
        QTest::newRow("html") << u"page.html"_s << binary << false;
        QTest::newRow("xml") << u"data.xml"_s << binary << false;
        QTest::newRow("script") << u"run.js"_s << binary << false;
        QTest::newRow("executable") << u"setup.exe"_s << binary << false;
        QTest::newRow("shortcut") << u"link.desktop"_s << binary << false;
        QTest::newRow("no extension") << u"README"_s << binary << false;
        // Only the last extension counts: ".exe" decides, so the inner ".pdf" neither sets the
        // type nor lets the file open.
        QTest::newRow("pdf inside a name") << u"a.pdf.exe"_s << binary << false;
        QTest::newRow("doc") << u"a.doc"_s << u"application/msword"_s << false;
        QTest::newRow("odt") << u"a.odt"_s << u"application/vnd.oasis.opendocument.text"_s << false;
        QTest::newRow("ppt") << u"a.ppt"_s << u"application/vnd.ms-powerpoint"_s << false;
        // Text types carry charset=utf-8, so Korean text in csv and txt files is read as UTF-8.
        QTest::newRow("csv") << u"a.csv"_s << u"text/csv; charset=utf-8"_s << false;
        QTest::newRow("zip") << u"a.zip"_s << u"application/zip"_s << false;
        QTest::newRow("7z") << u"a.7z"_s << u"application/x-7z-compressed"_s << false;
        QTest::newRow("plain text") << u"메모.txt"_s << u"text/plain; charset=utf-8"_s << true;
        QTest::newRow("picture") << u"사진.JPEG"_s << u"image/jpeg"_s << true;
    }
    void fileContentTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, opens);
        QCOMPARE(fileContentType(name), type);
        QCOMPARE(isSafeToOpen(name), opens);
    }

    // sanitizedFileName keeps the last path segment, drops leading dots, turns refused characters
    // and control characters into "_", deletes direction and zero-width marks, prefixes device
    // names with "_", uses "첨부파일" when nothing is left, and cuts the name to 255 UTF-8 bytes while
    // keeping the extension.
    void downloadNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << u"견적서 2024.pdf"_s << u"견적서 2024.pdf"_s;
        // The last segment is ".bashrc"; with its leading dot dropped it becomes "bashrc".
        QTest::newRow("parent folders") << u"../../.bashrc"_s << u"bashrc"_s;
        QTest::newRow("windows parents") << u"..\\..\\run.bat"_s << u"run.bat"_s;
        // ".." has nothing left once the dots go, so it gets the fallback name, the same as an
        // empty name.
        QTest::newRow("only dots") << u".."_s << u"첨부파일"_s;
        QTest::newRow("empty") << u""_s << u"첨부파일"_s;
        QTest::newRow("refused characters") << u"a:b*c?.txt"_s << u"a_b_c_.txt"_s;
        QTest::newRow("control character") << u"a\nb.txt"_s << u"a_b.txt"_s;
        // U+202E is deleted rather than turned into "_", unlike the newline in the row above.
        QTest::newRow("direction override") << u"보고\u202Efdp.exe"_s << u"보고fdp.exe"_s;
        QTest::newRow("isolate and zero width") << u"a\u2066\u200Bb\uFEFF.pdf"_s << u"ab.pdf"_s;
        // Device names are matched without case on the part before the first dot ("nul" in
        // "nul.tar.gz"), and only as the whole part, so "console" stays as it is.
        QTest::newRow("device name") << u"CON"_s << u"_CON"_s;
        QTest::newRow("device name with extension") << u"com1.txt"_s << u"_com1.txt"_s;
        QTest::newRow("lower-case device") << u"nul.tar.gz"_s << u"_nul.tar.gz"_s;
        QTest::newRow("device name inside a word") << u"console.txt"_s << u"console.txt"_s;
        // 120 syllables are 360 bytes: 83 fit with ".pdf" (249 + 4).
        QTest::newRow("120 Korean syllables") << QString(120, u'가') + u".pdf"_s << QString(83, u'가') + u".pdf"_s;
        // 86 syllables are 258 bytes, over the limit; 85 are exactly 255 and fit.
        QTest::newRow("85 syllables fit without extension") << QString(86, u'가') << QString(85, u'가');
        // Each U+1F600 is 4 UTF-8 bytes and a surrogate pair in QString: 62 × 4 + 4 = 252 fits,
        // while 63 would make 256, so the cut falls between whole characters.
        QTest::newRow("never half a pair") << QString::fromUcs4(std::u32string(70, U'\U0001F600').c_str()) + u".txt"_s
                                           << QString::fromUcs4(std::u32string(62, U'\U0001F600').c_str()) + u".txt"_s;
        // 50 syllables are 150 bytes, well under 255, so nothing is cut.
        QTest::newRow("short enough") << QString(50, u'가') << QString(50, u'가');
    }
    // Besides the exact name, every result must fit in 255 UTF-8 bytes.
    void downloadNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        const QString cleaned = sanitizedFileName(name);
        QCOMPARE(cleaned, safe);
        QVERIFY(cleaned.toUtf8().size() <= 255);
    }

    // Download folders of earlier runs go after a day; nothing else in the folder is touched.
    void staleDownloadFoldersAreRemoved()
    {
        // Everything is created inside this temporary folder, which is deleted when the test ends.
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QDir dir(base.path());
        QVERIFY(dir.mkpath(u"solmaru-a1B2c3"_s));
        // "solmaru-settings" shares the prefix yet must survive, as must a folder with another
        // prefix.
        QVERIFY(dir.mkpath(u"solmaru-settings"_s));
        QVERIFY(dir.mkpath(u"other-a1B2c3"_s));
        // A plain file whose name looks like a download folder's; it must survive, so only folders
        // are removed.
        QFile file(dir.filePath(u"solmaru-x1y2z3"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QDateTime now = QDateTime::currentDateTime();
        // The second argument is the time the age is judged against: 23 hours after creation is
        // under a day, so the folder stays.
        removeStaleDownloadFolders(base.path(), now.addSecs(23 * 3600));
        QVERIFY(dir.exists(u"solmaru-a1B2c3"_s));
        // 25 hours is over a day, so this time the folder goes.
        removeStaleDownloadFolders(base.path(), now.addSecs(25 * 3600));
        QVERIFY(!dir.exists(u"solmaru-a1B2c3"_s));
        QVERIFY(dir.exists(u"solmaru-settings"_s));
        QVERIFY(dir.exists(u"other-a1B2c3"_s));
        QVERIFY(QFile::exists(file.fileName()));
    }

    // Each file's name carries the wrong extension, so the right type can only come from its
    // content.
    void imageTypeComesFromTheBytes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // A PNG named .jpg is stored as what it is.
        const QString png = dir.filePath(u"photo.jpg"_s);
        QVERIFY(image.save(png, "PNG"));
        QCOMPARE(imageContentType(png), u"image/png"_s);
        const QString jpeg = dir.filePath(u"photo.png"_s);
        QVERIFY(image.save(jpeg, "JPEG"));
        QCOMPARE(imageContentType(jpeg), u"image/jpeg"_s);
        // An SVG picked as an image is no raster image: never image/svg+xml.
        const QString svg = dir.filePath(u"drawing.png"_s);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // SVG text containing a script, saved under a ".png" name, must come back as
        // application/octet-stream, never as an image type.
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>");
        file.close();
        QCOMPARE(imageContentType(svg), u"application/octet-stream"_s);
    }
};

// QTEST_MAIN builds the application object and runs every private slot in the order declared.
QTEST_MAIN(TestBoardStoragePath)
#include "tst_board_storage_path.moc"
