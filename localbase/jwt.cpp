/*
 * Signs and checks HS256 tokens whose three parts are base64url text joined by dots. signToken
 * encodes a fixed header and the claims, then appends the HMAC-SHA256 of those two encoded parts.
 * verifyToken runs its checks in a fixed order: shape, decoding, JSON objects, algorithm,
 * signature, dates, then role. The first failure decides the status. Only a Valid result carries
 * the role and the claims.
 */
#include "jwt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace localbase {

namespace {

// Uses the URL-safe alphabet with no '=' padding, for both encoding and decoding.
constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::string hmacSha256(const std::string &data, const std::string &key)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char *>(data.data()), data.size(), out, &len);
    return std::string(reinterpret_cast<const char *>(out), len);
}

std::string b64(const std::string &raw)
{
    return QByteArray::fromRawData(raw.data(), static_cast<qsizetype>(raw.size()))
        .toBase64(kB64)
        .toStdString();
}

bool unb64(const std::string &text, QByteArray &out)
{
    // With the abort flag, any character outside the alphabet fails the whole part instead of
    // being skipped.
    auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                            kB64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return false;
    out = r.decoded;
    return true;
}

// A numeric date claim; absent claims pass, non-numeric ones make the token malformed.
bool numericClaim(const QJsonObject &o, const char *name, std::optional<std::int64_t> &out)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble())
        return false;
    out = static_cast<std::int64_t>(v.toDouble());
    return true;
}

} // namespace

bool constantTimeEquals(const std::string &a, const std::string &b)
{
    // Strings of different lengths return false without any byte comparison.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string signToken(const std::string &claimsJson, const std::string &secret)
{
    const std::string body = b64(R"({"alg":"HS256","typ":"JWT"})") + '.' + b64(claimsJson);
    return body + '.' + b64(hmacSha256(body, secret));
}

TokenCheck verifyToken(const std::string &token, const std::string &secret, std::int64_t now)
{
    TokenCheck check;
    const size_t d1 = token.find('.');
    // For "a.b.c", d1 is 1 and d2 is 3. With no dot at all, d2 stays npos.
    const size_t d2 = d1 == std::string::npos ? d1 : token.find('.', d1 + 1);
    // Exactly two dots are required, so a fourth part makes the token malformed.
    if (d2 == std::string::npos || token.find('.', d2 + 1) != std::string::npos)
        return check;
    QByteArray header, payload, signature;
    if (!unb64(token.substr(0, d1), header) || !unb64(token.substr(d1 + 1, d2 - d1 - 1), payload)
        || !unb64(token.substr(d2 + 1), signature))
        return check;
    const QJsonDocument h = QJsonDocument::fromJson(header);
    const QJsonDocument p = QJsonDocument::fromJson(payload);
    if (!h.isObject() || !p.isObject())
        return check;
    // Only HS256: "none" and the other algorithms are refused before anything else is read.
    if (h.object().value(QLatin1String("alg")).toString() != QLatin1String("HS256")) {
        check.status = TokenCheck::Status::BadAlgorithm;
        return check;
    }
    // The MAC covers the received encoded text before the second dot, not a re-encoding of the
    // decoded JSON.
    if (!constantTimeEquals(hmacSha256(token.substr(0, d2), secret), signature.toStdString())) {
        check.status = TokenCheck::Status::BadSignature;
        return check;
    }
    const QJsonObject claims = p.object();
    std::optional<std::int64_t> exp, nbf, iat;
    if (!numericClaim(claims, "exp", exp) || !numericClaim(claims, "nbf", nbf)
        || !numericClaim(claims, "iat", iat))
        return check;
    // With exp 1000, the token fails at now 1030 (1000 >= 1000) and passes at now 1029.
    if (exp && now - kClockSkewSeconds >= *exp) {
        check.status = TokenCheck::Status::Expired;
        return check;
    }
    // With nbf 1000, now 970 passes (1000 < 1000 is false) and now 969 fails.
    if ((nbf && now + kClockSkewSeconds < *nbf) || (iat && now + kClockSkewSeconds < *iat)) {
        check.status = TokenCheck::Status::NotYetValid;
        return check;
    }
    const QJsonValue role = claims.value(QLatin1String("role"));
    if (!role.isUndefined() && !role.isString())
        return check;
    // A missing role gives an empty string.
    check.role = role.toString().toStdString();
    // This is the decoded payload text as it arrived.
    check.claimsJson = payload.toStdString();
    check.status = TokenCheck::Status::Valid;
    return check;
}

} // namespace localbase
