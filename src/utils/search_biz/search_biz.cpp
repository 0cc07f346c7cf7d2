/*
 * Looks up a business registration number at an external service and turns its JSON answer into a
 * SearchBizResult. searchBiz checks the length and builds a form POST from EnvConfig values. It
 * sends the POST on a shared network manager, with a timer that aborts it after the backend
 * client's timeout. parseSearchBizAnswer checks the envelope, requires each field to be a text or
 * absent, rejects an answer about another number or a state without "계속", and trims the fields.
 * Any exception or transport failure becomes a failure with the empty error.
 */
#include "utils/search_biz/search_biz.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "utils/digits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <QCoroNetworkReply>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// success stays false and data empty; error is the empty text unless given.
SearchBizResult failure(const QString &error = {})
{
    SearchBizResult result;
    result.error = error;
    return result;
}

// A text of the answer: missing or null reads as empty; another kind of value is a failure.
std::optional<QString> textOf(const QJsonObject &data, const QString &key)
{
    // An absent field becomes the empty text, but a number or object in its place fails the whole
    // answer.
    const QJsonValue value = data.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QNetworkAccessManager &network()
{
    // The manager is a child of the SupabaseClient instance and dies with it; the QPointer then
    // reads null, and the next call makes a new one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(&SupabaseClient::instance());
    return *manager;
}

struct DeleteLater
{
    // Deletes through the event loop, so the reply is not destroyed while it is still emitting
    // signals.
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

SearchBizResult parseSearchBizAnswer(const QByteArray &body, const QString &bizNo)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A body that is not JSON, or not an object, is a failure with the empty error.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure();
    const QJsonObject answer = document.object();
    const QJsonValue api = answer.value(u"api"_s);
    // api.success must be the boolean true; the text "true" or the number 1 do not count.
    if (!api.isObject() || api.toObject().value(u"success"_s) != QJsonValue(true))
        return failure();
    const QJsonValue dataValue = answer.value(u"data"_s);
    if (!dataValue.isObject())
        return failure();
    const QJsonObject data = dataValue.toObject();
    const QJsonValue code = data.value(u"success"_s);
    // A numeric data.success of 0 or 3 fails; any other number, or a value of another kind, goes
    // on.
    if (code.isDouble() && (code.toDouble() == 0 || code.toDouble() == 3))
        return failure();

    const std::optional<QString> state = textOf(data, u"사업자상태"_s);
    const std::optional<QString> name = textOf(data, u"회사명"_s);
    const std::optional<QString> number = textOf(data, u"사업자등록번호"_s);
    const std::optional<QString> rep = textOf(data, u"대표명"_s);
    const std::optional<QString> uptae = textOf(data, u"업태"_s);
    const std::optional<QString> jongmok = textOf(data, u"종목"_s);
    const std::optional<QString> upjong = textOf(data, u"업종"_s);
    const std::optional<QString> road = textOf(data, u"도로명주소"_s);
    const std::optional<QString> postCode = textOf(data, u"우편번호"_s);
    // A single field of the wrong kind fails the whole answer.
    if (!state || !name || !number || !rep || !uptae || !jongmok || !upjong || !road || !postCode)
        return failure();

    // Only digits are compared, so "123-45-67890" matches bizNo "1234567890", and a bizNo holding
    // anything but digits never matches.
    const QString digits = digitsOnly(*number);
    // An answer about another business would fill the form with a number nobody checked.
    if (digits != bizNo)
        return failure();
    const QString roadAddress = road->trimmed();
    // An empty road address falls back to the postal code.
    const QString address = roadAddress.isEmpty() ? postCode->trimmed() : roadAddress;
    // Checked after the number, so "banned" always concerns the business that was asked about.
    if (!state->trimmed().contains(u"계속"_s))
        return failure(u"banned"_s);

    SearchBizResult result;
    result.success = true;
    result.data = {
        {u"no"_s, digits},
        {u"name"_s, name->trimmed()},
        {u"rep"_s, rep->trimmed()},
        {u"uptae"_s, uptae->trimmed()},
        {u"jongmok"_s, jongmok->trimmed()},
        {u"upjong"_s, upjong->trimmed()},
        {u"address"_s, address},
    };
    return result;
}

QCoro::Task<SearchBizResult> searchBiz(QString bizNo)
{
    // Only the length is checked here; non-digit characters reach the service but then fail the
    // number comparison.
    if (bizNo.size() != 10)
        co_return failure(u"invalid"_s);
    try {
        const EnvConfig &config = EnvConfig::instance();
        const QUrl url(config.value(u"APICK_API_URL"_s) + u"/rest/biz_detail"_s);
        // An unset APICK_API_URL leaves "/rest/biz_detail", which has no scheme, so it fails
        // before any request.
        if (!url.isValid() || url.scheme().isEmpty())
            co_return failure();
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        request.setRawHeader("CL_AUTH_KEY", config.value(u"APICK_API_KEY"_s).toUtf8());
        QUrlQuery form;
        form.addQueryItem(u"biz_no"_s, bizNo);
        const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();

        QNetworkReply *reply = network().post(request, body);
        // The owner hands the reply to deleteLater on every exit, including through an exception.
        const std::unique_ptr<QNetworkReply, DeleteLater> owner(reply);
        // The same limit as every backend call: a silent service must not keep the overlay up.
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
        timer->start(SupabaseClient::instance().timeout());
        co_await reply;
        // A single-shot timer is inactive once it has fired, which means it aborted the reply.
        if (!timer->isActive())
            co_return failure();
        timer->stop();
        // Error statuses still carry the service's JSON; no status at all means no answer.
        if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            co_return failure();
        // Below the proxy errors are the transport's: an answer cut off before its announced end.
        if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ProxyConnectionRefusedError)
            co_return failure();
        const QByteArray answer = reply->readAll();
        // The body is parsed whatever the status, and the JSON envelope decides.
        co_return parseSearchBizAnswer(answer, bizNo);
    } catch (...) {
    }
    // Reached only after an exception was caught, and reported with the empty error.
    co_return failure();
}
