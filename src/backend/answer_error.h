#pragma once

#include "backend/backend_error.h"

#include <QByteArray>

// The error of a non-2xx answer: Storage puts the real status into the body ("statusCode":
// "409"), PostgREST gives code and message.
BackendError backendErrorFromAnswer(int httpStatus, const QByteArray &body);
