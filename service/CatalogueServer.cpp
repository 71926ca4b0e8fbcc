/*
 * Serves the catalogue over HTTP. The JSON routes read paging, report and version parameters,
 * query a CatalogueStore and answer with URLs built on the service's base address, while the file
 * and icon routes read bytes from the files folder and answer byte ranges themselves.
 * CatalogueServer forwards every call to Impl. Impl opens the store in start() before it registers
 * routes and binds the listener, and from then on the serving threads share the store and options.
 * Each catalogue handler goes through guarded(), which drops the library's parsed ranges and turns
 * exceptions into JSON 500 replies, and an error handler gives a JSON body to failures that have
 * none.
 */
#include "service/CatalogueServer.h"

#include "platform/foundation/IntegerText.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/NumericCompare.h"
#include "service/ByteRange.h"
#include "service/CatalogueStore.h"
#include "service/HttpServer.h"
#include "service/PageFiles.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace chimora::service {

namespace {

// Caps pageSize in tones(), so a request for 0 or 101 rows is refused with 400.
constexpr int32_t kMaxPageSize = 100;

// A phone keeps a connection for a burst of icons, then leaves it.
constexpr time_t kKeepAliveSeconds = 5;
// Both keep-alive limits are applied in start() before the listener binds.
constexpr size_t kKeepAliveRequests = 1000;

// Online parameters may name the service itself without knowing where it will listen.
constexpr std::string_view kBasePlaceholder = "{{base}}";

void replyJson(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json");
}

// Every error reply has the shape {"error": message} with the given status.
void replyError(httplib::Response& res, int status, std::string_view message) {
    replyJson(res, status, JsonWriter().beginObject().member("error", message).endObject().take());
}

// The integer parameter `name`, or an explanation of what is wrong with it.
std::optional<int32_t> intParam(const httplib::Request& req, const char* name, std::string& error) {
    if (!req.has_param(name)) {
        error = std::string("missing parameter ") + name;
        return std::nullopt;
    }
    // Two values would leave the reply to whichever one was read.
    if (req.get_param_value_count(name) > 1) {
        error = std::string("parameter ") + name + " is given more than once";
        return std::nullopt;
    }
    // The caller sees only an empty optional and the explanation left in error, whatever
    // parseInteger rejected.
    auto v = parseInteger<int32_t>(req.get_param_value(name));
    if (!v)
        error = std::string("parameter ") + name + " is not an integer";
    return v;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    // A missing or unopenable file yields nullopt, which the callers answer with 404.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // bad() marks a read error part way through, so a partly read file is not served.
    if (in.bad())
        return std::nullopt;
    return data;
}

// What an app sends as its version ("1.10", "2.0b3"): short, letters, digits and . - + _.
bool isVersionText(std::string_view s) {
    // The 64-character limit bounds what reaches the version comparison, and an empty version is
    // refused as well.
    if (s.empty() || s.size() > 64)
        return false;
    // Each byte is widened as unsigned char before isalnum, so bytes above 127 are tested without
    // a negative argument.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '+' && c != '_')
            return false;
    return true;
}

// "12.caf" with the expected extension → 12.
std::optional<int32_t> idFromFileName(const std::string& name, std::string_view ext) {
    // The name must be longer than the extension, so ".caf" alone is refused, and "12.png" asked
    // for as a tone file fails the extension test.
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return std::nullopt;
    auto id = parseInteger<int32_t>(std::string_view(name).substr(0, name.size() - ext.size()));
    // Zero and negative ids are refused, so "0.caf" answers 404 without a store lookup.
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
    return s;
}

// A page of the service's own, or a file it uses; 404 for a name it does not carry.
void sendPageFile(httplib::Response& res, std::string_view name) {
    // For /pages/ the name comes straight from the URL, and pageFile alone decides which names
    // exist.
    auto file = pageFile(name);
    if (!file)
        return replyError(res, 404, "no such page");
    res.set_content(std::string(file->body), file->contentType);
}

} // namespace

class CatalogueServer::Impl {
public:
    // Relies on options being declared before filesDir, so filesDirFor reads the options already
    // moved in.
    explicit Impl(Options o) : options(std::move(o)), filesDir(filesDirFor(options)) {}

