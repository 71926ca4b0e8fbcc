// chimora-catalogue: the reference catalogue service and its operator commands.

#include "platform/foundation/IntegerText.h"
#include "service/CatalogueOperator.h"
#include "service/CatalogueSeeder.h"
#include "service/CatalogueServer.h"
#include "service/CatalogueStore.h"
#include "service/IconPainter.h"
#include "service/ToneFile.h"
#include "service/ToneImporter.h"
#include "tools/cli/CommandLine.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace chimora::service;

namespace {

// Printed on standard error with exit status 2 when no command is given, on standard output with
// status 0 for `help`, `--help` or `-h`, and again after an unknown command. The option syntax
// described at its end holds for every command because each one reads its options through
// `parseArgs`.
const char* const kUsage = R"(usage: chimora-catalogue <command> [options]

       chimora-catalogue --version

commands:
  serve      serve the catalogue over HTTP
  seed       fill an empty catalogue with demo tones
  list       list the tones
  add        import a tone file
  remove     take a tone out of the catalogue
  config     read or set the online parameters
  release    announce a new version of the app

Run "chimora-catalogue <command> --help" for a command's options; an option's value
follows it as the next argument or after "=" (--port 8642, --port=8642).
)";

const char* const kServeHelp =
    R"(usage: chimora-catalogue serve [--port N] [--host ADDR] [--db FILE]
                               [--public-url URL] [--files DIR] [--log]

Serves the catalogue until interrupted (SIGINT or SIGTERM).
  --log             one line per request on standard output: time (UTC), method, path,
                    status, bytes of the reply's body, milliseconds taken
  --port N          port to listen on (default 8642; 0 picks a free one)
  --host ADDR       address to listen on (default 127.0.0.1)
  --db FILE         catalogue database (default $XDG_DATA_HOME/chimora/catalogue/catalogue.db)
  --public-url URL  base of the URLs in replies (default: the listening address)
  --files DIR       folder of tone files and icons (default: "files" next to the database)
)";

const char* const kSeedHelp = R"(usage: chimora-catalogue seed [--count N] [--seed S] [--db FILE]
                              [--files DIR] [--time T] [--force]

Fills the catalogue with N synthesized demo tones and drawn icons, and sets the online
parameters. The same seed always gives the same catalogue. A catalogue that already has
tones is left alone unless --force is given: then every tone is replaced, all at once
for a running serve; should anything fail first, the catalogue and its files stay as they
were and the command exits non-zero.
  --count N   number of tones (default 60)
  --seed S    seed of the generator (default 1)
  --time T    newest possible tone time, seconds since 1970 (default 1735689600)
  --db FILE   catalogue database
  --files DIR folder of tone files and icons
  --force     replace the tones of a catalogue that has some
)";

const char* const kListHelp = R"(usage: chimora-catalogue list [--type N] [--db FILE]

Lists the tones, one a line: identifier, category, downloads, seconds, kilobytes, time
(UTC), an R for recommended ones, and the name. --type N lists one category (1 to 5) by
identifier, or one of the app's lists in its order: 0 newest, -2 most downloaded,
-3 recommended.
)";

const char* const kRemoveHelp = R"(usage: chimora-catalogue remove ID [--db FILE] [--files DIR]

Takes the tone out of the catalogue and deletes its tone file and icon, unless another
tone uses them.
)";

const char* const kAddHelp =
    R"(usage: chimora-catalogue add FILE.caf --type N [--name NAME] [--icon PNG]
                             [--recommended] [--db FILE] [--files DIR]

Imports a Core Audio Format tone into category N (1 Boys', 2 Girls', 3 Classic, 4 Funny,
5 iPhone). The name defaults to the file's name and always ends in ".caf"; without an icon
one is drawn.
)";

const char* const kConfigHelp = R"(usage: chimora-catalogue config set KEY VALUE [--db FILE]
       chimora-catalogue config get [KEY] [--db FILE]

set: sets an online parameter served by report/online_config.json. "{{base}}" in a value
stands for the service's own base URL, e.g. "{{base}}bbs/".
get: prints the value of KEY (exit status 1 when it is not set), or without a key every
parameter as KEY=VALUE lines.
)";

const char* const kReleaseHelp =
    R"(usage: chimora-catalogue release VERSION PATH --log TEXT [--db FILE]

Announces a version of the app: report/check_update.json offers the greatest announced
version to apps whose version is older. PATH is the address the app opens to update.
)";

using Args = cli::CommandLine;

