#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariantMap>

// The answer of one business-registration lookup.
struct SearchBizResult
{
    bool success = false;
    // On success: no, name, rep, uptae, jongmok, upjong, address (texts).
    QVariantMap data;
    // On failure: "invalid" (not ten characters), "banned" (not in continuous operation) or
    // the empty text (anything else).
    QString error;
};

// Looks a ten-digit business number up at APICK_API_URL + "/rest/biz_detail" (form field
// biz_no, header CL_AUTH_KEY = APICK_API_KEY). Never throws; an answer that does not come
// within the backend client's time limit is a failure.
QCoro::Task<SearchBizResult> searchBiz(QString bizNo);

// Reads the service's answer to a lookup of bizNo. The HTTP status is not looked at; an answer
// about another number than the one asked is not trusted.
SearchBizResult parseSearchBizAnswer(const QByteArray &body, const QString &bizNo);
