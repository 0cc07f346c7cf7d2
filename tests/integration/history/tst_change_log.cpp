/*
 * Tests of the database's change log, its write protections and the trash restore, run partly
 * through the API client and partly through psql. call wraps an API coroutine in a task that turns
 * its result or exception into an Answer. It runs that task with runFor, tied to a local owner,
 * and spins the event loop until the shared optional is set or 15 seconds pass. entries sums up a
 * row's log as action:actor pairs in log order, with '-' for writes made without a signed-in
 * actor. The tests compare those summaries, and JSON snapshots from change_log and trash, with
 * what they wrote.
 */
#include "backend/backend_error.h"
#include "backend/supabase_client.h"
#include "backend/table_query.h"
#include "backend_fixture.h"
#include "kit/state/bound_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a call through the API gave: the value, or the error's code and message.
struct Answer
{
    // True only when the request completed without throwing; code and message are then empty.
    bool ok = false;
    QVariant value;
    QString code;
    QString message;
};

// Runs an API call to its end; a throw is caught inside the task (waitFor never returns on one).
Answer call(std::function<QCoro::Task<QVariant>()> request)
{
    // Shared between the completion callback and this function, so both see one optional whichever
    // finishes last.
    auto answer = std::make_shared<std::optional<Answer>>();
    QObject owner;
    // Captureless, taking the request as a parameter, so the request lives in the coroutine frame
    // and not in a lambda object that ends with this statement.
    auto guarded = [](std::function<QCoro::Task<QVariant>()> run) -> QCoro::Task<Answer> {
        try {
            const QVariant value = co_await run();
            co_return Answer{true, value, {}, {}};
        } catch (const BackendError &error) {
            // The code is the backend's, such as "23505" in restoreFromTheTrash.
            co_return Answer{false, {}, error.code(), error.message()};
        } catch (...) {
            co_return Answer{false, {}, {}, u"failed"_s};
        }
    };
    runFor(&owner, guarded(std::move(request)), [answer](const Answer &result) { *answer = result; });
    // After 15 seconds without a result, the call counts as failed with "no answer".
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 15000))
        return Answer{false, {}, {}, u"no answer"_s};
    return answer->value_or(Answer{false, {}, {}, u"no answer"_s});
}

} // namespace

// The database logs every write of every table the program keeps, whoever writes; the log
// cannot be changed through the API; a deleted row comes back whole from the trash.
class ChangeLogTest : public QObject
{
    Q_OBJECT

private:
    BackendFixture m_backend;

    // :'v1' and :'v2' are psql variables quoted from the list given to sql. A row inserted and
    // deleted by the admin gives, for example, "insert:<id>,delete:<id>".
    QString entries(const QString &table, const QString &rowId)
    {
        return m_backend.sql(u"select string_agg(action || ':' || coalesce(actor::text, '-'), ',' order by id)"
                             " from public.change_log where table_name = :'v1' and row_id = :'v2'"_s,
                             {table, rowId});
    }

    // The id from the admin record kept at sign-in; the expected log actors are built from it.
    QString adminUuid() { return m_backend.admin().value(u"id"_s).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        SET_UP_BACKEND(m_backend);
        // Must be non-empty, or the expected actor strings would not tell a logged actor from a
        // missing one.
        QVERIFY(!adminUuid().isEmpty());
    }

    void init() { m_backend.restoreSession(); }

