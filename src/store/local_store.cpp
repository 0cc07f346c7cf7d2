/*
 * Keeps one Box per lowercased name, opened from the configured folder or the default one, all
 * behind a single mutex.
 */
#include "store/local_store.h"

#include "store/store_error.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

LocalStore &LocalStore::instance()
{
    // As a function-local static, it is created on the first call and initialized only once, even
    // across threads.
    static LocalStore store;
    return store;
}

QString LocalStore::defaultDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("SOLMARU_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString LocalStore::directory() const
{
    std::lock_guard guard(m_mutex);
    // An empty setting means the default, which is resolved anew on each call.
    return m_directory.isEmpty() ? defaultDirectory() : m_directory;
}

void LocalStore::setDirectory(const QString &directory)
{
    std::lock_guard guard(m_mutex);
    m_directory = directory;
}

Box *LocalStore::openBox(const QString &name, const std::optional<QByteArray> &aesKey)
{
    std::lock_guard guard(m_mutex);
    // Names are lowercased, so names that differ only in case share one box.
    const QString key = name.toLower();
    auto it = m_boxes.find(key);
    if (it != m_boxes.end() && it->second->isOpen())
        return it->second.get();
    // If this throws, the map is left untouched; a closed box under that name is replaced only
    // after a successful open.
    auto opened = Box::open(m_directory.isEmpty() ? defaultDirectory() : m_directory, key, aesKey);
    Box *result = opened.get();
    m_boxes[key] = std::move(opened);
    return result;
}

Box *LocalStore::box(const QString &name) const
{
    std::lock_guard guard(m_mutex);
    const auto it = m_boxes.find(name.toLower());
    return it != m_boxes.end() && it->second->isOpen() ? it->second.get() : nullptr;
}

void LocalStore::closeAll()
{
    std::lock_guard guard(m_mutex);
    for (auto &[name, box] : m_boxes) {
        if (box->isOpen())
            box->close();
    }
    m_boxes.clear();
}