    bool start() {
        if (server.is_running()) {
            error = "already started";
            return false;
        }
        try {
            // The store is opened before the routes are added, so no handler runs against a null
            // store; a failed open leaves the server stopped with the exception text in error.
            store = std::make_unique<CatalogueStore>(options.dbPath);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        routes();
        server.set_keep_alive_timeout(kKeepAliveSeconds);
        server.set_keep_alive_max_count(kKeepAliveRequests);
        // The timing hooks are installed only when a listener is given, so otherwise requests
        // carry no extra work.
        if (options.onRequest)
            recordRequests();
        // The result is kept as the bound port, which matters when options.port is 0; a negative
        // value means the bind failed.
        boundPort = server.start(options.host, options.port);
        if (boundPort < 0) {
            error = "cannot bind to " + options.host +
                    (options.port == 0 ? "" : ":" + std::to_string(options.port));
            return false;
        }
        return true;
    }

    void stop() { server.stop(); }

    std::string baseURL() const {
        if (!options.publicUrl.empty()) {
            std::string url = options.publicUrl;
            if (url.back() != '/')
                url += '/';
            return url;
        }
        std::string host = options.host;
        if (host == "0.0.0.0" || host.empty())
            host = "127.0.0.1";
        else if (host == "::")
            host = "[::1]";
        else if (host.find(':') != std::string::npos && host.front() != '[')
            host = "[" + host + "]";
        return "http://" + host + ":" + std::to_string(boundPort.load()) + "/";
    }

    // Wraps a handler so that no failure leaves the worker thread.
    template <class Fn> httplib::Server::Handler guarded(Fn fn) {
        return [fn](const httplib::Request& req, httplib::Response& res) {
            // Only file replies honour ranges (sendBytes answers them itself); a range on a
            // JSON reply is ignored rather than cutting the document. The request object is
            // the library's own mutable one, handed to us as const.
            const_cast<httplib::Request&>(req).ranges.clear();
            // StoreError keeps its own message and other std::exception types get a prefix;
            // anything else is left to the server's exception handler.
            try {
                fn(req, res);
            } catch (const StoreError& e) {
                replyError(res, 500, e.what());
            } catch (const std::exception& e) {
                replyError(res, 500, std::string("internal error: ") + e.what());
            }
        };
    }

    // Each serving thread answers one request at a time, so the start of the request it is
    // on can live with the thread.
    void recordRequests() {
        using Clock = std::chrono::steady_clock;
        // thread_local lets the pre-routing hook and the logger, running on the same thread for
        // one request, share the start time without locking.
        static thread_local std::optional<Clock::time_point> started;
        server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            started = Clock::now();
            // Unhandled lets routing continue; the hook only stamps the start.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // The target includes the query as the client sent it, and the path stands in when the
            // target is empty.
            RequestRecord r{req.method, req.target.empty() ? req.path : req.target, res.status,
                            res.body.size(), 0};
            // Without a stamp the record keeps 0 ms, and the reset keeps one request's start from
            // being reused for the next request on this thread.
            if (started) {
                r.milliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - *started).count();
                started.reset();
            }
            // This runs on the serving threads, so onRequest can be called from several threads at
            // once.
            options.onRequest(r);
        });
    }

    void routes() {
        server.Get("/api/get_tones.php",
                   guarded([this](auto& req, auto& res) { tones(req, res); }));
        server.Get("/api/inc_fm_downloads.php",
                   guarded([this](auto& req, auto& res) { report(req, res); }));
        // The capture [^/]+ keeps subfolders out of the name, and the handler then parses the
        // name.
        server.Get(R"(/files/([^/]+))", guarded([this](auto& req, auto& res) { file(req, res); }));
        server.Get(R"(/icons/([^/]+))", guarded([this](auto& req, auto& res) { icon(req, res); }));
        server.Get("/report/online_config.json",
                   guarded([this](auto& req, auto& res) { onlineConfig(req, res); }));
        server.Get("/report/check_update.json",
                   guarded([this](auto& req, auto& res) { checkUpdate(req, res); }));
        // The page routes are registered without guarded(), so their ranges are left as the
        // library parsed them.
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            sendPageFile(res, "about.html");
        });
        server.Get("/bbs/", [](const httplib::Request&, httplib::Response& res) {
            sendPageFile(res, "forum.html");
        });
        server.Get(R"(/pages/([^/]+))", [](const httplib::Request& req, httplib::Response& res) {
            sendPageFile(res, req.matches[1].str());
        });
        // Without the slash, /bbs is redirected permanently to /bbs/, where the forum page is
        // served.
        server.Get("/bbs", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/bbs/", 301);
        });
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                replyError(res, 500, "internal error");
            });
        // Replies that carry no body of their own (unknown paths, refused ranges) still get a
        // JSON explanation.
        server.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& res) {
                // A reply that already has a body, such as a handler's JSON error, is left as it
                // is.
                if (!res.body.empty())
                    return httplib::Server::HandlerResponse::Unhandled;
                // An unknown path, for example, gets 404 with {"error":"not found"}.
                replyError(res, res.status,
                           res.status == 404   ? "not found"
                           : res.status == 416 ? "range not satisfiable"
                                               : "request failed");
                return httplib::Server::HandlerResponse::Handled;
            }));
    }

    void tones(const httplib::Request& req, httplib::Response& res) {
        std::string err;
        auto pageIndex = intParam(req, "pageIndex", err);
        // Each parameter is read only when the one before it succeeded, so err names the first
        // problem; a good pageIndex with no pageSize yields "missing parameter pageSize".
        auto pageSize = pageIndex ? intParam(req, "pageSize", err) : std::nullopt;
        auto type = pageSize ? intParam(req, "type", err) : std::nullopt;
        if (!type)
            return replyError(res, 400, err);
        if (*pageIndex < 0)
            return replyError(res, 400, "pageIndex must not be negative");
        if (*pageSize < 1 || *pageSize > kMaxPageSize)
            return replyError(res, 400, "pageSize must be between 1 and 100");
        if (!CatalogueStore::isListType(*type))
            return replyError(res, 400, "unknown type");
        auto page = store->page(*type, *pageIndex, *pageSize);
        // base is computed once per request and prefixes every item's URLs: id 12 gets base +
        // "icons/12.png" and base + "files/12.caf".
        std::string base = baseFor(req);
        JsonWriter out;
        out.beginObject()
            .member("hasMore", page.hasMore)
            .member("updateTime", page.updateTime)
            .key("items")
            .beginArray();
        for (const auto& t : page.items) {
            const std::string id = std::to_string(t.id);
            out.beginObject()
                .member("id", t.id)
                .member("name", t.name)
                .member("iconURL", base + "icons/" + id + ".png")
                .member("duration", t.duration)
                .member("size", t.size)
                .member("numberDownloads", t.downloads)
                .member("downloadURL", base + "files/" + id + ".caf")
                .member("time", t.time)
                .endObject();
        }
        out.endArray().endObject();
        replyJson(res, 200, out.take());
    }

    void report(const httplib::Request& req, httplib::Response& res) {
        std::string err;
        auto id = intParam(req, "fmId", err);
        if (!id)
            return replyError(res, 400, err);
        // False means no row has that id; a count already at its ceiling still answers true.
        if (!store->incrementDownloads(*id))
            return replyError(res, 404, "no tone " + std::to_string(*id));
        // The count is read again after the increment, and the reply shows 0 if the row has gone
        // in between.
        auto t = store->tone(*id);
        replyJson(res, 200,
                  JsonWriter()
                      .beginObject()
                      .member("ok", true)
                      .member("id", *id)
                      .member("numberDownloads", t ? t->downloads : 0)
                      .endObject()
                      .take());
    }

    void file(const httplib::Request& req, httplib::Response& res) {
        // Names that are not a positive id ending in .caf never reach the store.
        auto id = idFromFileName(req.matches[1], ".caf");
        auto t = id ? store->tone(*id) : std::nullopt;
        if (!t)
            return replyError(res, 404, "no such tone file");
        // The read goes through toneFile, so a catalogue replaced during the request is retried
        // under the tone's new row.
        auto data = toneFile(*t, &Tone::file);
        if (!data)
            return replyError(res, 404, "tone file missing");
        sendBytes(req, res, std::move(*data), "audio/x-caf");
    }

    // A replaced catalogue deletes its old files once the new rows are committed: a file
    // gone under a row read just before is looked for again under the tone's new row.
    std::optional<std::string> toneFile(Tone tone, std::string Tone::*member) {
        for (;;) {
            // A row with no name in this member has nothing to serve.
            if ((tone.*member).empty())
                return std::nullopt;
            if (auto data = readFile(filesDir / (tone.*member)))
                return data;
            auto now = store->tone(tone.id);
            // The loop stops when the row is gone or still names the same file, so it repeats only
            // while the name keeps changing between reads.
            if (!now || (*now).*member == tone.*member)
                return std::nullopt;
            // The loop retries with the fresh row, and the next pass reads that row's file name.
            tone = std::move(*now);
        }
    }

    void icon(const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        std::optional<std::string> data;
        // app.png is read directly from the files folder and is tied to no tone.
        if (name == "app.png") {
            data = readFile(filesDir / "app.png");
        } else if (auto id = idFromFileName(name, ".png")) {
            if (auto t = store->tone(*id))
                data = toneFile(std::move(*t), &Tone::icon);
        }
        if (!data)
            return replyError(res, 404, "no such icon");
        sendBytes(req, res, std::move(*data), "image/png");
    }

    void sendBytes(const httplib::Request& req, httplib::Response& res, std::string data,
                   const char* type) {
        res.set_header("Accept-Ranges", "bytes");
        // The library's own range handling reports wrong bounds for ranges reaching past the
        // end, so ranges are answered here from the header (its parsed copy was dropped).
        if (!req.has_header("Range")) {
            res.status = 200;
            return res.set_content(std::move(data), type);
        }
        // The header is parsed against the full length of the body.
        auto range = ByteRange::parse(req.get_header_value("Range"), data.size());
        if (!range) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(data.size()));
            return replyError(res, 416, "range not satisfiable");
        }
        // A range covering the whole body is answered as a plain 200.
        if (range->whole) {
            res.status = 200;
            return res.set_content(std::move(data), type);
        }
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                            std::to_string(range->last) + "/" +
                                            std::to_string(data.size()));
        // first and last are inclusive, so bytes=0-499 of a 1000-byte body sends 500 bytes with
        // Content-Range bytes 0-499/1000.
        res.set_content(data.substr(range->first, range->last - range->first + 1), type);
    }

    void onlineConfig(const httplib::Request& req, httplib::Response& res) {
        std::string base = baseFor(req);
        JsonWriter out;
        out.beginObject();
        // Config rows arrive ordered by key, and any {{base}} in a value becomes this request's
        // base.
        for (const auto& [key, value] : store->allConfig())
            out.member(key, replaceAll(value, kBasePlaceholder, base));
        out.endObject();
        replyJson(res, 200, out.take());
    }

    void checkUpdate(const httplib::Request& req, httplib::Response& res) {
        // The version is checked here as text rather than through intParam, because versions like
        // 1.10 are not integers.
        if (!req.has_param("version"))
            return replyError(res, 400, "missing parameter version");
        if (req.get_param_value_count("version") > 1)
            return replyError(res, 400, "parameter version is given more than once");
        std::string current = req.get_param_value("version");
        if (!isVersionText(current))
            return replyError(res, 400, "parameter version is not a version");
        auto latest = store->latestRelease();
        // With no release stored, the reply has only update false, with no version or path.
        if (!latest)
            return replyJson(res, 200,
                             JsonWriter().beginObject().member("update", false).endObject().take());
        // The ordering is compareNumeric's, and an update is reported only when the stored version
        // sorts strictly above the app's.
        bool newer = compareNumeric(latest->version, current) > 0;
        std::string base = baseFor(req);
        replyJson(res, 200,
                  JsonWriter()
                      .beginObject()
                      .member("update", newer)
                      .member("version", latest->version)
                      .member("update_log", latest->log)
                      .member("path", replaceAll(latest->path, kBasePlaceholder, base))
                      .endObject()
                      .take());
    }

    // Replies name the service by its public address; a wildcard listener uses the address
    // the client reached it by.
    std::string baseFor(const httplib::Request& req) const {
        if (options.publicUrl.empty() && (options.host == "0.0.0.0" || options.host == "::") &&
            req.has_header("Host"))
            return "http://" + req.get_header_value("Host") + "/";
        return baseURL();
    }

    Options options;
    std::filesystem::path filesDir;
    // Null until start() succeeds; the routes that use it are registered only after that.
    std::unique_ptr<CatalogueStore> store;
    HttpServer server;
    // Written once start() has bound, read by the serving threads that start() made before.
    std::atomic<int> boundPort{-1};
    // Set by start() on failure and read through lastError().
    std::string error;
};

CatalogueServer::CatalogueServer(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

CatalogueServer::~CatalogueServer() {
    // Stops serving before impl_ and its store are destroyed.
    impl_->stop();
}

bool CatalogueServer::start() {
    return impl_->start();
}
void CatalogueServer::stop() {
    impl_->stop();
}
bool CatalogueServer::isRunning() const {
    return impl_->server.is_running();
}
int CatalogueServer::port() const {
    // -1 until start() has bound.
    return impl_->boundPort;
}
std::string CatalogueServer::baseURL() const {
    return impl_->baseURL();
}
const std::string& CatalogueServer::lastError() const {
    return impl_->error;
}

std::filesystem::path CatalogueServer::filesDirFor(const Options& options) {
    // dbPath data/cat.db gives data/files, and a bare cat.db gives ./files.
    if (!options.filesDir.empty())
        return options.filesDir;
    auto parent = options.dbPath.parent_path();
    return (parent.empty() ? std::filesystem::path(".") : parent) / "files";
}

} // namespace chimora::service
