/*
 * Serves a fixed business-registration lookup. A POST with a matching CL_AUTH_KEY header and a
 * form body naming a ten-digit biz_no gets the JSON stored for that number in the database,
 * wrapped by answer in the lookup service's envelope.
 */
#include "biz_detail_api.h"

#include "http_support.h"
#include "jwt.h"
#include "pg.h"

namespace localbase {

namespace {

// For example, answer(true, "{\"success\":0}") gives
// {"data":{"success":0},"api":{"success":true,"cost":1,"ms":3}}. A failure with a message gives
// {"api":{"success":false,"cost":0,"ms":3,"msg":"..."}} with no data field.
std::string answer(bool apiSuccess, const std::string &data, const std::string &msg = {})
{
    std::string api = "{\"success\":" + std::string(apiSuccess ? "true" : "false")
        + ",\"cost\":" + (apiSuccess ? "1" : "0") + ",\"ms\":3";
    if (!msg.empty())
        api += ",\"msg\":" + jsonString(msg);
    api += "}";
    return data.empty() ? "{\"api\":" + api + "}" : "{\"data\":" + data + ",\"api\":" + api + "}";
}

} // namespace

void BizDetailApi::registerRoutes(Router &router)
{
    router.add("POST", "/rest/biz_detail", [this](const Request &req, Response &res) {
        // An unset lookup key refuses every request instead of matching an empty header.
        if (cfg_.lookupKey.empty()
            || !constantTimeEquals(req.header("CL_AUTH_KEY"), cfg_.lookupKey)) {
            sendJson(res, 401, answer(false, {}, "인증키가 올바르지 않습니다."));
            return;
        }
        std::string bizNo;
        // If biz_no appears more than once, the last value wins.
        for (const auto &[key, value] : parseQueryString(req.body))
            if (key == "biz_no")
                bizNo = value;
        // A number that is not exactly ten digits is still a successful call, answered with
        // success 0 inside data.
        if (bizNo.size() != 10 || bizNo.find_first_not_of("0123456789") != std::string::npos) {
            sendJson(res, 200, answer(true, R"({"success":0})"));
            return;
        }
        try {
            PgConnection &db = PgConnection::forThread(cfg_.conninfo);
            PgResult r = db.exec("select data::text from localbase.biz_fixtures where biz_no = $1",
                                 {bizNo});
            // success 3: no business registered under that number
            sendJson(res, 200, answer(true, r.rows() ? r.value(0, 0) : std::string(R"({"success":3})")));
        } catch (const SqlError &) {
            sendJson(res, 500, answer(false, {}, "서버 오류"));
        }
    }, false);
}

} // namespace localbase
