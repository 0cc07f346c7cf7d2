/*
 * Serves the object routes under /storage/v1: upload, bulk delete and public download. Each object
 * is a row in storage.objects, and its bytes live in a file under objectsDir_ named by the row id.
 * Uploads and deletes run in one transaction as the caller's role. The row is committed before
 * file bytes are moved into place or removed. Every handler goes through the guarded wrapper,
 * which turns StorageError, SqlError and ApiError into a Storage-style JSON error body.
 */
#include "storage_api.h"

#include "http_support.h"
#include "object_key.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace localbase {

namespace {

// Storage reports most failures as HTTP 400 with the real status inside the body.
struct StorageError : std::runtime_error {
    // statusCode is the status text written inside the body, while httpStatus is what the response
    // actually carries (400 unless given). code is optional.
    StorageError(std::string st, std::string err, std::string msg, std::string c = {},
                 int http = 400)
        : std::runtime_error(msg), statusCode(std::move(st)), error(std::move(err)),
          message(std::move(msg)), code(std::move(c)), httpStatus(http) {}
    std::string statusCode, error, message, code;
    int httpStatus;
};

void sendStorageError(Response &res, const StorageError &e)
{
    std::string body = "{\"statusCode\":" + jsonString(e.statusCode) + ",\"error\":"
        + jsonString(e.error);
    // The "code" key is present only when a code was given.
    if (!e.code.empty())
        body += ",\"code\":" + jsonString(e.code);
    body += ",\"message\":" + jsonString(e.message) + "}";
    sendJson(res, e.httpStatus, body);
}

// Maps well-known PostgreSQL sqlstates: 23505 unique_violation, 42501 insufficient_privilege,
// class 08 connection errors, 55P03 lock_not_available, 57014 query_canceled and 22021
// character_not_in_repertoire. Anything else becomes a 400 carrying the database message.
StorageError fromSql(const SqlError &e)
{
    if (e.sqlstate == "23505")
        return StorageError("409", "Duplicate", "The resource already exists", "KeyAlreadyExists");
    if (e.sqlstate == "42501")
        return StorageError("403", "Unauthorized", "new row violates row-level security policy");
    // Only connection failures and the two refusals below get their real HTTP status. The rest
    // travel inside a 400.
    if (e.sqlstate.rfind("08", 0) == 0)
        return StorageError("503", "internal", "database unavailable", {}, 503);
    // Refused before anything was written (the transaction is rolled back): a definite failure,
    // never the 502-504 of a gateway that leaves a client guessing whether it wrote.
    if (e.sqlstate == "55P03")
        return StorageError("500", "internal", "the object is busy, try again", {}, 500);
    if (e.sqlstate == "57014")
        return StorageError("500", "internal", "the request took too long", {}, 500);
    if (e.sqlstate == "22021")
        return StorageError("400", "InvalidKey", "NUL characters are not allowed");
    return StorageError("400", "invalid", e.message);
}

void checkName(const std::string &name)
{
    // Both checks must pass, so a name needs a valid shape and must also be an allowed key.
    if (!isValidObjectName(name) || !isAllowedObjectKey(name))
        throw StorageError("400", "InvalidKey", "Invalid key: " + name);
}

void checkBucket(PgConnection &db, const std::string &bucket)
{
    // Runs inside the caller's transaction and role, and no row at all means 404.
    if (db.exec("select 1 from storage.buckets where id = $1", {bucket}).rows() == 0)
        throw StorageError("404", "Bucket not found", "Bucket not found");
}

// The bucket's own limits, as the hosted service applies them: size, then type.
void checkBucketLimits(PgConnection &db, const std::string &bucket, std::size_t size, const std::string &mime)
{
    // A null file_size_limit comes back as -1, meaning no limit. A null allowed_mime_types allows
    // any type. Otherwise mime must equal one element exactly.
    PgResult r = db.exec("select coalesce(file_size_limit, -1)::text, "
                         "(allowed_mime_types is null or $2 = any(allowed_mime_types))::text "
                         "from storage.buckets where id = $1",
                         {bucket, mime});
    // No row here means no limits to apply. checkBucket has already answered 404 for a missing
    // bucket in the same transaction.
    if (r.rows() == 0)
        return;
    const long long limit = std::stoll(r.value(0, 0));
    // For example, with a limit of 1000, a 1001-byte upload gets 413 before its type is looked at.
    if (limit >= 0 && static_cast<long long>(size) > limit)
        throw StorageError("413", "Payload too large", "The object exceeded the maximum allowed size");
    if (r.value(0, 1) != "true")
        throw StorageError("415", "invalid_mime_type", "mime type " + mime + " is not supported");
}

std::string tempSuffix()
{
    // One process-wide atomic counter gives .tmp1, .tmp2 and so on. Two threads writing the same
    // object id therefore never share a temporary file.
    static std::atomic<unsigned long> counter{0};
    return ".tmp" + std::to_string(++counter);
}

// Types a stored object is served as; anything else goes out as bytes, so a browser never renders
// an uploaded page or script from the project's address. The program stores only these.
bool isServableType(const std::string &mime)
{
    static const std::set<std::string> types{
        "application/pdf", "application/msword",
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
        "application/vnd.ms-excel", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
        "application/vnd.ms-powerpoint",
        "application/vnd.openxmlformats-officedocument.presentationml.presentation",
        "application/vnd.oasis.opendocument.text", "application/vnd.oasis.opendocument.spreadsheet",
        "application/vnd.oasis.opendocument.presentation", "application/x-hwp", "application/hwp+zip",
        "text/plain; charset=utf-8", "text/csv; charset=utf-8", "application/zip",
        "application/x-7z-compressed", "image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp"};
    // The match is an exact string comparison. A stored "text/plain" without "; charset=utf-8" is
    // not listed and is served as octet-stream.
    return types.count(mime) > 0;
}

// Shown in the browser only when it is a picture or a PDF; anything else is a download.
bool isShownInline(const std::string &mime)
{
    // download only passes servable types here, so in practice this means the listed images and
    // PDF.
    return mime.rfind("image/", 0) == 0 || mime == "application/pdf";
}

bool isDigits(const std::string &text)
{
    // Between 1 and 10 digits, so at most max-age=9999999999.
    return !text.empty() && text.size() <= 10
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The upload's cache setting becomes a response header: only "max-age=<digits>" passes (a line
// break in it would add headers of the uploader's choosing).
std::string checkedCacheControl(const std::string &value, bool bareSeconds)
{
    if (value.empty())
        return "no-cache";
    // A multipart cacheControl field may be bare seconds, so "3600" becomes "max-age=3600". A
    // header must already read "max-age=3600".
    if (bareSeconds && isDigits(value))
        return "max-age=" + value;
    const std::string prefix = "max-age=";
    if (value.rfind(prefix, 0) == 0 && isDigits(value.substr(prefix.size())))
        return value;
    // Anything else fails, including "max-age=" with no digits, "3600" sent as a header, or any
    // extra directive.
    throw StorageError("400", "InvalidRequest", "cacheControl must be max-age=<seconds>");
}

} // namespace

// A valid name is 1 to 1024 bytes, and each '/' segment must be non-empty and not "." or "..". So
// "a/b.txt" passes, while "/a", "a/", "a//b" and "a/../b" fail. Control bytes, DEL and backslash
// are refused anywhere, while bytes of 0x80 and above pass.
bool isValidObjectName(const std::string &name)
{
    if (name.empty() || name.size() > 1024)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string seg = name.substr(start, slash == std::string::npos ? slash : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\')
            return false;
    return true;
}

StorageApi::StorageApi(const Config &cfg)
    : cfg_(cfg), objectsDir_((std::filesystem::path(cfg.storageDir) / "objects").string())
{
    // Creates the objects directory and its parents at construction. std::filesystem throws here
    // if that is not possible.
    std::filesystem::create_directories(objectsDir_);
}

std::string StorageApi::fileOf(const std::string &id) const
{
    return (std::filesystem::path(objectsDir_) / id).string();
}

// matches[1] is the bucket and matches[2] the object name, from the route pattern. upsert comes
// from the route: PUT passes true.
void StorageApi::upload(const Request &req, Response &res, const Caller &caller,
                        bool upsert)
{
    const std::string bucket = req.matches[1];
    const std::string name = req.matches[2];
    checkName(name);
    std::string content, mime, cacheControl;
    if (req.isMultipart()) {
        const FormPart *file = nullptr;
        // The file is the first part that is neither cacheControl nor metadata. A later part
        // replaces it only when the chosen one has no filename and the later one has. For example,
        // with parts "x" (no filename) and then "file" (a.pdf), a.pdf is stored.
        for (const FormPart &part : req.parts) {
            if (part.name == "cacheControl")
                cacheControl = checkedCacheControl(part.content, true);
            else if (part.name != "metadata" && (!file || (file->filename.empty() && !part.filename.empty())))
                file = &part;
        }
        if (!file)
            throw StorageError("400", "InvalidRequest", "No file in the multipart body");
        content = file->content;
        mime = file->contentType;
    } else {
        content = req.body;
        mime = req.header("Content-Type");
        cacheControl = checkedCacheControl(req.header("Cache-Control"), false);
    }
    // A missing type is stored as octet-stream, which must then also pass the bucket's allowed
    // types.
    if (mime.empty())
        mime = "application/octet-stream";
    // Reached by a multipart body that had no cacheControl part.
    if (cacheControl.empty())
        cacheControl = "no-cache";
    // POST becomes an upsert when the x-upsert header is exactly "true".
    upsert = upsert || req.header("x-upsert") == "true";

    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    // The role is entered before the bucket checks and the insert, so all of them run as the
    // caller.
    enterRole(db, cfg_, caller, req.method, req.path);
    checkBucket(db, bucket);
    checkBucketLimits(db, bucket, content.size(), mime);
    std::string sql =
        "insert into storage.objects (bucket_id, name, owner, metadata) "
        "values ($1, $2, auth.uid(), json_build_object('mimetype', $3::text, "
        "'cacheControl', $4::text, 'size', $5::bigint, 'contentLength', $5::bigint))";
    // Without upsert, an existing bucket and name raises 23505, which fromSql turns into 409
    // Duplicate. With upsert, the existing row keeps its id, so its file is replaced below.
    if (upsert)
        sql += " on conflict (bucket_id, name) do update set owner = excluded.owner, "
               "metadata = excluded.metadata, updated_at = now()";
    sql += " returning id::text";
    // $5 appears twice in the statement, filling both size and contentLength.
    PgResult r = db.exec(sql, {bucket, name, mime, cacheControl, std::to_string(content.size())});
    const std::string id = r.value(0, 0);

    // Bytes go to a temporary file first and replace the object only once the row is committed.
    const std::string temp = fileOf(id) + tempSuffix();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out)
            throw StorageError("500", "internal", "could not store the object", {}, 500);
    }
    try {
        // If the commit fails, the temporary file is removed and the error goes on to the guarded
        // wrapper, which maps it.
        tx.commit();
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
    std::error_code ec;
    // Renaming after the commit replaces any earlier file for this id. If the rename fails, the
    // row stays committed, and download answers 404 because its file check fails.
    std::filesystem::rename(temp, fileOf(id), ec);
    if (ec)
        throw StorageError("500", "internal", "could not store the object", {}, 500);
    sendJson(res, 200, "{\"Id\":" + jsonString(id) + ",\"Key\":" + jsonString(bucket + "/" + name) + "}");
}

// The body must be {"prefixes": [strings]}, and this is checked with Qt before the database is
// touched. Despite the field's name, each entry is matched as an exact object name.
void StorageApi::remove(const Request &req, Response &res, const Caller &caller)
{
    const std::string bucket = req.matches[1];
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
    const QJsonValue prefixes = doc.object().value(QLatin1String("prefixes"));
    if (!prefixes.isArray())
        throw StorageError("400", "InvalidRequest", "body must have a \"prefixes\" array");
    for (const QJsonValue &v : prefixes.toArray())
        if (!v.isString())
            throw StorageError("400", "InvalidRequest", "prefixes must be strings");

    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    Transaction tx(db);
    enterRole(db, cfg_, caller, req.method, req.path);
    checkBucket(db, bucket);
    // The raw body is passed again as $2 and unpacked by the database. The first column is the
    // deleted rows as JSON and the second their ids. Both fall back to '[]' when nothing matched.
    PgResult r = db.exec(
        "with d as (delete from storage.objects where bucket_id = $1 and name in "
        "(select json_array_elements_text($2::json -> 'prefixes')) returning *) "
        "select coalesce(json_agg(d), '[]')::text, coalesce(json_agg(d.id), '[]')::text from d",
        {bucket, req.body});
    tx.commit();
    // Files are removed only after the commit, using the ids the delete returned.
    const QJsonArray ids = QJsonDocument::fromJson(QByteArray::fromStdString(r.value(0, 1))).array();
    for (const QJsonValue &id : ids) {
        std::error_code ec;
        // The error_code overload means a file that is already gone neither throws nor changes the
        // answer.
        std::filesystem::remove(fileOf(id.toString().toStdString()), ec);
    }
    sendJson(res, 200, r.value(0, 0));
}

void StorageApi::download(const Request &req, Response &res)
{
    const std::string bucket = req.matches[1];
    const std::string name = req.matches[2];
    // Only the name's shape is checked here, not isAllowedObjectKey as in upload.
    if (!isValidObjectName(name))
        throw StorageError("400", "InvalidKey", "Invalid key: " + name);
    // No caller role here: the gateway's own policy shows only objects of public buckets.
    PgConnection &db = PgConnection::forThread(cfg_.conninfo);
    const std::string sql = "select id::text, coalesce(metadata ->> 'mimetype', ''), "
                            "coalesce(metadata ->> 'cacheControl', '') from storage.objects "
                            "where bucket_id = $1 and name = $2";
    PgResult r = [&] {
        try {
            return db.exec(sql, {bucket, name});
        } catch (const SqlError &e) {
            // A pooled connection the database closed (as on a restart) is replaced and the read,
            // which changed nothing, runs again: no download fails for it.
            if (e.sqlstate.rfind("08", 0) != 0)
                throw;
            db.reconnect();
            return db.exec(sql, {bucket, name});
        }
    }();
    if (r.rows() == 0)
        throw StorageError("404", "not_found", "Object not found");
    const std::string file = fileOf(r.value(0, 0));
    // A row whose file is missing is also answered 404, the same as a missing row.
    if (!std::filesystem::is_regular_file(file))
        throw StorageError("404", "not_found", "Object not found");
    // Any stored type outside the servable list goes out as octet-stream.
    const std::string mime = isServableType(r.value(0, 1)) ? r.value(0, 1) : "application/octet-stream";
    // Rows written before the upload check may hold anything: only a clean value is sent.
    if (!r.value(0, 2).empty()) {
        try {
            res.setHeader("Cache-Control", checkedCacheControl(r.value(0, 2), false));
        } catch (const StorageError &) {
            res.setHeader("Cache-Control", "no-cache");
        }
    }
    res.setHeader("X-Content-Type-Options", "nosniff");
    res.setHeader("Content-Type", mime);
    // Everything except images and PDF carries Content-Disposition: attachment.
    if (!isShownInline(mime))
        res.setHeader("Content-Disposition", "attachment");
    res.status = 200;
    // Sent from disk piece by piece: a large object never sits in memory whole.
    res.filePath = file;
}

void StorageApi::registerRoutes(Router &router)
{
    // Wraps a handler so every StorageError, SqlError or ApiError it throws becomes an error
    // response. Other exception types pass through.
    auto guarded = [this](auto body) {
        return [this, body](const Request &req, Response &res) {
            try {
                body(req, res);
            } catch (const StorageError &e) {
                sendStorageError(res, e);
            } catch (const SqlError &e) {
                sendStorageError(res, fromSql(e));
            } catch (const ApiError &e) {
                // No or wrong apikey is the gateway's 401; a bad token is Storage's 403-in-400.
                if (e.code.empty())
                    sendApiError(res, e);
                else
                    sendStorageError(res, StorageError("403", "Unauthorized", e.message));
            }
        };
    };
    // The bucket is one path segment, while the name takes the rest of the path, slashes and any
    // other characters included.
    const std::string object = R"(/storage/v1/object/([^/]+)/([\s\S]+))";
    // Public downloads take no caller: download has no Caller parameter and runs without entering
    // a role.
    router.add("GET", R"(/storage/v1/object/public/([^/]+)/([\s\S]+))",
               guarded([this](const Request &req, Response &res) {
                   download(req, res);
               }),
               false);
    // Uploads are the only routes that take a multipart body.
    router.add("POST", object, guarded([this](const Request &req, Response &res) {
                    upload(req, res, authenticate(req, cfg_), false);
                }), true, true);
    router.add("PUT", object, guarded([this](const Request &req, Response &res) {
                   upload(req, res, authenticate(req, cfg_), true);
               }), true, true);
    // Deletion addresses a bucket only, and the object names come from the JSON body.
    router.add("DELETE", R"(/storage/v1/object/([^/]+))",
                  guarded([this](const Request &req, Response &res) {
                      remove(req, res, authenticate(req, cfg_));
                  }));
}

} // namespace localbase
