/*
 * Builds and checks bucket object paths for notice attachments. Of a local file only its last path
 * segment's plain extension reaches the object name, which joins a second-precision stamp, an
 * index and a secret. Stored paths are tested against the two notice folders and a narrow
 * character set. The secret comes from a process-wide source that can be replaced, and otherwise
 * from the system random generator.
 */
#include "utils/storage_path.h"

#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiAlnum(QChar c)
{
    // ASCII ranges only: a Hangul letter or a full-width digit is not accepted here, unlike
    // QChar::isLetterOrNumber.
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

std::function<QString()> &secretSource()
{
    // Empty until a source is set; a function-local static, so it exists on first use whatever the
    // order of static start-up.
    static std::function<QString()> source;
    return source;
}

} // namespace

QString storageExtension(const QString &baseName)
{
    // For "report.v2.pdf" the last dot is at 9, so ext is "pdf" and the answer is ".pdf"; the
    // earlier dot is ignored.
    const qsizetype dot = baseName.lastIndexOf(u'.');
    // A leading dot marks a hidden file, not an extension.
    if (dot <= 0)
        return {};
    const QStringView ext = QStringView(baseName).mid(dot + 1);
    if (ext.isEmpty() || ext.size() > 10)
        return {};
    for (QChar c : ext) {
        if (!isAsciiAlnum(c))
            return {};
    }
    return u'.' + ext.toString();
}

QString localBaseName(const QString &filePath)
{
    // lastIndexOf gives -1 when neither separator occurs, so mid(0) keeps the whole string as the
    // base name.
    const qsizetype slash = std::max(filePath.lastIndexOf(u'/'), filePath.lastIndexOf(u'\\'));
    return filePath.mid(slash + 1);
}

QString storageObjectPath(const QString &folder, const QDateTime &stamp, int index,
                          const QString &baseName, const QString &secret)
{
    return folder + u'/' + stamp.toString(u"yyyyMMddHHmmss"_s) + u'_' + QString::number(index) + u'_'
        + secret + storageExtension(baseName);
}

QString objectNameSecret()
{
    if (secretSource())
        return secretSource()();
    // Padded with zeros to width 16 in base 16, so a value such as 0xabc gives "0000000000000abc"
    // and every secret has the same length.
    return u"%1"_s.arg(qulonglong(QRandomGenerator::system()->generate64()), 16, 16, QChar(u'0'));
}

void setObjectNameSecretSource(std::function<QString()> source)
{
    secretSource() = std::move(source);
}

bool isNoticeStoragePath(const QString &path)
{
    const bool inFolder = path.startsWith(noticeImageFolder + u'/')
        || path.startsWith(noticeFileFolder + u'/');
    if (!inFolder)
        return false;
    // The prefix test covers only the start; every segment is checked here, so "notices/imgs/../x"
    // or a doubled slash fails.
    const QStringList segments = path.split(u'/');
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == "."_L1 || segment == ".."_L1)
            return false;
        for (QChar c : segment) {
            if (!isAsciiAlnum(c) && c != u'_' && c != u'.' && c != u'-')
                return false;
        }
    }
    return true;
}

bool isNoticeImagePath(const QString &path)
{
    // The folder is tested again because isNoticeStoragePath also accepts the file folder.
    return path.startsWith(noticeImageFolder + u'/') && isNoticeStoragePath(path);
}
