// A process killed with SIGKILL in the middle of a stream of writes: on reopening, every write
// that had returned is there and nothing older is lost.
#include "frame_builder.h"
#include "put_stream_ops.h"

#include "store/box.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 100; // per row: 200 kill points in all
constexpr int kSteps = 800;

// Steps the child reported as returned: 0, 1, ... in order, each on a complete line.
int returnedSteps(const QByteArray &output, QString *fault)
{
    const QList<QByteArray> lines = output.split('\n');
    // The last piece is empty or a line the kill cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).toInt() != i) {
            *fault = u"line %1 reads \"%2\""_s.arg(i).arg(QString::fromLatin1(lines.at(i)));
            return -1;
        }
    }
    return int(lines.size() - 1);
}

} // namespace

class TestBoxKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnedWritesSurviveSigkill_data();
    void returnedWritesSurviveSigkill();
};

void TestBoxKill::returnedWritesSurviveSigkill_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

void TestBoxKill::returnedWritesSurviveSigkill()
{
    QFETCH(bool, encrypted);
    const std::optional<QByteArray> aesKey = encrypted ? std::optional(testKey()) : std::nullopt;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int killedMidStream = 0;
    for (int run = 0; run < kRuns; ++run) {
        emptyFolder(dir.path());
        {
            // Content from before the stream, which it never touches.
            auto box = Box::open(dir.path(), u"b"_s, aesKey);
            box->put(u"old"_s, u"before the stream"_s);
            box->close();
        }
        QStringList arguments{dir.path(), u"b"_s, QString::number(kSteps)};
        if (aesKey)
            arguments << QString::fromLatin1(aesKey->toHex());
        QProcess child;
        child.start(QStringLiteral(PUT_STREAM_PATH), arguments);
        QVERIFY(child.waitForStarted());
        // Even runs wait for a number of returned writes, odd ones for the first and then a short
        // while; either way the child runs on a little before the kill lands.
        QByteArray output;
        const int target = run % 2 == 0 ? run * 7 % kSteps : 1;
        while (output.count('\n') < target && child.state() == QProcess::Running
               && child.waitForReadyRead(10000))
            output += child.readAllStandardOutput();
        if (run % 2 == 1)
            QThread::usleep((run * 37 % 100) * 20);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        output += child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() == 0,
                 child.readAllStandardError().constData());

        QString fault;
        const int returned = returnedSteps(output, &fault);
        QVERIFY2(returned >= 0, qPrintable(fault));
        if (child.exitStatus() == QProcess::CrashExit)
            ++killedMidStream;

        // The step after the last reported one may have landed, wholly or in part.
        const QMap<QString, QVariant> mustHave = PutStream::expectedAfter(returned);
        const QMap<QString, QVariant> mayHave =
            PutStream::expectedAfter(qMin(returned + 1, kSteps));
        auto box = Box::open(dir.path(), u"b"_s, aesKey);
        QCOMPARE(box->get(u"old"_s).toString(), u"before the stream"_s);
        QStringList keys = box->keys();
        keys.removeOne(u"old"_s);
        QStringList expectedKeys = mustHave.keys() + mayHave.keys();
        for (const QString &key : keys)
            QVERIFY2(expectedKeys.contains(key),
                     qPrintable(u"run %1: stray key %2"_s.arg(run).arg(key)));
        for (const QString &key : expectedKeys) {
            const QVariant found = box->get(key);
            QVERIFY2(
                found == mustHave.value(key) || found == mayHave.value(key),
                qPrintable(u"run %1, %2 steps returned: %3 holds %4"_s.arg(run).arg(returned).arg(
                    key, found.toList().value(1).toString())));
        }
        box->close();
    }
    // The kills have to land inside the stream for the test to mean anything.
    QVERIFY2(killedMidStream > kRuns * 9 / 10, qPrintable(QString::number(killedMidStream)));
}

QTEST_GUILESS_MAIN(TestBoxKill)
#include "tst_box_kill.moc"
