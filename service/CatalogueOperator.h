#pragma once
// What an operator reads from and takes out of a catalogue on the command line, and the line
// the service logs for each request. Each command answers its exit status and writes its
// messages to `err`.
#include "service/CatalogueServer.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace chimora::service {

class CatalogueOperator {
public:
    // One tone a line: identifier, category, downloads, seconds, kilobytes, time (UTC), R for
    // recommended, name. A category (1..5) lists by identifier; a list type (0, -2, -3) in
    // the app's order; none lists every tone.
    static int list(const std::filesystem::path& db, std::optional<int32_t> type, std::ostream& out,
                    std::ostream& err);
    // Takes the tone out, then deletes its tone file and icon unless another tone names them.
    static int remove(const std::filesystem::path& db, const std::filesystem::path& filesDir,
                      int32_t id, std::ostream& out, std::ostream& err);
    // The value of `key` (status 1 when unset), or every parameter as KEY=VALUE lines.
    static int configGet(const std::filesystem::path& db, const std::optional<std::string>& key,
                         std::ostream& out, std::ostream& err);

    // "2026-05-10T07:00:00Z GET /api/get_tones.php?… 200 1234 1.8ms", the request's own
    // bytes made safe for one line of a terminal.
    static std::string requestLine(const CatalogueServer::RequestRecord& record, std::time_t now);
};

} // namespace chimora::service