// Reads a command's options: `--name value` or `--name=value`, and flags.
Args parseArgs(int argc, char** argv, int from, const std::vector<std::string>& valued,
               const std::vector<std::string>& flagNames) {
    // Value options are listed before flags. The parser only sees the words from `from` on, so
    // `main` passes 2 to skip the program name and the command. Problems come back in the result's
    // `error` field, and each command checks that field before using anything else.
    std::vector<cli::Option> options;
    for (const auto& name : valued)
        options.push_back({name, cli::Arity::Value});
    for (const auto& name : flagNames)
        options.push_back({name, cli::Arity::Flag});
    return cli::parseCommandLine(std::vector<std::string>(argv + from, argv + argc), options);
}

// Falls back in three steps. `XDG_DATA_HOME` is used when it is set and not empty. Otherwise
// `HOME/.local/share` is used, and without a usable `HOME` the path is relative to the working
// directory. Example: with no `XDG_DATA_HOME` and `HOME=/home/u` the result is
// `/home/u/.local/share/chimora/catalogue/catalogue.db`.
fs::path defaultDbPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "chimora" / "catalogue" / "catalogue.db";
}

// An explicit `--db` always wins over the default location.
fs::path dbPathFrom(const Args& a) {
    auto it = a.values.find("db");
    return it != a.values.end() ? fs::path(it->second) : defaultDbPath();
}

// Fills a server `Options` only so that `CatalogueServer::filesDirFor` picks the folder. This way
// `add`, `seed` and `remove` resolve the same files folder that `serve` would for the same `--db`
// and `--files`.
fs::path filesDirFrom(const Args& a) {
    CatalogueServer::Options o;
    o.dbPath = dbPathFrom(a);
    if (auto it = a.values.find("files"); it != a.values.end())
        o.filesDir = it->second;
    return CatalogueServer::filesDirFor(o);
}

// The database's folder must exist before SQLite can create the file.
std::unique_ptr<CatalogueStore> openStore(const fs::path& db) {
    // Errors from creating the folder are dropped here rather than thrown. A bare file name has no
    // parent path, so nothing is created for it.
    std::error_code ec;
    if (db.has_parent_path())
        fs::create_directories(db.parent_path(), ec);
    return std::make_unique<CatalogueStore>(db);
}

// Scans every word after the command, whatever its position. Because it runs before parsing,
// `--help` wins even over arguments that would otherwise be rejected.
bool wantsHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--help" || s == "-h")
            return true;
    }
    return false;
}

// Status 2 marks a usage error, kept apart from status 1 for failures at run time (server start,
// an occupied catalogue, exceptions caught in `main`). A null `help` prints the message alone.
int fail(const std::string& message, const char* help) {
    std::cerr << "chimora-catalogue: " << message << "\n";
    if (help)
        std::cerr << help;
    return 2;
}

// The request callback may run on more than one thread, so the mutex serializes only the write.
// The line is built before the lock is taken. The flush makes each line visible at once when
// standard output is a pipe.
void logRequest(const CatalogueServer::RequestRecord& r) {
    static std::mutex mutex;
    const std::string line = CatalogueOperator::requestLine(r, std::time(nullptr));
    std::lock_guard lock(mutex);
    std::cout << line << "\n" << std::flush;
}

int serve(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kServeHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"port", "host", "db", "public-url", "files"}, {"log"});
    // Any positional word is rejected. When the parser already reported an error, that error is
    // shown instead of the positional one.
    if (!a.error.empty() || !a.positional.empty())
        return fail(a.error.empty() ? "unexpected argument " + a.positional[0] : a.error,
                    kServeHelp);
    CatalogueServer::Options o;
    if (a.flags.count("log"))
        o.onRequest = logRequest;
    o.dbPath = dbPathFrom(a);
    o.filesDir = filesDirFrom(a);
    // The port is parsed as `long long` so the 0 to 65535 check happens before narrowing to `int`.
    // Zero is accepted.
    o.port = 8642;
    if (auto it = a.values.find("port"); it != a.values.end()) {
        auto p = parseInteger<long long>(it->second);
        if (!p || *p < 0 || *p > 65535)
            return fail("bad port " + it->second, kServeHelp);
        o.port = static_cast<int>(*p);
    }
    if (auto it = a.values.find("host"); it != a.values.end())
        o.host = it->second;
    if (auto it = a.values.find("public-url"); it != a.values.end())
        o.publicUrl = it->second;
    std::error_code ec;
    // When the database path is a bare file name, "." is used, so the call never gets an empty
    // path. Errors are ignored.
    fs::create_directories(o.dbPath.parent_path().empty() ? "." : o.dbPath.parent_path(), ec);

    // Signals are taken synchronously below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The mask must be set while only this thread exists, because threads the server starts later
    // inherit it. Then SIGINT and SIGTERM stay pending for `sigwait` instead of ending the process
    // before `stop` runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CatalogueServer server(o);
    if (!server.start())
        return std::cerr << "chimora-catalogue: " << server.lastError() << "\n", 1;
    std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    std::cout << "listening on http://" << host << ":" << server.port() << "/" << std::endl;
    int sig = 0;
    // Blocks the main thread until one of the two blocked signals arrives. `stop` then runs before
    // the process exits with status 0.
    sigwait(&signals, &sig);
    server.stop();
    return 0;
}

