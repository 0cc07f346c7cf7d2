#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised by every backend call that fails: a non-2xx answer, a network fault, a time-out or an
// answer that cannot be read. status() is the HTTP status, or 0 when no usable answer arrived.
class BackendError : public std::exception
{
public:
    BackendError(int status, const QString &message, const QString &code = {});

    int status() const { return m_status; }
    // No answer, or a proxy's 502/503/504 in front of the backend: a write may have happened.
    bool mayHaveWritten() const { return m_status == 0 || (m_status >= 502 && m_status <= 504); }
    QString message() const { return m_message; }
    QString code() const { return m_code; }
    const char *what() const noexcept override;

private:
    int m_status = 0;
    QString m_message;
    QString m_code;
    QByteArray m_what;
};
