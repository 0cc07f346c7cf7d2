/*
 * Checks that Notice::fromRow reads whatever a stored notice row holds without failing, and that
 * what toRow writes reads back the same. Each data row gives a stored map with the id, pin, four
 * texts, image paths and file names expected; the test reads the row, compares, writes it back
 * with toRow, then reads that again. The helpers in the anonymous namespace build stored
 * attachment entries and pull paths and names out of NoticeAttachment lists. A separate test
 * checks that stored entries keep every key and value they were read with.
 */
#include "screens/board/notice/notice.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVariantMap entry(const QString &name, const QString &path)
{
    return {{u"name"_s, name}, {u"url"_s, QString(u"http://x/"_s + path)}, {u"path"_s, path}};
}

// Compares attachments by path only, through NoticeAttachment's own helper.
QStringList pathsOf(const QList<NoticeAttachment> &entries)
{
    return NoticeAttachment::pathsOf(entries);
}

// Collects the names in list order, so a dropped or reordered entry shows up as a mismatch.
QStringList namesOf(const QList<NoticeAttachment> &entries)
{
    QStringList names;
    for (const NoticeAttachment &e : entries)
        names << e.name;
    return names;
}

} // namespace

// Notice rows as other tools may have written them: every row still reads (the list shows it,
// the form opens it), attachment lists read as far as they are lists of objects, and a save
// writes the seven columns with the stored entries as they were.
class NoticeRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows range from a complete notice to rows with missing, null or mistyped values; every one
    // must read without failing.
    void fromRowReadsWhatIsStored_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("isFixed");
        // visibility, date, title, content as read.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("imgPaths");
        QTest::addColumn<QStringList>("fileNames");
        // A QVariant holding nullptr stands for a stored null; it differs from a missing key, yet
        // the "nulls" and "nothing stored" rows must read the same.
        const QVariant null = QVariant::fromValue(nullptr);
        const QStringList none;

        // created_by is read past and never written back, as the key check in the test shows.
        QTest::newRow("complete")
            << QVariantMap{{u"id"_s, 7}, {u"is_fixed"_s, true}, {u"visibility"_s, u"member"_s},
                           {u"date"_s, u"2031-01-02"_s}, {u"title"_s, u"제목"_s}, {u"content"_s, u"본문"_s},
                           {u"imgs"_s, QVariantList{entry(u"a.png"_s, u"notices/imgs/1_0.png"_s),
                                                    entry(u"b.png"_s, u"notices/imgs/1_1.png"_s)}},
                           {u"files"_s, QVariantList{entry(u"견적서.pdf"_s, u"notices/files/1_0.pdf"_s)}},
                           {u"created_by"_s, u"x"_s}}
            << QVariant(7) << true << QStringList{u"member"_s, u"2031-01-02"_s, u"제목"_s, u"본문"_s}
            << QStringList{u"notices/imgs/1_0.png"_s, u"notices/imgs/1_1.png"_s} << QStringList{u"견적서.pdf"_s};
        // The list reads only these columns.
        QTest::newRow("list row")
            << QVariantMap{{u"id"_s, u"12"_s}, {u"is_fixed"_s, false}, {u"visibility"_s, u"public"_s},
                           {u"date"_s, u"2031-01-02"_s}, {u"title"_s, u"t"_s}}
            << QVariant(u"12"_s) << false << QStringList{u"public"_s, u"2031-01-02"_s, u"t"_s, QString()} << none
            << none;
        QTest::newRow("nothing stored") << QVariantMap{} << QVariant() << false
                                        << QStringList{QString(), QString(), QString(), QString()} << none << none;
        QTest::newRow("nulls")
            << QVariantMap{{u"id"_s, null}, {u"is_fixed"_s, null}, {u"visibility"_s, null}, {u"date"_s, null},
                           {u"title"_s, null}, {u"content"_s, null}, {u"imgs"_s, null}, {u"files"_s, null}}
            << QVariant() << false << QStringList{QString(), QString(), QString(), QString()} << none << none;
        // An empty string id reads as no id at all, while "12" in the list row stays the string
        // "12".
        QTest::newRow("empty id") << QVariantMap{{u"id"_s, u""_s}, {u"title"_s, u"t"_s}} << QVariant() << false
                                  << QStringList{QString(), QString(), u"t"_s, QString()} << none << none;
        // Only a stored true pins, as the form has always read it.
        QTest::newRow("pin as text") << QVariantMap{{u"id"_s, 1}, {u"is_fixed"_s, u"true"_s}} << QVariant(1) << false
                                     << QStringList{QString(), QString(), QString(), QString()} << none << none;
        // The number 1 does not pin either; only a stored bool true does.
        QTest::newRow("pin as number") << QVariantMap{{u"id"_s, 1}, {u"is_fixed"_s, 1}} << QVariant(1) << false
                                       << QStringList{QString(), QString(), QString(), QString()} << none << none;
        // Kept as stored: the list shows no label for it, the form opens it as "public".
        QTest::newRow("code outside the list")
            << QVariantMap{{u"id"_s, 2}, {u"visibility"_s, u"everyone"_s}} << QVariant(2) << false
            << QStringList{u"everyone"_s, QString(), QString(), QString()} << none << none;
        // Numbers read as decimal text: 20310102 gives "20310102" and 3.0 gives "3". A nested map
        // gives an empty string.
        QTest::newRow("numbers and objects as text")
            << QVariantMap{{u"id"_s, 4}, {u"date"_s, 20310102}, {u"title"_s, 3.0},
                           {u"content"_s, QVariantMap{{u"a"_s, 1}}}}
            << QVariant(4) << false << QStringList{QString(), u"20310102"_s, u"3"_s, QString()} << none << none;
        // imgs is a string and files is a single map; neither is a list, so both read as no
        // attachments.
        QTest::newRow("attachments not a list")
            << QVariantMap{{u"id"_s, 5}, {u"imgs"_s, u"notices/imgs/a.png"_s},
                           {u"files"_s, entry(u"f"_s, u"notices/files/f"_s)}}
            << QVariant(5) << false << QStringList{QString(), QString(), QString(), QString()} << none << none;
        // Entries that are not maps (5, "x", null, an empty list) are dropped, and the rest keep
        // their order.
        QTest::newRow("entries that are not objects dropped")
            << QVariantMap{{u"id"_s, 6},
                           {u"imgs"_s, QVariantList{5, u"x"_s, null, entry(u"a.png"_s, u"notices/imgs/a.png"_s)}},
                           {u"files"_s, QVariantList{QVariantList{}, entry(u"b.txt"_s, u"notices/files/b.txt"_s)}}}
            << QVariant(6) << false << QStringList{QString(), QString(), QString(), QString()}
            << QStringList{u"notices/imgs/a.png"_s} << QStringList{u"b.txt"_s};
        // An entry that is a map is kept even with a null name and a numeric path, giving one file
        // with an empty name.
        QTest::newRow("entry with odd values")
            << QVariantMap{{u"id"_s, 8},
                           {u"files"_s, QVariantList{QVariantMap{{u"name"_s, null}, {u"path"_s, 12.0}}}}}
            << QVariant(8) << false << QStringList{QString(), QString(), QString(), QString()} << none
            << QStringList{QString()};
    }

    // The read and the write are checked together, so whatever fromRow accepts, toRow must write
    // back in a form fromRow reads the same.
    void fromRowReadsWhatIsStored()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QVariant, id);
        QFETCH(bool, isFixed);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, imgPaths);
        QFETCH(QStringList, fileNames);
        const Notice notice = Notice::fromRow(row);
        // The id is compared as stored, so a string id stays a string and an int stays an int.
        QCOMPARE(notice.id, id);
        QCOMPARE(notice.isFixed, isFixed);
        QCOMPARE((QStringList{notice.visibility, notice.date, notice.title, notice.content}), texts);
        QCOMPARE(pathsOf(notice.imgs), imgPaths);
        QCOMPARE(namesOf(notice.files), fileNames);

        // What a save of the read notice writes reads back the same.
        const QVariantMap written = notice.toRow();
        // QVariantMap keys come out sorted; exactly seven columns, never id or created_by.
        QCOMPARE(written.keys(), (QStringList{u"content"_s, u"date"_s, u"files"_s, u"imgs"_s, u"is_fixed"_s,
                                              u"title"_s, u"visibility"_s}));
        // is_fixed is written as a bool even when it was read from text, a number or null, so the
        // next read sees a real bool.
        QCOMPARE(written.value(u"is_fixed"_s).typeId(), QMetaType::Bool);
        const Notice again = Notice::fromRow(written);
        QCOMPARE(again.isFixed, isFixed);
        QCOMPARE((QStringList{again.visibility, again.date, again.title, again.content}), texts);
        QCOMPARE(pathsOf(again.imgs), imgPaths);
        QCOMPARE(namesOf(again.files), fileNames);
    }

    // Kept entries go back as they were stored, keys another tool added and odd values included;
    // a changed value is written, and a new upload's entry has its three keys.
    void entriesWriteBackAsStored()
    {
        // A stored entry with a null name, an extra size key and a numeric url.
        const QVariantMap odd{{u"name"_s, QVariant::fromValue(nullptr)}, {u"path"_s, u"notices/files/1_0.pdf"_s},
                              {u"size"_s, 1024}, {u"url"_s, 3.0}};
        const QVariantMap plain = entry(u"a.png"_s, u"notices/imgs/1_0.png"_s);
        const Notice notice = Notice::fromRow(
            {{u"id"_s, 1}, {u"imgs"_s, QVariantList{plain}}, {u"files"_s, QVariantList{odd}}});
        // The url reads as the text "3", yet the written entry below keeps 3.0 as stored.
        QCOMPARE(notice.files.first().url, u"3"_s);
        const QVariantMap written = notice.toRow();
        QCOMPARE(written.value(u"imgs"_s).toList(), QVariantList{plain});
        QCOMPARE(written.value(u"files"_s).toList(), QVariantList{odd});

        // A copy with only its name changed writes the stored map with just that key replaced;
        // size and url 3.0 stay as they were.
        NoticeAttachment renamed = notice.files.first();
        renamed.name = u"새 이름.pdf"_s;
        QVariantMap expected = odd;
        expected.insert(u"name"_s, u"새 이름.pdf"_s);
        QCOMPARE(renamed.toEntry(), expected);

        // An entry made in code, not read from a row, writes exactly its three keys.
        const NoticeAttachment uploaded{.name = u"b.png"_s, .url = u"http://x/b"_s, .path = u"notices/imgs/1_1.png"_s};
        QCOMPARE(uploaded.toEntry(), (QVariantMap{{u"name"_s, u"b.png"_s}, {u"url"_s, u"http://x/b"_s},
                                                  {u"path"_s, u"notices/imgs/1_1.png"_s}}));
    }
};

// QTEST_APPLESS_MAIN makes no application object; these tests use no event loop.
QTEST_APPLESS_MAIN(NoticeRecordTest)
#include "tst_notice_record.moc"