int seed(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kSeedHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"count", "seed", "db", "files", "time"}, {"force"});
    if (!a.error.empty() || !a.positional.empty())
        return fail(a.error.empty() ? "unexpected argument " + a.positional[0] : a.error,
                    kSeedHelp);
    CatalogueSeeder::Options o;
    if (auto it = a.values.find("count"); it != a.values.end()) {
        auto n = parseInteger<long long>(it->second);
        // Caps the count at 100000 before narrowing to `int`. Zero is allowed.
        if (!n || *n < 0 || *n > 100000)
            return fail("bad count " + it->second, kSeedHelp);
        o.count = static_cast<int>(*n);
    }
    if (auto it = a.values.find("seed"); it != a.values.end()) {
        // Any `long long` is taken. A negative seed wraps on the cast to `uint64_t`, so -1 becomes
        // 2^64-1, and the result is still the same for the same input.
        auto n = parseInteger<long long>(it->second);
        if (!n)
            return fail("bad seed " + it->second, kSeedHelp);
        o.seed = static_cast<uint64_t>(*n);
    }
    if (auto it = a.values.find("time"); it != a.values.end()) {
        auto n = parseInteger<long long>(it->second);
        // The newest tone time must be positive; zero and negative values are rejected.
        if (!n || *n <= 0)
            return fail("bad time " + it->second, kSeedHelp);
        o.latestTime = *n;
    }
    auto store = openStore(dbPathFrom(a));
    // An occupied catalogue without `--force` exits with 1, not 2, since the arguments themselves
    // were valid. Nothing is written in that case.
    if (auto existing = store->allTones().size(); existing > 0 && !a.flags.count("force")) {
        std::cerr << "chimora-catalogue: " << dbPathFrom(a).string() << " already holds "
                  << existing << " tone(s); seed --force replaces them\n";
        return 1;
    }
    // The seeder answers a list of problems left over. The success line is printed even when that
    // list is not empty, and any entry turns the exit status into 1.
    const auto leftovers = CatalogueSeeder::seed(*store, filesDirFrom(a), o);
    std::cout << "seeded " << o.count << " tones into " << dbPathFrom(a).string() << "\n";
    for (const auto& problem : leftovers)
        std::cerr << "chimora-catalogue: " << problem << "\n";
    return leftovers.empty() ? 0 : 1;
}

int add(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kAddHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"type", "name", "icon", "db", "files"}, {"recommended"});
    if (!a.error.empty())
        return fail(a.error, kAddHelp);
    if (a.positional.size() != 1)
        return fail("expected one tone file", kAddHelp);
    fs::path source = a.positional[0];
    auto typeIt = a.values.find("type");
    if (typeIt == a.values.end())
        return fail("--type is required", kAddHelp);
    auto type = parseInteger<long long>(typeIt->second);
    if (!type || *type < 1 || *type > 5)
        return fail("type must be 1 to 5", kAddHelp);
    // The source is checked before the store is opened or any file is written, so an unreadable or
    // non-CAF file leaves the catalogue untouched.
    if (!ToneFile::inspect(source))
        return fail(source.string() + " is not a readable Core Audio Format file", nullptr);
    // Without `--icon` a painted look is used. With `--icon`, the path replaces that look only
    // after it passes the PNG check, so a bad icon also fails before anything is written.
    ToneImporter::IconSource icon = IconPainter::Look{0x2f80ed, 0xffffff, IconPainter::Shape::Note};
    if (auto it = a.values.find("icon"); it != a.values.end()) {
        if (!ToneImporter::isPng(it->second))
            return fail(it->second + " is not a PNG image", nullptr);
        icon = fs::path(it->second);
    }

    Tone draft;
    // Without `--name`, the source's file name including its extension becomes the draft name.
    draft.name = a.values.count("name") ? a.values["name"] : source.filename().string();
    draft.type = static_cast<int32_t>(*type);
    draft.recommended = a.flags.count("recommended") > 0;
    draft.time = static_cast<int64_t>(std::time(nullptr));
    auto store = openStore(dbPathFrom(a));
    try {
        // Only `ImportError` is turned into a usage-style exit 2 here. Any other exception,
        // including a database failure, reaches the catch in `main` and exits 1.
        const Tone t = ToneImporter(filesDirFrom(a)).add(*store, draft, source, icon);
        std::cout << "added tone " << t.id << " \"" << t.name << "\" (" << t.duration << " s, "
                  << t.size << " K)\n";
    } catch (const ImportError& e) {
        return fail(e.what(), nullptr);
    }
    return 0;
}