    void everyTableEveryWriter_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QVariantMap>("change");
        // Each row gives the fewest columns the insert needs and one column to change. orders
        // carries a JSON items list.
        QTest::newRow("suppliers") << u"suppliers"_s << QVariantMap{{u"status"_s, u"active"_s}}
                                   << QVariantMap{{u"status"_s, u"paused"_s}};
        QTest::newRow("guests") << u"guests"_s << QVariantMap{{u"status"_s, u"active"_s}}
                                << QVariantMap{{u"status"_s, u"paused"_s}};
        QTest::newRow("restocks") << u"restocks"_s << QVariantMap{{u"type"_s, u"blind"_s}, {u"name"_s, u"a"_s}}
                                  << QVariantMap{{u"name"_s, u"b"_s}};
        QTest::newRow("notices") << u"notices"_s << QVariantMap{{u"title"_s, u"a"_s}}
                                 << QVariantMap{{u"title"_s, u"b"_s}};
        QTest::newRow("faqs") << u"faqs"_s << QVariantMap{{u"question"_s, u"a"_s}}
                              << QVariantMap{{u"question"_s, u"b"_s}};
        QTest::newRow("holidays") << u"holidays"_s << QVariantMap{{u"content"_s, u"a"_s}}
                                  << QVariantMap{{u"content"_s, u"b"_s}};
        QTest::newRow("products") << u"products"_s
                                  << QVariantMap{{u"kind"_s, u"blind"_s}, {u"name"_s, u"이력 시험"_s}}
                                  << QVariantMap{{u"unit_price"_s, 1200}};
        QTest::newRow("orders") << u"orders"_s
                                << QVariantMap{{u"status"_s, u"received"_s},
                                               {u"items"_s, QVariantList{QVariantMap{{u"unit"_s, u"ea"_s},
                                                                                      {u"qty"_s, 1}}}}}
                                << QVariantMap{{u"memo"_s, u"수정"_s}};
        QTest::newRow("transactions") << u"transactions"_s
                                      << QVariantMap{{u"kind"_s, u"deposit"_s}, {u"amount"_s, 1000}}
                                      << QVariantMap{{u"amount"_s, 2000}};
    }

    void everyTableEveryWriter()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, row);
        QFETCH(QVariantMap, change);

        // through the API, as the signed-in administrator
        const Answer inserted = call([table, row]() -> QCoro::Task<QVariant> {
            // Inserted as the signed-in admin, and the stored id is handed back as the Answer
            // value.
            const QVariantMap stored = co_await SupabaseClient::instance().from(table).insertReturning(row);
            co_return stored.value(u"id"_s);
        });
        QVERIFY2(inserted.ok, qPrintable(inserted.message));
        const QString id = inserted.value.toString();
        const Answer updated = call([table, id, change]() -> QCoro::Task<QVariant> {
            const int touched = co_await SupabaseClient::instance().from(table).eq(u"id"_s, id).update(change);
            co_return touched;
        });
        // Exactly one row must be touched, or the expected log would not hold.
        QVERIFY2(updated.ok && updated.value.toInt() == 1, qPrintable(updated.message));
        // and by another writer (psql, no token)
        m_backend.sql(u"update public.%1 set created_at = created_at where id::text = :'v1'"_s.arg(table), {id});
        const Answer removed = call([table, id]() -> QCoro::Task<QVariant> {
            const int touched = co_await SupabaseClient::instance().from(table).eq(u"id"_s, id).remove();
            co_return touched;
        });
        QVERIFY2(removed.ok && removed.value.toInt() == 1, qPrintable(removed.message));

        const QString me = adminUuid();
        // Four entries in write order: the three API writes carry the admin, and the psql write
        // carries '-'.
        QCOMPARE(entries(table, id), u"insert:%1,update:%1,update:-,delete:%1"_s.arg(me));
        // the first entry holds the values at creation, the delete the last content
        const QString first = m_backend.sql(
            u"select new_row from public.change_log where table_name = :'v1' and row_id = :'v2' order by id limit 1"_s,
            {table, id});
        const QVariantMap created = QJsonDocument::fromJson(first.toUtf8()).toVariant().toMap();
        // List values are skipped; scalar values compare as strings, so amount 1000 is checked
        // against "1000".
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            if (it.value().typeId() != QMetaType::QVariantList)
                QCOMPARE(created.value(it.key()).toString(), it.value().toString());
        }
        const QString last = m_backend.sql(
            u"select old_row from public.change_log where table_name = :'v1' and row_id = :'v2'"
            " and action = 'delete'"_s,
            {table, id});
        const QVariantMap deleted = QJsonDocument::fromJson(last.toUtf8()).toVariant().toMap();
        // The delete's old_row holds the changed values, so both updates were in place when the
        // row went.
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            QCOMPARE(deleted.value(it.key()).toString(), it.value().toString());
    }

    void logCannotBeChangedThroughTheApi()
    {
        // The psql insert adds a log entry, and its id is the highest in the log.
        m_backend.sql(u"insert into public.holidays (content) values ('로그 시험')"_s);
        const QString logId = m_backend.sql(u"select max(id) from public.change_log"_s);
        // A fingerprint of the whole log: the row count plus an md5 of every row's JSON in id
        // order. Any change through the API would alter it.
        const QString before = m_backend.sql(u"select count(*) || '|' || md5(string_agg(to_jsonb(c)::text, ''"
                                             " order by id)) from public.change_log c"_s);

        const Answer inserted = call([]() -> QCoro::Task<QVariant> {
            const QVariantMap row{{u"table_name"_s, u"holidays"_s}, {u"row_id"_s, u"1"_s},
                                  {u"action"_s, u"insert"_s}};
            const QVariantMap stored = co_await SupabaseClient::instance().from(u"change_log"_s).insertReturning(row);
            co_return stored;
        });
        QVERIFY(!inserted.ok);
        const Answer updated = call([logId]() -> QCoro::Task<QVariant> {
            const QVariantMap change{{u"action"_s, u"delete"_s}};
            const int touched = co_await SupabaseClient::instance().from(u"change_log"_s).eq(u"id"_s, logId).update(change);
            co_return touched;
        });
        // An update counts as refused whether the API rejects it or it touches no rows.
        QVERIFY(!updated.ok || updated.value.toInt() == 0);
        const Answer removed = call([logId]() -> QCoro::Task<QVariant> {
            const int touched = co_await SupabaseClient::instance().from(u"change_log"_s).eq(u"id"_s, logId).remove();
            co_return touched;
        });
        QVERIFY(!removed.ok || removed.value.toInt() == 0);
        QCOMPARE(m_backend.sql(u"select count(*) || '|' || md5(string_agg(to_jsonb(c)::text, ''"
                               " order by id)) from public.change_log c"_s),
                 before);
        // but the signed-in program reads it
        const Answer read = call([logId]() -> QCoro::Task<QVariant> {
            const std::optional<QVariantMap> row =
                co_await SupabaseClient::instance().from(u"change_log"_s).eq(u"id"_s, logId).maybeSingle();
            co_return row ? row->value(u"action"_s) : QVariant();
        });
        QVERIFY2(read.ok, qPrintable(read.message));
        QCOMPARE(read.value.toString(), u"insert"_s);
        // Removes the test row; this delete is itself logged.
        m_backend.sql(u"delete from public.holidays where content = '로그 시험'"_s);
    }

    void restoreFromTheTrash()
    {
        const QString id = m_backend.sql(
            u"insert into public.products (kind, category, name, code, unit_price) values"
            " ('blind', 'wood', '복원 시험 우드', 'RS-1', 45000) returning id"_s);
        // A snapshot of the whole row as jsonb, to compare with the restored row.
        const QString stored = m_backend.sql(u"select to_jsonb(p) from public.products p where id = :'v1'::bigint"_s, {id});
        m_backend.sql(u"delete from public.products where id = :'v1'::bigint"_s, {id});
        // Deleting puts a trash entry keyed by the log id of the delete.
        const QString logId = m_backend.sql(
            u"select log_id from public.trash where table_name = 'products' and row_id = :'v1'"_s, {id});
        QVERIFY(!logId.isEmpty());

        // a product of the same name is there again: refused, naming the unique index
        const QString other = m_backend.sql(
            u"insert into public.products (kind, category, name) values ('blind', 'wood', '복원 시험 우드') returning id"_s);
        auto restore = [logId]() -> QCoro::Task<QVariant> {
            const QJsonObject args{{u"p_log_id"_s, logId.toLongLong()}};
            const QString function = u"restore_deleted"_s;
            const QJsonValue value = co_await SupabaseClient::instance().rpc(function, args);
            co_return value.toVariant();
        };
        const Answer refused = call(restore);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.code, u"23505"_s);
        QVERIFY2(refused.message.contains(u"products_name_key"_s), qPrintable(refused.message));
        // A refused restore leaves the original id absent.
        QCOMPARE(m_backend.sql(u"select count(*) from public.products where id = :'v1'::bigint"_s, {id}), u"0"_s);

        // once it is gone, the row comes back with its id and content, and the restore is logged
        m_backend.sql(u"delete from public.products where id = :'v1'::bigint"_s, {other});
        const Answer restored = call(restore);
        QVERIFY2(restored.ok, qPrintable(restored.message));
        // The restored row's jsonb, id included, matches the snapshot exactly.
        QCOMPARE(m_backend.sql(u"select to_jsonb(p) from public.products p where id = :'v1'::bigint"_s, {id}), stored);
        // The latest log entry for the row is an insert by the admin who called restore_deleted.
        QCOMPARE(m_backend.sql(u"select action || ':' || coalesce(actor::text, '-') from public.change_log"
                               " where table_name = 'products' and row_id = :'v1' order by id desc limit 1"_s,
                               {id}),
                 u"insert:"_s + adminUuid());
        // The trash entry is used up by the restore.
        QCOMPARE(m_backend.sql(u"select count(*) from public.trash where log_id = :'v1'::bigint"_s, {logId}), u"0"_s);

        // and it cannot be restored twice
        const Answer again = call(restore);
        QVERIFY(!again.ok);
        // A second restore of the same log id fails with restore_not_in_trash.
        QVERIFY2(again.message.contains(u"restore_not_in_trash"_s), qPrintable(again.message));
        m_backend.sql(u"delete from public.products where id = :'v1'::bigint"_s, {id});
    }

    void restoredOrderKeepsItsNumber()
    {
        // order_no is not given in the insert; the database assigns it, and the test checks that a
        // restore keeps that number.
        const QString id = m_backend.sql(
            u"insert into public.orders (status, items) values ('received', '[{\"unit\": \"ea\", \"qty\": 1}]')"
            " returning id"_s);
        const QString number = m_backend.sql(u"select order_no from public.orders where id = :'v1'::bigint"_s, {id});
        m_backend.sql(u"delete from public.orders where id = :'v1'::bigint"_s, {id});
        const QString logId = m_backend.sql(
            u"select log_id from public.trash where table_name = 'orders' and row_id = :'v1'"_s, {id});
        const Answer restored = call([logId]() -> QCoro::Task<QVariant> {
            const QJsonObject args{{u"p_log_id"_s, logId.toLongLong()}};
            const QString function = u"restore_deleted"_s;
            const QJsonValue value = co_await SupabaseClient::instance().rpc(function, args);
            co_return value.toVariant();
        });
        QVERIFY2(restored.ok, qPrintable(restored.message));
        // The restored order carries the number it had before the delete.
        QCOMPARE(m_backend.sql(u"select order_no from public.orders where id = :'v1'::bigint"_s, {id}), number);
        m_backend.sql(u"delete from public.orders where id = :'v1'::bigint"_s, {id});
    }
};

QTEST_MAIN(ChangeLogTest)
#include "tst_change_log.moc"
