/*
 * Integration tests that drive BoardNoticeController against a running local backend and then read
 * the notices table and the storage objects under notices/ directly through SQL. Every test runs
 * its save at a fixed clock time that init moves forward by one minute, so the object paths a save
 * builds can be predicted from stampText(). A fixed secret is set in initTestCase, so those paths
 * are also predictable by other tests. run() executes a controller coroutine through the test
 * window, which records overlay texts and snackbars for the checks. expectConsistentStorage ties
 * it together by requiring the paths named in rows and the stored objects to match exactly.
 * initTestCase sets the seed notices aside, init clears notices and builds a fresh controller, and
 * cleanupTestCase puts the seed back.
 */
#include "screens/board/notice/controller/board_notice_controller.h"
#include "backend_fixture.h"
#include "gui_support.h"
#include "operation_run.h"
#include "test_window.h"

#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "store/box.h"
#include "store/local_store.h"
#include "kit/state/record_id.h"
#include "ui/snackbar_presenter.h"
#include "utils/clock.h"
#include "utils/storage_path.h"
#include "utils/download_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Each snackbar is recorded as a pair, with this feature label first; expectSnack compares against
// a list holding only this one pair.
const QString feature = u"공지사항"_s;

// Reads the "path" of each attachment entry in order; an entry without one contributes an empty
// string, so the count still matches the entries.
QStringList paths(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &e : entries)
        out << e.toMap().value(u"path"_s).toString();
    return out;
}

// Same walk as paths(), over "name"; the order is kept so tests can check the attachment order.
QStringList names(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &e : entries)
        out << e.toMap().value(u"name"_s).toString();
    return out;
}

// Keeps row order, so comparing against an expected list checks the sort order as well as the
// content.
QStringList titlesOf(const QList<QVariantMap> &rows)
{
    QStringList out;
    for (const QVariantMap &row : rows)
        out << row.value(u"title"_s).toString();
    return out;
}

} // namespace

// Notices with their images and files against the local backend: rows and objects after each
// save, and what is left behind when a save fails half-way.
class BoardNoticeControllerTest : public QObject
{
    Q_OBJECT

private:
    // Gives SQL access to the backend, and saves, restores and breaks its session and tables for
    // the tests.
    BackendFixture m_backend;
    std::unique_ptr<TestWindow> m_window;
    // Replaced in init with TestGui::freshController, so no state carries over from the previous
    // test.
    BoardNoticeController *m_controller = nullptr;
    // Holds the source images and files that tests pick; it lives for the whole run, and names are
    // reused between tests by overwriting.
    QTemporaryDir m_dir;
    // The four connection and store settings, read once before any test changes the environment,
    // so init and useEnv always start from them.
    QMap<QString, QString> m_env;
    // Counts the tests started so far; nextStamp turns it into the minute of the fixed clock.
    int m_minute = 0;
    QDateTime m_stamp;

    // Every test saves at its own minute, so paths never meet those of another test.
    void nextStamp()
    {
        // The seconds stay at 5 and only the minute grows, so the first test ends its stamp in
        // "0105" and the second in "0205". A save that falls to the next second ("0106") still
        // cannot reach another test's minute.
        m_stamp = QDateTime(QDate(2031, 1, 2), QTime(3, ++m_minute, 5));
        Clock::setFixed(m_stamp);
    }
    QString stampText(int plusSeconds = 0) const
    {
        // The plusSeconds argument lets a test predict the fallback path a save takes when its own
        // second is taken: stampText(1) is one second later.
        return m_stamp.addSecs(plusSeconds).toString(u"yyyyMMddHHmmss"_s);
    }