int list(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kListHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"type", "db"}, {});
    if (!a.error.empty() || !a.positional.empty())
        return fail(a.error.empty() ? "unexpected argument " + a.positional[0] : a.error,
                    kListHelp);
    std::optional<int32_t> type;
    if (auto it = a.values.find("type"); it != a.values.end()) {
        // The range check comes before the cast, so an input such as 4294967296 is rejected
        // instead of wrapping to 0 and listing the newest tones.
        auto n = parseInteger<long long>(it->second);
        if (!n || *n < INT32_MIN || *n > INT32_MAX ||
            !CatalogueStore::isListType(static_cast<int32_t>(*n)))
            return fail("type must be 1 to 5, or 0, -2 or -3", kListHelp);
        type = static_cast<int32_t>(*n);
    }
    // The operator opens the database itself from the path; its return value becomes the exit
    // status.
    return CatalogueOperator::list(dbPathFrom(a), type, std::cout, std::cerr);
}

int removeTone(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kRemoveHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"db", "files"}, {});
    if (!a.error.empty())
        return fail(a.error, kRemoveHelp);
    if (a.positional.size() != 1)
        return fail("expected one tone identifier", kRemoveHelp);
    // Identifiers must lie between 1 and `INT32_MAX`. Zero, negative and oversized values fail
    // before the database is opened.
    auto id = parseInteger<long long>(a.positional[0]);
    if (!id || *id < 1 || *id > INT32_MAX)
        return fail("bad identifier " + a.positional[0], kRemoveHelp);
    return CatalogueOperator::remove(dbPathFrom(a), filesDirFrom(a), static_cast<int32_t>(*id),
                                     std::cout, std::cerr);
}

int config(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kConfigHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"db"}, {});
    if (!a.error.empty())
        return fail(a.error, kConfigHelp);
    // `get` takes zero or one key. `get a b` falls through to the `set` check below and fails
    // there as a usage error. With no key, `nullopt` asks for every parameter.
    if (!a.positional.empty() && a.positional[0] == "get" && a.positional.size() <= 2)
        return CatalogueOperator::configGet(
            dbPathFrom(a), a.positional.size() == 2 ? std::optional(a.positional[1]) : std::nullopt,
            std::cout, std::cerr);
    // `set` needs exactly a key and a value. An empty value is accepted; only the key is checked.
    if (a.positional.size() != 3 || a.positional[0] != "set")
        return fail("expected: config set KEY VALUE, or config get [KEY]", kConfigHelp);
    if (a.positional[1].empty())
        return fail("the key must not be empty", kConfigHelp);
    auto store = openStore(dbPathFrom(a));
    // Prints nothing on success, unlike `add` and `seed`.
    store->setConfig(a.positional[1], a.positional[2]);
    return 0;
}

int release(int argc, char** argv) {
    if (wantsHelp(argc, argv))
        return std::cout << kReleaseHelp, 0;
    auto a = parseArgs(argc, argv, 2, {"log", "db"}, {});
    if (!a.error.empty())
        return fail(a.error, kReleaseHelp);
    // The version must be non-empty; PATH is passed on as given.
    if (a.positional.size() != 2 || a.positional[0].empty())
        return fail("expected: release VERSION PATH --log TEXT", kReleaseHelp);
    if (!a.values.count("log"))
        return fail("--log is required", kReleaseHelp);
    auto store = openStore(dbPathFrom(a));
    // The release is stored as version, path and log text, in that order.
    store->addRelease({a.positional[0], a.positional[1], a.values["log"]});
    return 0;
}

} // namespace

// A missing command prints the usage with status 2. Each command returns its own status. Any
// `std::exception` thrown by a command becomes a one-line message and status 1, and an unknown
// word becomes a usage error with status 2.
int main(int argc, char** argv) {
    if (argc < 2)
        return std::cerr << kUsage, 2;
    std::string command = argv[1];
    try {
        if (command == "serve")
            return serve(argc, argv);
        if (command == "seed")
            return seed(argc, argv);
        if (command == "add")
            return add(argc, argv);
        if (command == "config")
            return config(argc, argv);
        if (command == "release")
            return release(argc, argv);
        if (command == "list")
            return list(argc, argv);
        if (command == "remove")
            return removeTone(argc, argv);
        // `version` and `help` are checked after the real commands, so they never hide one of
        // them.
        if (command == "--version" || command == "version")
            return std::cout << cli::versionLine("chimora-catalogue"), 0;
        if (command == "--help" || command == "-h" || command == "help")
            return std::cout << kUsage, 0;
    } catch (const std::exception& e) {
        std::cerr << "chimora-catalogue: " << e.what() << "\n";
        return 1;
    }
    return fail("unknown command " + command, kUsage);
}
