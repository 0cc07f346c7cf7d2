#include "screens/board/notice/controller/board_notice_attachments.h"
#include "screens/board/notice/notice.h"

#include "backend/supabase_client.h"
#include "kit/state/loaded_write.h"

#include "fake_http_server.h"

#include <QTest>

#include <QCoroTask>

#include <chrono>
#include <exception>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The conditional write of a loaded notice as the record controller sends it; its failure, if
// any, into `failure`.
QCoro::Task<void> writeLoaded(bool isDelete, QVariantMap stored, std::exception_ptr *failure)
{
    try {
        const TableQuery query = SupabaseClient::instance().from(Notice::table()).eq(u"id"_s, stored.value(u"id"_s));
        if (isDelete) {
            const QueryOutcome outcome = co_await removeLoaded(query, stored);
            Q_UNUSED(outcome);
        } else {
            const QVariantMap row{{Notice::titleKey(), u"제목"_s}};
            const LoadedUpdate update = co_await updateLoadedRow(query, stored, row);
            Q_UNUSED(update);
        }
    } catch (...) {
        *failure = std::current_exception();
    }
}

} // namespace

// How a failed write of a notice row is judged: only an answer from the backend itself means the
// row was surely not written, so this save's uploads may be removed.
class NoticeRowWriteTest : public QObject
{
    Q_OBJECT

private:
    FakeHttpServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        SupabaseClient::instance().initialize(m_server.url() + u'/', u"anon-key"_s);
        SupabaseClient::instance().setTimeout(10s);
    }

    void failedWrite_data()
    {
        QTest::addColumn<bool>("isDelete");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("notWritten");
        for (const bool isDelete : {false, true}) {
            const char *kind = isDelete ? "delete" : "update";
            QTest::addRow("%s refused (400)", kind) << isDelete << 400 << true;
            QTest::addRow("%s failed in the backend (500)", kind) << isDelete << 500 << true;
            // A proxy in front of the backend: the write may have happened behind it.
            QTest::addRow("%s, bad gateway (502)", kind) << isDelete << 502 << false;
            QTest::addRow("%s, unavailable (503)", kind) << isDelete << 503 << false;
            QTest::addRow("%s, gateway time-out (504)", kind) << isDelete << 504 << false;
        }
    }

    void failedWrite()
    {
        QFETCH(bool, isDelete);
        QFETCH(int, status);
        QFETCH(bool, notWritten);
        m_server.enqueue({status, R"({"message":"x"})"});
        const QVariantMap stored{{u"id"_s, 7}, {u"updated_at"_s, u"2026-01-02T03:04:05.123456+00:00"_s}};
        std::exception_ptr error;
        QCoro::waitFor(writeLoaded(isDelete, stored, &error));
        QVERIFY(error);
        QCOMPARE(surelyNotWritten(error), notWritten);
        // The write was conditional on the stamp the form loaded.
        const QByteArray target = m_server.requests().last().target;
        QVERIFY2(target.contains("updated_at=eq.2026-01-02T03%3A04%3A05.123456%2B00%3A00"), target.constData());
    }
};

QTEST_MAIN(NoticeRowWriteTest)
#include "tst_notice_row_write.moc"
