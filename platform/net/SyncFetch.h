#pragma once
// Fetching a URL's body while the caller waits, for worker threads (the platform's
// "data with the contents of a URL"). Never call it on the main thread, whose loop would
// stall, nor from a network callback, which would wait for itself.
#include <optional>
#include <string>

// The body of a 2xx reply, or nothing on any failure (transport, status, time-out, or a
// body past `maxBytes`, counted as decoded: a compressed reply is stopped once it would
// inflate beyond, so it never takes more memory than that). maxBytes 0: no limit.
std::optional<std::string> fetchDataSync(const std::string& url, double timeoutSeconds = 60,
                                         size_t maxBytes = 0);
