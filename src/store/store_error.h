#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the local store (opening, decoding, writing, closing) is reported as this.
class StoreError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        // A frame that passed its checksum does not decode: a newer program's writing, or damage.
        UnreadableFrame,
    };

    explicit StoreError(const QString &message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_kind(kind)
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
