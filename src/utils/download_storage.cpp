#include "utils/download_storage.h"

#include "utils/storage_path.h"

#include "backend/supabase_client.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <QCoroNetworkReply>
#include <QCoroSignal>

#include <memory>

#ifdef Q_OS_MACOS
#include <sys/xattr.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QNetworkAccessManager &downloadNetwork()
{
    // Never destroyed: a network manager torn down after the application object is unsafe.
    static auto *network = new QNetworkAccessManager;
    return *network;
}

// File systems count a name in bytes; 255 is the common limit.
constexpr qsizetype maxNameBytes = 255;

// Marks that change how a name reads without showing: direction overrides and isolates
// ("exe.pdf" shown for "fdp.exe") and zero-width characters.
bool isInvisibleMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x200b && u <= 0x200f) || (u >= 0x202a && u <= 0x202e) || (u >= 0x2060 && u <= 0x2069)
        || u == 0x061c || u == 0xfeff;
}

bool isReservedOnWindows(const QString &name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList reserved = [] {
        QStringList names{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
        for (int i = 1; i <= 9; ++i)
            names << u"COM"_s + QString::number(i) << u"LPT"_s + QString::number(i);
        return names;
    }();
    return reserved.contains(stem);
}

// The longest start of `text` that fits in `bytes` of UTF-8, never cutting a character.
QString utf8Prefix(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char32_t code = QStringView(text).mid(end).toUcs4().value(0);
        const qsizetype units = code > 0xffff ? 2 : 1;
        const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (used + size > bytes)
            break;
        used += size;
        end += units;
    }
    return text.left(end);
}

const QString downloadFolderPrefix = u"solmaru-"_s;

// The platform's "downloaded from elsewhere" mark, so the system warns before running it.
void markAsDownloaded(const QString &path)
{
#ifdef Q_OS_MACOS
    const QByteArray value = "0081;" + QByteArray::number(QDateTime::currentSecsSinceEpoch(), 16) + ";solmaru;";
    setxattr(QFile::encodeName(path).constData(), "com.apple.quarantine", value.constData(), value.size(), 0, 0);
#else
    Q_UNUSED(path);
#endif
}

// A web page in place of a file that is not one: a proxy's or a captive portal's sign-in page.
bool isStandInPage(const QNetworkReply *reply, const QString &target)
{
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    const QString suffix = QFileInfo(target).suffix().toLower();
    return type.startsWith(u"text/html"_s) && suffix != u"html"_s && suffix != u"htm"_s;
}

} // namespace

QString sanitizedFileName(const QString &name)
{
    const QString base = localBaseName(name);
    QString clean;
    clean.reserve(base.size());
    for (QChar c : base) {
        if (isInvisibleMark(c))
            continue;
        const bool refused = c.unicode() < 0x20 || c.unicode() == 0x7f
            || QStringView(u"/\\:*?\"<>|").contains(c);
        clean += refused ? u'_' : c;
    }
    clean = clean.trimmed();
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    if (isReservedOnWindows(clean))
        clean.prepend(u'_');
    const QString ext = storageExtension(clean);
    if (clean.toUtf8().size() > maxNameBytes)
        clean = utf8Prefix(clean.left(clean.size() - ext.size()), maxNameBytes - ext.size()) + ext;
    return clean.isEmpty() ? u"첨부파일"_s : clean;
}

QCoro::Task<QString> downloadStorage(QString url, QString name,
                                     std::function<void(qint64, qint64)> progress)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QTemporaryDir folder(QDir(base).filePath(downloadFolderPrefix + u"XXXXXX"_s));
    if (!folder.isValid())
        co_return QString();
    const QString target = QDir(folder.path()).filePath(sanitizedFileName(name));
    auto file = std::make_shared<QFile>(target);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return QString();

    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A download may take long, but not long without a byte: twice the backend's limit (60 s).
    request.setTransferTimeout(int(2 * SupabaseClient::instance().timeout().count()));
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
        && status < 300 && !isStandInPage(reply, target) && file->flush();
    file->close();
    if (!ok)
        co_return QString();
    markAsDownloaded(target);
    // The folder stays for the program that opens the file.
    folder.setAutoRemove(false);
    co_return target;
}

void removeStaleDownloadFolders(const QString &base, const QDateTime &now)
{
    const QDir dir(base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : base);
    static const QRegularExpression ours(u"^"_s + downloadFolderPrefix + u"[A-Za-z0-9]{6}$"_s);
    const QFileInfoList folders = dir.entryInfoList({downloadFolderPrefix + u"*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : folders) {
        if (!info.isSymLink() && ours.match(info.fileName()).hasMatch() && info.lastModified().addDays(1) < now)
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}
