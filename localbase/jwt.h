#pragma once

#include <cstdint>
#include <string>

namespace localbase {

// HS256 session tokens as the gateway accepts them.
struct TokenCheck {
    enum class Status { Valid, Malformed, BadAlgorithm, BadSignature, Expired, NotYetValid };
    Status status = Status::Malformed;
    std::string claimsJson; // the payload, a JSON object, when Valid
    std::string role;       // the "role" claim; empty when the token has none
};

// Leeway for clocks that are a little apart, as the hosted gateway allows.
inline constexpr std::int64_t kClockSkewSeconds = 30;

TokenCheck verifyToken(const std::string &token, const std::string &secret, std::int64_t now);
std::string signToken(const std::string &claimsJson, const std::string &secret);

// Compares without leaking where two secrets differ.
bool constantTimeEquals(const std::string &a, const std::string &b);

} // namespace localbase
