/*
 * Stores the error's fields and a UTF-8 copy of the message for what() to point into.
 */
#include "backend/backend_error.h"

BackendError::BackendError(int status, const QString &message, const QString &code)
    : m_status(status)
    , m_message(message)
    , m_code(code)
    , m_what(message.toUtf8())
{
}

const char *BackendError::what() const noexcept
{
    return m_what.constData();
}