    // The file name and the encoding are separate, so a name like "c.webp.png" or an upper-case
    // ".JPG" can be tested against its real format. A failed write aborts the whole run, not just
    // one test.
    QString image(const QString &name, const QByteArray &format = "PNG", QSize size = {16, 12})
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        if (!img.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Writes the exact bytes given; a short write is treated like a failed open and aborts the
    // run.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Returns the bool the controller operation reports. The window passed here is where
    // overlayTexts and snacks are collected.
    bool run(const std::function<QCoro::Task<bool>()> &start) { return runOperation(*m_window, start); }

    // A page over the one that owns the controller, for the writes to close.
    void openForm()
    {
        // Pops back to the page that owns the controller, then pushes one blank page, so pageCount
        // is exactly 2. A successful write closes it (formOpen false), and a failed one leaves it
        // open.
        while (Navigator::instance().pageCount() > 1)
            Navigator::instance().back();
        Navigator::instance().push([] { return new QWidget; });
    }
    bool formOpen() const { return Navigator::instance().pageCount() == 2; }

    // Sets every required input. The content is given with surrounding spaces, and the insert test
    // checks that it is stored trimmed.
    void fill(const QString &title, bool fixed = false)
    {
        m_controller->isFixed->checked = fixed;
        m_controller->visibility->value = u"member"_s;
        m_controller->dateInput->text = u"2031-01-02"_s;
        m_controller->titleInput->text = title;
        m_controller->contentInput->text = u" 본문 "_s;
    }

    // Notice rows as JSON, by id.
    QList<QVariantMap> notices() const
    {
        // json_agg over no rows yields null, so coalesce turns an empty table into "[]" and the
        // parse gives an empty list. The result is ordered by id. has_updated_at reports only
        // whether updated_at is set, so tests need not predict the timestamp.
        const QString json = m_backend.sql(
            u"select coalesce(json_agg(json_build_object('id', id, 'title', title, 'is_fixed', is_fixed,"
            " 'visibility', visibility, 'date', date, 'content', content, 'imgs', imgs, 'files', files,"
            " 'created_by', created_by, 'updated_by', updated_by, 'has_updated_at', updated_at is not null)"
            " order by id), '[]') from public.notices;"_s);
        QList<QVariantMap> rows;
        for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array())
            rows << v.toObject().toVariantMap();
        return rows;
    }
    QVariantMap notice(const QString &title) const
    {
        // Queries again on every call and returns the first row whose title matches exactly, so
        // each test keeps its titles unique.
        for (const QVariantMap &row : notices())
            if (row.value(u"title"_s).toString() == title)
                return row;
        // An empty map means no such row; deleteRemovesTheRowThenItsObjects relies on this through
        // isEmpty().
        return {};
    }
    // Objects under notices/, with their stored content type.
    QMap<QString, QString> objects() const
    {
        QMap<QString, QString> out;
        // Each output line is "name<TAB>mimetype"; an object without that metadata gets an empty
        // type instead of dropping the line.
        const QString text = m_backend.sql(
            u"select name || E'\\t' || coalesce(metadata->>'mimetype', '') from storage.objects"
            " where name like 'notices/%' order by name;"_s);
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
            out.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1));
        return out;
    }
    // An object planted directly, as another save would have left it.
    void plantObject(const QString &path)
    {
        // Blocks until the upload ends. A failure only warns, so a plant that did not happen shows
        // up later as a mismatch in objects(), not here.
        QCoro::waitFor([](QString p) -> QCoro::Task<void> {
            try {
                const QByteArray body("x");
                const QString type = u"text/plain"_s;
                co_await SupabaseClient::instance().storage(u"solmaru"_s).upload(p, body, type);
            } catch (...) {
                qWarning("planting %s failed", qPrintable(p));
            }
        }(path));
    }
    // No row names a missing object and no notice object is named by no row.
    void expectConsistentStorage()
    {
        // Gathers the image and file paths of every row; a path listed twice stays twice and so
        // fails the comparison.
        QStringList named;
        for (const QVariantMap &row : notices())
            named << paths(row.value(u"imgs"_s).toList()) + paths(row.value(u"files"_s).toList());
        named.sort();
        // The map keys come back sorted, and named is sorted above, so the check ignores order but
        // not count.
        QCOMPARE(objects().keys(), named);
    }
    void expectSnack(const QString &message)
    {
        // Compares the whole recorded list, so a second or missing snackbar fails the check as
        // well as a wrong message.
        QCOMPARE(m_window->snacks, (QList<QStringList>{{feature, message}}));
    }
    void useEnv(const QString &key, const QString &value)
    {
        // Copies the captured settings, so overrides from earlier calls do not pile up; init
        // reloads m_env, so an override lasts one test.
        QMap<QString, QString> env = m_env;
        env.insert(key, value);
        EnvConfig::instance().loadFromMap(env);
    }
    void clearNotices() const
    {
        // Removes only the notice rows and the objects under notices/, leaving the rest of the
        // bucket as it is.
        m_backend.sql(u"delete from public.notices; delete from storage.objects where name like 'notices/%';"_s);
    }
    qint64 insertWith(const QString &title, const QStringList &imgs, const QStringList &files)
    {
        // Opens the form first, so the successful insert has a page to close, as in the real flow.
        openForm();
        fill(title);
        // A failed setup insert aborts the run, because every later check in the calling test
        // would be meaningless.
        if (!run([&] { return m_controller->insertNotice(imgs, files); }))
            qFatal("insert failed");
        // Looks the id up by title; if no row matches, the empty map gives 0.
        return notice(title).value(u"id"_s).toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        QVERIFY(m_dir.isValid());
        // Captured before any test runs, so later useEnv calls and the reload in init always go
        // back to the starting values.
        for (const QString &key : {u"SUPABASE_URL"_s, u"SUPABASE_ANON_KEY"_s, u"SUPABASE_BUCKET"_s,
                                   u"LOCAL_STORE_KEY"_s})
            m_env.insert(key, EnvConfig::instance().value(key));
        // The seed's notices are set aside and put back at the end.
        m_backend.saveTable(u"notices"_s);
        // A known secret, so a test can take a path before the save does.
        setObjectNameSecretSource([] { return u"00000000000000ab"_s; });
        // Registers the controller type so TestGui::freshController can build one for each test.
        Registry::instance().lazyPut<BoardNoticeController>();
        m_window = std::make_unique<TestWindow>();
    }

    void cleanupTestCase()
    {
        Clock::reset();
        setObjectNameSecretSource({});
        // m_window is set only at the end of initTestCase, so the table is restored only when it
        // was actually set aside.
        if (m_window) {
            clearNotices();
            m_backend.restoreTable(u"notices"_s);
        }
        m_window.reset();
    }

    void init()
    {
        // Moved first, so every path built in this test uses the new minute.
        nextStamp();
        EnvConfig::instance().loadFromMap(m_env);
        m_backend.restoreSession();
        clearNotices();
        m_controller = TestGui::freshController<BoardNoticeController>();
        // Fails early if a previous test left the overlay up, since overlay texts are checked by
        // later tests.
        QVERIFY(!Overlay::isShowing());
    }

    void listIsPinnedFirstThenNewestAndClearsTheForm()
    {
        // Two pinned rows and two unpinned rows, with dates that differ from the insert order. The
        // expected order can only come from pinned-first and then date-descending sorting.
        m_backend.sql(u"insert into public.notices (date, is_fixed, visibility, title, content) values"
                      " ('2031-01-01', false, 'public', 'old', 'x'), ('2031-02-01', false, 'public', 'new', 'x'),"
                      " ('2030-01-01', true, 'member', 'pinned old', 'x'), ('2030-06-01', true, 'private', 'pinned new', 'x');"_s);
        // A loaded notice and leftover title text are set beforehand, to show that loading the
        // list ends editing and empties the inputs.
        m_controller->notice = QVariantMap{{u"id"_s, 5}};
        m_controller->titleInput->text = u"남은 입력"_s;
        QVERIFY(run([&] { return m_controller->fetchNoticeList(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"공지사항 데이터 가져오기..."_s});
        QStringList titles;
        for (const QVariantMap &row : m_controller->noticeList.value())
            titles << row.value(u"title"_s).toString();
        QCOMPARE(titles, (QStringList{u"pinned new"_s, u"pinned old"_s, u"new"_s, u"old"_s}));
        // List rows are fetched without their content column.
        QVERIFY(!m_controller->noticeList.value().first().contains(u"content"_s));
        QVERIFY(!m_controller->isEditing());
        QCOMPARE(m_controller->titleInput->text.value(), QString());
    }

    void insertStoresImagesThenFilesWithTheirPaths()
    {
        // The images have an upper-case suffix, a plain suffix and a double suffix. The expected
        // paths keep the last suffix as written ("JPG", "png").
        const QStringList imgs{image(u"현장 사진.JPG"_s, "JPEG"), image(u"b.png"_s), image(u"c.webp.png"_s)};
        // One name has a zero-width space and no suffix, so its path ends at the secret with no
        // extension. The SVG is stored with a generic content type, not an SVG type.
        const QStringList files{file(u"견적서.pdf"_s, "%PDF-1.4"), file(u"READ\u200BME"_s, "read me"),
                                file(u"logo.svg"_s, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>")};
        openForm();
        // The title is padded with spaces on both sides, and the row is looked up below under the
        // trimmed title.
        fill(u"  첨부 공지 "_s, true);
        QVERIFY(run([&] { return m_controller->insertNotice(imgs, files); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"공지사항 등록중..."_s});
        expectSnack(u"성공적으로 등록했습니다."_s);
        QVERIFY(!formOpen());

        const QVariantMap row = notice(u"첨부 공지"_s);
        QCOMPARE(row.value(u"content"_s).toString(), u"본문"_s);
        QCOMPARE(row.value(u"is_fixed"_s).toBool(), true);
        QCOMPARE(row.value(u"visibility"_s).toString(), u"member"_s);
        QCOMPARE(row.value(u"created_by"_s).toString(), m_backend.adminId());
        QCOMPARE(row.value(u"has_updated_at"_s).toBool(), false);
        const QString s = stampText();
        // Each path is notices/imgs/ followed by the stamp, the index within the picked list, the
        // fixed secret and the suffix. Images are indexed 0, 1, 2, and files get their own 0, 1,
        // 2.
        QCOMPARE(paths(row.value(u"imgs"_s).toList()),
                 (QStringList{u"notices/imgs/"_s + s + u"_0_00000000000000ab.JPG"_s, u"notices/imgs/"_s + s + u"_1_00000000000000ab.png"_s,
                              u"notices/imgs/"_s + s + u"_2_00000000000000ab.png"_s}));
        QCOMPARE(names(row.value(u"imgs"_s).toList()),
                 (QStringList{u"현장 사진.JPG"_s, u"b.png"_s, u"c.webp.png"_s}));
        QCOMPARE(paths(row.value(u"files"_s).toList()),
                 (QStringList{u"notices/files/"_s + s + u"_0_00000000000000ab.pdf"_s, u"notices/files/"_s + s + u"_1_00000000000000ab"_s,
                              u"notices/files/"_s + s + u"_2_00000000000000ab.svg"_s}));
        // Names are stored as they will be saved: no invisible marks.
        QCOMPARE(names(row.value(u"files"_s).toList()), (QStringList{u"견적서.pdf"_s, u"README"_s, u"logo.svg"_s}));
        const QVariantMap first = row.value(u"imgs"_s).toList().first().toMap();
        // The stored url is exactly the bucket's public URL for the stored path.
        QCOMPARE(first.value(u"url"_s).toString(),
                 SupabaseClient::instance().storage(u"solmaru"_s).getPublicUrl(first.value(u"path"_s).toString()));

        const QMap<QString, QString> stored = objects();
        QCOMPARE(stored.value(u"notices/imgs/"_s + s + u"_0_00000000000000ab.JPG"_s), u"image/jpeg"_s);
        QCOMPARE(stored.value(u"notices/imgs/"_s + s + u"_1_00000000000000ab.png"_s), u"image/png"_s);
        QCOMPARE(stored.value(u"notices/files/"_s + s + u"_0_00000000000000ab.pdf"_s), u"application/pdf"_s);
        // The SVG is stored as application/octet-stream even though its source file holds SVG
        // markup.
        QCOMPARE(stored.value(u"notices/files/"_s + s + u"_2_00000000000000ab.svg"_s), u"application/octet-stream"_s);
        expectConsistentStorage();
    }

    void insertWithoutAttachmentsStoresEmptyLists()
    {
        // With no attachments, the lists are stored as empty JSON arrays, not as null.
        insertWith(u"빈 첨부"_s, {}, {});
        const QVariantMap row = notice(u"빈 첨부"_s);
        QCOMPARE(row.value(u"imgs"_s).toList(), QVariantList());
        QCOMPARE(row.value(u"files"_s).toList(), QVariantList());
    }

    void incompleteFormUploadsNothing()
    {
        openForm();
        fill(u"제목"_s);
        // A date of only spaces counts as missing, and the check happens before any upload, so no
        // overlay is shown and no object is created.
        m_controller->dateInput->text = u"  "_s;
        QVERIFY(!run([&] { return m_controller->insertNotice({image(u"x.png"_s)}, {}); }));
        expectSnack(u"필수 입력값을 채워주세요."_s);
        QCOMPARE(m_controller->dateInput->errorText.value(), u"날짜를 선택해주세요"_s);
        QVERIFY(m_window->overlayTexts.isEmpty());
        QVERIFY(objects().isEmpty());
        QVERIFY(formOpen());
    }

    void fetchFillsTheFormOrSaysItIsGone()
    {
        const qint64 id = insertWith(u"읽을 공지"_s, {image(u"r.png"_s)}, {});
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        QVERIFY(m_window->snacks.isEmpty());
        QCOMPARE(m_controller->titleInput->text.value(), u"읽을 공지"_s);
        QCOMPARE(m_controller->dateInput->text.value(), u"2031-01-02"_s);
        QCOMPARE(m_controller->visibility->value.value(), u"member"_s);
        QCOMPARE(m_controller->notice.value().value(u"imgs"_s).toList().size(), 1);

        // An id 1000 above a just-inserted one does not exist. The failed fetch leaves the
        // previously loaded notice in place.
        QVERIFY(!run([&] { return m_controller->fetchNotice(id + 1000); }));
        expectSnack(u"존재하지않는 공지사항입니다."_s);
        QCOMPARE(recordId(m_controller->notice.value()), QString::number(id));

        // A row another tool wrote without a title still opens.
        m_backend.sql(u"update public.notices set title = null where id = %1;"_s.arg(id));
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        QVERIFY(m_window->snacks.isEmpty());
        QCOMPARE(m_controller->titleInput->text.value(), QString());
    }

    void updateKeepsRemovesAndAppends()
    {
        const qint64 id = insertWith(u"수정 전"_s, {image(u"A.png"_s), image(u"B.png"_s), image(u"C.png"_s)},
                                     {file(u"f.txt"_s, "f")});
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        // The attachments as stored, read back through Notice::fromRow, so they can be handed to
        // the update as kept entries.
        const QList<NoticeAttachment> stored = Notice::fromRow(m_controller->notice.value()).imgs;
        const QList<NoticeAttachment> storedFiles = Notice::fromRow(m_controller->notice.value()).files;
        // A new minute, so the new image's path cannot equal one stored by the insert.
        nextStamp();
        openForm();
        m_controller->titleInput->text = u"수정 후"_s;
        // The arguments are: new images, new files, kept images and kept files. B is left out, and
        // the result is the kept entries in order, followed by the new ones.
        QVERIFY(run([&] { return m_controller->updateNotice({image(u"D.png"_s)}, {}, {stored[0], stored[2]}, storedFiles); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"공지사항 수정중..."_s});
        expectSnack(u"성공적으로 수정했습니다."_s);

        const QVariantMap row = notice(u"수정 후"_s);
        QCOMPARE(names(row.value(u"imgs"_s).toList()), (QStringList{u"A.png"_s, u"C.png"_s, u"D.png"_s}));
        // The new image counts from 0 within its own picked list.
        QCOMPARE(paths(row.value(u"imgs"_s).toList()).last(), u"notices/imgs/"_s + stampText() + u"_0_00000000000000ab.png"_s);
        QCOMPARE(row.value(u"updated_by"_s).toString(), m_backend.adminId());
        QCOMPARE(row.value(u"has_updated_at"_s).toBool(), true);
        QCOMPARE(row.value(u"created_by"_s).toString(), m_backend.adminId());
        // The object of the dropped image B is deleted, not just unlisted.
        QVERIFY(!objects().contains(stored[1].path));
        expectConsistentStorage();
    }

    // A colleague changed the notice (say, added an image) after this form loaded it: the save and
    // the deletion write nothing and remove no stored object; this save's uploads go again.
    void changedMeanwhileKeepsEveryObject_data()
    {
        // One column picks the write: update (false) or delete (true).
        QTest::addColumn<bool>("remove");
        QTest::newRow("update") << false;
        QTest::newRow("delete") << true;
    }

    void changedMeanwhileKeepsEveryObject()
    {
        QFETCH(bool, remove);
        const qint64 id = insertWith(u"둘이 연 공지"_s, {image(u"A.png"_s), image(u"B.png"_s)}, {});
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        const QList<NoticeAttachment> stored = Notice::fromRow(m_controller->notice.value()).imgs;
        // Changed after fetchNotice, so the controller's loaded copy is now older than the row.
        m_backend.sql(u"update public.notices set title = '동료가 고친 공지' where id = %1;"_s.arg(id));
        const QMap<QString, QString> before = objects();
        nextStamp();
        openForm();
        m_controller->titleInput->text = u"내가 고친 공지"_s;
        QVERIFY(!run([&] {
            return remove ? m_controller->deleteNotice()
                          : m_controller->updateNotice({image(u"C.png"_s)}, {}, {stored[0]}, {});
        }));
        expectSnack(u"다른 사용자가 먼저 수정했습니다. 새로고침 후 다시 시도해주세요."_s);
        QVERIFY(formOpen());
        QCOMPARE(m_controller->titleInput->text.value(), u"내가 고친 공지"_s);
        QCOMPARE(names(notice(u"동료가 고친 공지"_s).value(u"imgs"_s).toList()),
                 (QStringList{u"A.png"_s, u"B.png"_s}));
        // Equal to the snapshot taken before the save, so C's upload was removed again, and
        // neither A nor B was deleted.
        QCOMPARE(objects(), before);
        expectConsistentStorage();
    }

    void deleteRemovesTheRowThenItsObjects()
    {
        // Two notices, so the deletion must remove only the objects of the row it deletes.
        const qint64 id = insertWith(u"지울 공지"_s, {image(u"1.png"_s), image(u"2.png"_s)}, {file(u"3.txt"_s, "3")});
        insertWith(u"남을 공지"_s, {image(u"k.png"_s)}, {});
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        openForm();
        QVERIFY(run([&] { return m_controller->deleteNotice(); }));
        QCOMPARE(m_window->overlayTexts, QStringList{u"공지사항 삭제중..."_s});
        expectSnack(u"성공적으로 삭제했습니다."_s);
        QVERIFY(notice(u"지울 공지"_s).isEmpty());
        // Only the other notice's single image remains.
        QCOMPARE(objects().size(), 1);
        expectConsistentStorage();
    }

    void imageUploadRefusedLeavesNothingBehind()
    {
        // The second image's path and the next second's are taken: its upload is refused.
        plantObject(u"notices/imgs/"_s + stampText() + u"_1_00000000000000ab.png"_s);
        plantObject(u"notices/imgs/"_s + stampText(1) + u"_1_00000000000000ab.png"_s);
        const QMap<QString, QString> before = objects();
        openForm();
        fill(u"실패할 공지"_s);
        QVERIFY(!run([&] { return m_controller->insertNotice({image(u"a.png"_s), image(u"b.png"_s), image(u"c.png"_s)},
                                                {file(u"d.txt"_s, "d")}); }));
        expectSnack(u"이미지 업로드를 실패했습니다."_s);
        QVERIFY(formOpen());
        QVERIFY(notices().isEmpty());
        // The first image was stored and is taken back; the planted objects stay.
        QCOMPARE(objects(), before);
        QCOMPARE(m_controller->titleInput->text.value(), u"실패할 공지"_s);
    }

    void fileUploadRefusedTakesBackTheImages()
    {
        // The only file, at index 0, is blocked at both seconds. The two images that were uploaded
        // first must be removed.
        plantObject(u"notices/files/"_s + stampText() + u"_0_00000000000000ab.pdf"_s);
        plantObject(u"notices/files/"_s + stampText(1) + u"_0_00000000000000ab.pdf"_s);
        const QMap<QString, QString> before = objects();
        openForm();
        fill(u"실패할 공지"_s);
        QVERIFY(!run([&] { return m_controller->insertNotice({image(u"a.png"_s), image(u"b.png"_s)}, {file(u"x.pdf"_s, "x")}); }));
        expectSnack(u"파일 업로드를 실패했습니다."_s);
        QVERIFY(formOpen());
        QVERIFY(notices().isEmpty());
        QCOMPARE(objects(), before);
    }

    void sameSecondSaveTakesTheNextSecond()
    {
        // Only this second is taken, so the save moves one second on.
        plantObject(u"notices/imgs/"_s + stampText() + u"_0_00000000000000ab.png"_s);
        insertWith(u"같은 초"_s, {image(u"a.png"_s)}, {});
        QCOMPARE(paths(notice(u"같은 초"_s).value(u"imgs"_s).toList()),
                 QStringList{u"notices/imgs/"_s + stampText(1) + u"_0_00000000000000ab.png"_s});
    }

    void refusedInsertTakesBackItsUploads()
    {
        // An administrator id that no admins row has: the row write is refused (foreign key).
        QVariantMap stale = LocalStore::instance().box(u"secure"_s)->get(u"admin"_s).toMap();
        stale[u"id"_s] = u"00000000-0000-4000-8000-000000000000"_s;
        LocalStore::instance().box(u"secure"_s)->put(u"admin"_s, stale);
        openForm();
        fill(u"거절될 공지"_s);
        QVERIFY(!run([&] { return m_controller->insertNotice({image(u"a.png"_s)}, {file(u"b.txt"_s, "b")}); }));
        expectSnack(u"서버 오류로 등록을 실패했습니다."_s);
        QVERIFY(formOpen());
        QVERIFY(notices().isEmpty());
        // Both the image and the file were uploaded before the row write was refused, and both are
        // gone afterwards.
        QVERIFY(objects().isEmpty());
    }

    void refusedUpdateKeepsWhatTheRowNames()
    {
        const qint64 id = insertWith(u"그대로"_s, {image(u"A.png"_s), image(u"B.png"_s)}, {});
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        const QList<NoticeAttachment> stored = Notice::fromRow(m_controller->notice.value()).imgs;
        nextStamp();
        QVariantMap stale = LocalStore::instance().box(u"secure"_s)->get(u"admin"_s).toMap();
        stale[u"id"_s] = u"00000000-0000-4000-8000-000000000000"_s;
        LocalStore::instance().box(u"secure"_s)->put(u"admin"_s, stale);
        openForm();
        // Keeps only A and adds C; the refused update must not delete B, because the row still
        // names it.
        QVERIFY(!run([&] { return m_controller->updateNotice({image(u"C.png"_s)}, {}, {stored[0]}, {}); }));
        expectSnack(u"서버 오류로 수정을 실패했습니다."_s);
        QVERIFY(formOpen());
        // B is still named by the row, so it is still there; C was taken back.
        QCOMPARE(names(notice(u"그대로"_s).value(u"imgs"_s).toList()), (QStringList{u"A.png"_s, u"B.png"_s}));
        expectConsistentStorage();
    }

    void vanishedNoticeTakesTheNotFoundPath()
    {
        const qint64 id = insertWith(u"사라질 공지"_s, {image(u"A.png"_s)}, {});
        QVERIFY(run([&] { return m_controller->fetchNotice(id); }));
        // The object path of the loaded image, which must outlive both failed writes below.
        const QString kept = paths(m_controller->notice.value().value(u"imgs"_s).toList()).first();
        m_backend.sql(u"delete from public.notices where id = %1;"_s.arg(id));
        nextStamp();
        openForm();
        // The row was deleted outside the form. The update uploads N.png and n.txt, is told the
        // row is gone, and removes only those two objects.
        QVERIFY(!run([&] { return m_controller->updateNotice({image(u"N.png"_s)}, {file(u"n.txt"_s, "n")}, {}, {}); }));
        expectSnack(u"존재하지않는 공지사항입니다."_s);
        QVERIFY(formOpen());
        // Only this save's uploads are taken back.
        QCOMPARE(objects().keys(), QStringList{kept});
        // The delete meets the same missing row, and its object stays.
        QVERIFY(!run([&] { return m_controller->deleteNotice(); }));
        expectSnack(u"존재하지않는 공지사항입니다."_s);
        QCOMPARE(objects().keys(), QStringList{kept});
    }

    // A save puts the row the backend stored into the list before the success snackbar shows and
    // before any read: in its place (pinned first, newest first), whole, with its id, audit
    // fields and uploaded entries. The read the form starts afterwards keeps it once.
    void saveListsStoredRowBeforeAnyRead_data()
    {
        // The columns are: update instead of insert, the pinned flag, the saved date, and the
        // titles the list must show at the moment of success.
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("listedTitles");
        // The seed is one pinned row and two unpinned ones. An unpinned insert with a date between
        // them lands in the middle, and a pinned one lands first, before the older pinned row.
        QTest::newRow("insert, between two") << false << false << u"2031-02-01"_s
                                             << QStringList{u"고정"_s, u"삼월"_s, u"새 공지"_s, u"일월"_s};
        QTest::newRow("insert, pinned first") << false << true << u"2030-06-01"_s
                                              << QStringList{u"새 공지"_s, u"고정"_s, u"삼월"_s, u"일월"_s};
        // The update turns the row loaded below into the new notice with an earlier date, so it
        // moves after the other unpinned row and the list keeps three entries.
        QTest::newRow("update, moved last") << true << false << u"2030-12-31"_s
                                            << QStringList{u"고정"_s, u"일월"_s, u"새 공지"_s};
    }
    void saveListsStoredRowBeforeAnyRead()
    {
        QFETCH(bool, update);
        QFETCH(bool, pinned);
        QFETCH(QString, date);
        QFETCH(QStringList, listedTitles);
        m_backend.sql(u"insert into public.notices (date, is_fixed, visibility, title, content) values"
                      " ('2031-01-01', false, 'public', '일월', 'x'), ('2031-03-01', false, 'public', '삼월', 'x'),"
                      " ('2030-01-01', true, 'public', '고정', 'x');"_s);
        QVERIFY(run([&] { return m_controller->fetchNoticeList(); }));
        // The row that the update case loads and overwrites.
        const QString edited = notice(u"삼월"_s).value(u"id"_s).toString();
        if (update) {
            QVERIFY(run([&] { return m_controller->fetchNotice(edited.toLongLong()); }));
            QVERIFY(m_controller->isEditing());
        }
        openForm();
        fill(u"새 공지"_s, pinned);
        m_controller->dateInput->text = date;
        const QStringList picked{image(u"a.png"_s)};
        QList<QVariantMap> listedAtSuccess;
        // The list is copied at the moment the success snackbar is shown, so it shows what the
        // save put there before any later read.
        QMetaObject::Connection atSuccess =
            connect(&SnackbarPresenter::instance(), &SnackbarPresenter::shown, this,
                    [&] { listedAtSuccess = m_controller->noticeList.value(); });
        const bool saved = run([&] {
            return update ? m_controller->updateNotice(picked, {}, {}, {}) : m_controller->insertNotice(picked, {});
        });
        // Disconnected right away, so no later snackbar can overwrite the copy.
        disconnect(atSuccess);
        QVERIFY(saved);

        QCOMPARE(titlesOf(listedAtSuccess), listedTitles);
        QVariantMap savedRow;
        for (const QVariantMap &row : listedAtSuccess)
            if (row.value(u"title"_s).toString() == u"새 공지"_s)
                savedRow = row;
        const QVariantMap storedRow = notice(u"새 공지"_s);
        QCOMPARE(recordId(savedRow), storedRow.value(u"id"_s).toString());
        if (update)
            QCOMPARE(recordId(savedRow), edited);
        const Notice listed = Notice::fromRow(savedRow);
        QCOMPARE(listed.isFixed, pinned);
        QCOMPARE(listed.date, date);
        QCOMPARE(listed.content, u"본문"_s);
        // The listed entry carries the same stored path the backend row has, not just the picked
        // file name.
        QCOMPARE(NoticeAttachment::pathsOf(listed.imgs), paths(storedRow.value(u"imgs"_s).toList()));
        QCOMPARE(listed.imgs.size(), 1);
        const QString audit = update ? u"updated_by"_s : u"created_by"_s;
        QCOMPARE(savedRow.value(audit).toString(), m_backend.adminId());

        // A fresh read must give the same order with the saved row once, not twice.
        QVERIFY(run([&] { return m_controller->fetchNoticeList(); }));
        QCOMPARE(titlesOf(m_controller->noticeList.value()), listedTitles);
    }

    // A controller whose list is not watched (built without onInit) lists its save the same way.
    void saveListsStoredRowWithoutLiveList()
    {
        m_backend.sql(u"insert into public.notices (date, is_fixed, visibility, title, content)"
                      " values ('2031-01-01', false, 'public', '있던 공지', 'x');"_s);
        // Built directly on the stack instead of through the registry, so it has only its own
        // list.
        BoardNoticeController unwatched;
        QVERIFY(run([&] { return unwatched.fetchNoticeList(); }));
        QCOMPARE(unwatched.noticeList.value().size(), 1);
        openForm();
        unwatched.visibility->value = u"public"_s;
        unwatched.dateInput->text = u"2031-02-01"_s;
        unwatched.titleInput->text = u"새 공지"_s;
        unwatched.contentInput->text = u"본문"_s;
        QVERIFY(run([&] { return unwatched.insertNotice({}, {}); }));
        const QList<QVariantMap> listed = unwatched.noticeList.value();
        // The new row's later date puts it before the existing one.
        QCOMPARE(titlesOf(listed), (QStringList{u"새 공지"_s, u"있던 공지"_s}));
        QCOMPARE(recordId(listed.first()), notice(u"새 공지"_s).value(u"id"_s).toString());
        QCOMPARE(listed.first().value(u"created_by"_s).toString(), m_backend.adminId());
    }

    void fileOverTheLimitIsNeverSent()
    {
        // A limit of 1 MB, checked against a file of 1024*1024+1 bytes, exactly one byte over.
        useEnv(u"STORAGE_FILE_SIZE_LIMIT_MB"_s, u"1"_s);
        openForm();
        fill(u"큰 파일"_s);
        const QString big = file(u"big.zip"_s, QByteArray(1024 * 1024 + 1, 'z'));
        QVERIFY(!run([&] { return m_controller->insertNotice({image(u"a.png"_s)}, {big}); }));
        expectSnack(u"파일 업로드를 실패했습니다."_s);
        QVERIFY(notices().isEmpty());
        // The image picked with it is not left behind either.
        QVERIFY(objects().isEmpty());
    }

    void networkDownFailsTheList()
    {
        // Made right before the list read, so the failure comes from the connection and not from
        // the data.
        m_backend.breakConnection();
        QVERIFY(!run([&] { return m_controller->fetchNoticeList(); }));
        expectSnack(u"서버 오류로 데이터 가져오기를 실패했습니다."_s);
    }

    void serviceRefusesNonAsciiKeys()
    {
        // Stays false unless a BackendError with status 400 is caught, so an upload that goes
        // through fails the test.
        bool refused = false;
        QCoro::waitFor([](bool *out) -> QCoro::Task<void> {
            try {
                // The key holds Hangul, spaces and dots; the check is on the storage service's
                // answer, not on the controller's path rule.
                const QString path = u"notices/files/견적 2024.03 수정본"_s;
                const QByteArray body("x");
                const QString type = u"text/plain"_s;
                co_await SupabaseClient::instance().storage(u"solmaru"_s).upload(path, body, type);
            } catch (const BackendError &error) {
                *out = error.status() == 400;
            }
        }(&refused));
        QVERIFY(refused);
        QVERIFY(objects().isEmpty());
    }

    void downloadStaysInItsFolder()
    {
        insertWith(u"내려받기"_s, {}, {file(u"doc.txt"_s, "내용")});
        const QVariantMap entry = notice(u"내려받기"_s).value(u"files"_s).toList().first().toMap();
        const QString url = SupabaseClient::instance().storage(u"solmaru"_s).getPublicUrl(entry.value(u"path"_s).toString());
        // The requested name climbs three parent directories; the result must still be a file
        // named evil.sh under the temporary directory.
        const QString local = QCoro::waitFor(downloadStorage(url, u"../../../evil.sh"_s));
        QVERIFY(!local.isEmpty());
        QCOMPARE(QFileInfo(local).fileName(), u"evil.sh"_s);
        QVERIFY(QFileInfo(local).absolutePath().startsWith(QDir::tempPath()));
        QFile f(local);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), u"내용"_s);
        // Removes the download folder, so nothing stays in the temporary directory.
        QDir(QFileInfo(local).absolutePath()).removeRecursively();
        // A missing object is a failure, with nothing left behind.
        QVERIFY(QCoro::waitFor(downloadStorage(url + u"-missing"_s, u"x.txt"_s)).isEmpty());
    }
};

// QTest runs the private slots in the order they are declared, and nextStamp gives each test the
// next minute in that order.
QTEST_MAIN(BoardNoticeControllerTest)
#include "tst_board_notice_controller.moc"
