#include "utils/download_storage.h"

#include "utils/storage_path.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QCoroNetworkReply>
#include <QCoroSignal>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QNetworkAccessManager &downloadNetwork()
{
    // Never destroyed: a network manager torn down after the application object is unsafe.
    static auto *network = new QNetworkAccessManager;
    return *network;
}

} // namespace

QString sanitizedFileName(const QString &name)
{
    QString base = localBaseName(name);
    QString clean;
    clean.reserve(base.size());
    for (QChar c : std::as_const(base)) {
        const bool refused = c.unicode() < 0x20 || c.unicode() == 0x7f
            || QStringView(u"/\\:*?\"<>|").contains(c);
        clean += refused ? u'_' : c;
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    if (clean.size() > 150) {
        const QString ext = storageExtension(clean);
        clean = clean.left(150 - ext.size()) + ext;
    }
    return clean.isEmpty() ? u"첨부파일"_s : clean;
}

QCoro::Task<QString> downloadStorage(QString url, QString name,
                                     std::function<void(qint64, qint64)> progress)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryDir folder(QDir(base).filePath(u"solmaru-XXXXXX"_s));
    if (!folder.isValid())
        co_return QString();
    const QString target = QDir(folder.path()).filePath(sanitizedFileName(name));
    auto file = std::make_shared<QFile>(target);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return QString();

    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply *reply = downloadNetwork().get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    bool writeFailed = false;
    // Written as it arrives, never held whole in memory.
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, file, &writeFailed] {
        const QByteArray chunk = reply->readAll();
        if (file->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    });
    if (progress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
    co_await reply;
    const QByteArray rest = reply->readAll();
    if (!rest.isEmpty() && file->write(rest) != rest.size())
        writeFailed = true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !writeFailed && reply->error() == QNetworkReply::NoError && status >= 200
        && status < 300 && file->flush();
    file->close();
    if (!ok)
        co_return QString();
    // The folder stays for the program that opens the file.
    folder.setAutoRemove(false);
    co_return target;
}
