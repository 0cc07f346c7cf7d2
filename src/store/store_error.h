#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the local store (opening, decoding, writing, closing) is reported as this.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};
