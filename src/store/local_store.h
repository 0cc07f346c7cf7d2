#pragma once

#include "store/box.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The process-wide set of open boxes, all in one folder.
class LocalStore
{
public:
    static LocalStore &instance();

    // $SOLMARU_DATA_DIR when set, else the per-user application data folder.
    static QString defaultDirectory();

    QString directory() const;
    // Applies to boxes opened afterwards.
    void setDirectory(const QString &directory);

    // Opens the box, or returns it unchanged if it is already open. Throws StoreError.
    Box *openBox(const QString &name, const std::optional<QByteArray> &aesKey = std::nullopt);
    // The open box of that name, or nullptr.
    Box *box(const QString &name) const;
    void closeAll();

private:
    LocalStore() = default;

    mutable std::mutex m_mutex;
    QString m_directory;
    std::map<QString, std::unique_ptr<Box>> m_boxes;
};
