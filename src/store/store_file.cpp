/*
 * Adapts platform::File to Qt paths and turns each returned error_code into a StoreError carrying
 * the path and the system's message. open records m_path only after it succeeds, so later messages
 * and isAtPath refer to the path actually opened.
 */
#include "store/store_file.h"

#include "store/store_error.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {
std::string nativePath(const QString &path)
{
    // QFile::encodeName converts the QString into the 8-bit filename form that the platform layer
    // receives as a std::string.
    return QFile::encodeName(path).toStdString();
}
} // namespace

QString systemErrorText(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message());
}

std::error_code replaceFile(const QString &from, const QString &to)
{
    return platform::replaceFile(nativePath(from), nativePath(to));
}

void StoreFile::open(const QString &path, platform::OpenMode mode, const QString &what)
{
    // On failure, m_path keeps whatever it held before.
    if (const std::error_code error = m_file.open(nativePath(path), mode))
        throw StoreError(u"Could not open %1 %2: %3"_s.arg(what, path, systemErrorText(error)));
    m_path = path;
}

qint64 StoreFile::size() const
{
    std::int64_t size = 0;
    if (const std::error_code error = m_file.size(size))
        throw StoreError(u"Could not read the size of %1: %2"_s.arg(m_path, systemErrorText(error)));
    return size;
}

qint64 StoreFile::readAt(qint64 pos, char *data, qint64 n) const
{
    std::int64_t done = 0;
    if (const std::error_code error = m_file.readAt(pos, data, n, done))
        throw StoreError(u"Could not read %1: %2"_s.arg(m_path, systemErrorText(error)));
    return done;
}

void StoreFile::writeAt(qint64 pos, const char *data, qint64 n) const
{
    if (const std::error_code error = m_file.writeAt(pos, data, n))
        throw StoreError(u"Could not write to %1: %2"_s.arg(m_path, systemErrorText(error)));
}

// A lock held elsewhere returns false; only a real failure throws.
bool StoreFile::tryLock() const
{
    bool taken = false;
    if (const std::error_code error = m_file.tryLock(taken))
        throw StoreError(u"Could not lock %1: %2"_s.arg(m_path, systemErrorText(error)));
    return taken;
}

bool StoreFile::isAtPath() const
{
    // Re-resolves the stored path on each call and compares it with the open file.
    return m_file.isAt(nativePath(m_path));
}
