/*
 * Turns a failed backend reply into a BackendError. When the JSON body is an object, its
 * statusCode can replace the HTTP status and it supplies message and code, with "error" filling
 * whichever of the two is empty. Otherwise the first 200 bytes of the body, with whitespace
 * collapsed, or "HTTP status N" become the message.
 */
#include "backend/answer_error.h"

#include "backend/json_values.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

int statusFromBody(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const int status = value.toString().toInt(&ok);
        // A statusCode such as "abc" gives 0, and the caller keeps the HTTP status for any value
        // that is not positive.
        return ok ? status : 0;
    }
    if (value.isDouble())
        return value.toInt();
    return 0;
}

} // namespace

BackendError backendErrorFromAnswer(int httpStatus, const QByteArray &body)
{
    int status = httpStatus;
    QString message;
    QString code;
    if (const auto parsed = parseJsonText(body); parsed && parsed->isObject()) {
        const QJsonObject object = parsed->toObject();
        if (const int bodyStatus = statusFromBody(object.value("statusCode"_L1)); bodyStatus > 0)
            status = bodyStatus;
        message = object.value("message"_L1).toString();
        code = object.value("code"_L1).toString();
        const QString error = object.value("error"_L1).toString();
        if (code.isEmpty())
            code = error;
        if (message.isEmpty())
            message = error;
    }
    if (message.isEmpty()) {
        const QString text = QString::fromUtf8(body.left(200)).simplified();
        message = text.isEmpty() ? u"HTTP status %1"_s.arg(httpStatus) : text;
    }
    return BackendError(status, message, code);
}
