/*
 * Runs the operator's command-line reads and removals on a catalogue database, and formats the
 * line logged for each request. Each command first opens the database with openExisting, which
 * refuses a path that is not a regular file instead of creating one; on failure the command
 * returns status 1 with a message on err. Times are printed in UTC, and client text is
 * percent-escaped before it goes into a log line.
 */
#include "service/CatalogueOperator.h"

#include "platform/foundation/PercentEscapes.h"
#include "service/CatalogueStore.h"
#include "service/ToneImporter.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace chimora::service {
namespace {

// Reading never creates a database: a path that holds none is an operator's mistake.
std::unique_ptr<CatalogueStore> openExisting(const fs::path& db, std::ostream& err) {
    std::error_code ec;
    // The error_code overload reports an unreadable path as "not a file" instead of throwing.
    if (!fs::is_regular_file(db, ec)) {
        err << "chimora-catalogue: no catalogue at " << db.string()
            << " (seed one, or name it with --db)\n";
        return nullptr;
    }
    return std::make_unique<CatalogueStore>(db);
}

std::string utc(int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r gives UTC whatever the host's time zone is.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// Client bytes that could break the line or drive the terminal, as %XX.
std::string printable(const std::string& text) {
    return percentEscaped(text, PercentAllowed::printable());
}

} // namespace

int CatalogueOperator::list(const fs::path& db, std::optional<int32_t> type, std::ostream& out,
                            std::ostream& err) {
    auto store = openExisting(db, err);
    if (!store)
        return 1;
    std::vector<Tone> tones;
    // With no type, every tone is listed. A category (1 or more) filters the tones and keeps the
    // store's order. Any other value is read page by page, as the app reads it.
    if (!type) {
        tones = store->allTones();
    } else if (*type >= 1) {
        for (auto& t : store->allTones())
            if (t.type == *type)
                tones.push_back(std::move(t));
    } else {
        // The app's lists come in pages; walk them all, in their order.
        constexpr int32_t kPage = 100;
        for (int64_t index = 0;; ++index) {
            auto page = store->page(*type, index, kPage);
            tones.insert(tones.end(), page.items.begin(), page.items.end());
            // Also stops on an empty page, so a store that keeps reporting more pages but returns
            // no items cannot make this loop forever.
            if (!page.hasMore || page.items.empty())
                break;
        }
    }
    for (const auto& t : tones) {
        char line[128];
        // The fixed columns go through a 128-byte buffer. The name is written to the stream
        // separately so that a long name is never cut short.
        std::snprintf(line, sizeof line, "%6d  %d  %7d  %3ds  %7.1fK  %s  %s  ", t.id, t.type,
                      t.downloads, t.duration, t.size, utc(t.time, "%Y-%m-%d %H:%M").c_str(),
                      t.recommended ? "R" : "-");
        out << line << t.name << "\n";
    }
    return 0;
}

int CatalogueOperator::remove(const fs::path& db, const fs::path& filesDir, int32_t id,
                              std::ostream& out, std::ostream& err) {
    auto store = openExisting(db, err);
    if (!store)
        return 1;
    // An empty result means no tone had that identifier, and nothing was changed.
    auto removed = store->removeTone(id);
    if (!removed) {
        err << "chimora-catalogue: no tone " << id << "\n";
        return 1;
    }
    // Files go only after the row, so a failure never leaves a row without its file.
    int status = 0;
    // A file that cannot be deleted sets the status to 1, but the tone is already gone, so the
    // "removed" line below is still printed.
    for (const auto& problem : ToneImporter(filesDir).dropUnused(*store, *removed)) {
        err << "chimora-catalogue: " << problem << "\n";
        status = 1;
    }
    out << "removed tone " << removed->id << " \"" << removed->name << "\"\n";
    return status;
}

int CatalogueOperator::configGet(const fs::path& db, const std::optional<std::string>& key,
                                 std::ostream& out, std::ostream& err) {
    auto store = openExisting(db, err);
    if (!store)
        return 1;
    if (key) {
        auto value = store->config(*key);
        if (!value) {
            err << "chimora-catalogue: no online parameter " << *key << "\n";
            return 1;
        }
        out << *value << "\n";
        return 0;
    }
    // With no key, every stored parameter is listed, one KEY=VALUE line each.
    for (const auto& [k, v] : store->allConfig())
        out << k << "=" << v << "\n";
    return 0;
}

std::string CatalogueOperator::requestLine(const CatalogueServer::RequestRecord& r,
                                           std::time_t now) {
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %zu %.1fms", r.status, r.bytes, r.milliseconds);
    // Only the method and the target come from the client and are escaped. The status, byte count
    // and time are formatted numbers.
    return utc(now, "%Y-%m-%dT%H:%M:%SZ") + " " + printable(r.method) + " " + printable(r.target) +
           tail;
}

} // namespace chimora::service
