/*
 * Keeps tones, online parameters and releases in one SQLite database opened in serialized mode,
 * creating the three tables the first time. Each public method takes mutex_, runs its SQL through
 * the Statement wrapper and turns any SQLite failure into a StoreError. Tone rows cross the
 * boundary as Tone values whose fields follow the column order of kToneColumns. Paged lists fetch
 * one row beyond the page to tell whether more follow.
 */
#include "service/CatalogueStore.h"

#include "platform/foundation/NumericCompare.h"

#include <sqlite3.h>

namespace chimora::service {

namespace {

// This runs on every open, and IF NOT EXISTS leaves existing tables and rows as they are; the
// CHECK limits tone categories to 1–5.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS tones(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    type INTEGER NOT NULL CHECK(type BETWEEN 1 AND 5),
    icon TEXT NOT NULL DEFAULT '',
    duration INTEGER NOT NULL,
    size REAL NOT NULL,
    downloads INTEGER NOT NULL DEFAULT 0,
    time INTEGER NOT NULL,
    recommended INTEGER NOT NULL DEFAULT 0,
    file TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS config(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS releases(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    version TEXT NOT NULL,
    path TEXT NOT NULL,
    log TEXT NOT NULL);
)sql";

// This order is the index order that Statement::tone() reads and addTone binds, so all three must
// change together.
const char* const kToneColumns =
    "id, name, type, icon, duration, size, downloads, time, recommended, file";

} // namespace

// A prepared statement bound to the store's connection; failures raise StoreError.
class CatalogueStore::Statement {
public:
    // A failed prepare throws from the constructor, so the destructor does not run for that
    // object.
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value) {
        check(sqlite3_bind_int64(stmt_, index, value), "bind");
        return *this;
    }
    Statement& bind(int index, double value) {
        check(sqlite3_bind_double(stmt_, index, value), "bind");
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may be destroyed before step().
    Statement& bind(int index, const std::string& value) {
        check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT),
              "bind");
        return *this;
    }
    // True while a row is available.
    bool step() {
        // Any result other than a row or done, such as a constraint or busy failure, throws
        // StoreError.
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail("step");
    }
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string text(int col) const {
        // A NULL column gives an empty string, and the byte count keeps embedded zero bytes.
        auto p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    Tone tone() const {
        Tone t;
        t.id = static_cast<int32_t>(integer(0));
        t.name = text(1);
        t.type = static_cast<int32_t>(integer(2));
        t.icon = text(3);
        t.duration = static_cast<int32_t>(integer(4));
        t.size = real(5);
        t.downloads = static_cast<int32_t>(integer(6));
        t.time = integer(7);
        // Any non-zero stored value reads as recommended.
        t.recommended = integer(8) != 0;
        t.file = text(9);
        return t;
    }

private:
    void check(int rc, const char* what) {
        if (rc != SQLITE_OK)
            fail(what);
    }
    [[noreturn]] void fail(const char* what) {
        throw StoreError(std::string("database ") + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

bool CatalogueStore::isListType(int32_t type) {
    // Accepts the three list kinds plus the five category numbers the schema allows.
    return type == kNewest || type == kMostDownloaded || type == kRecommended ||
           (type >= 1 && type <= 5);
}

CatalogueStore::CatalogueStore(const std::filesystem::path& dbPath) {
    // FULLMUTEX lets the connection be used from several serving threads, and the store also
    // serialises its own calls with mutex_.
    int rc = sqlite3_open_v2(dbPath.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails, so it is closed here; when there
        // is no handle the failure is reported as out of memory.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + dbPath.string() + ": " + msg);
    }
    // The operator's commands may write while the server is reading.
    sqlite3_busy_timeout(db_, 5000);
    char* err = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot create schema in " + dbPath.string() + ": " + msg);
    }
}

CatalogueStore::~CatalogueStore() {
    sqlite3_close(db_);
}

// With check false a failure is ignored and its message is dropped.
void CatalogueStore::execLocked(const char* sql, bool check) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    if (rc != SQLITE_OK && check)
        throw StoreError(std::string("database exec: ") + msg);
}

TonePage CatalogueStore::page(int32_t type, int64_t pageIndex, int32_t pageSize) {
    std::string where, order;
    switch (type) {
    case kNewest:
        where = "1";
        order = "time DESC, id DESC";
        break;
    case kMostDownloaded:
        where = "1";
        order = "downloads DESC, id ASC";
        break;
    case kRecommended:
        where = "recommended != 0";
        order = "time DESC, id DESC";
        break;
    default:
        where = "type = ?1";
        order = "time DESC, id DESC";
        break;
    }
    // Types from 1 up are categories, and only they bind ?1, which only the category filter uses.
    bool category = type >= 1;
    std::lock_guard lock(mutex_);
    TonePage result;
    // The offset is computed in 64 bits: pageIndex 2 with pageSize 10 asks for LIMIT 11 OFFSET 20,
    // and an 11th row means hasMore.
    Statement list(db_, std::string("SELECT ") + kToneColumns + " FROM tones WHERE " + where +
                            " ORDER BY " + order + " LIMIT ?2 OFFSET ?3");
    if (category)
        list.bind(1, int64_t{type});
    // One extra row tells whether another page follows.
    list.bind(2, int64_t{pageSize} + 1).bind(3, pageIndex * int64_t{pageSize});
    while (list.step())
        result.items.push_back(list.tone());
    // The extra row is dropped; hasMore otherwise stays false.
    if (result.items.size() > static_cast<std::size_t>(pageSize)) {
        result.items.pop_back();
        result.hasMore = true;
    }
    // The list was last updated when its newest tone arrived; an empty list falls back on
    // the catalogue's newest tone.
    Statement newest(db_, "SELECT MAX(time) FROM tones WHERE " + where);
    if (category)
        newest.bind(1, int64_t{type});
    // MAX over no rows is NULL, which integer() reads as 0 and which triggers the fallback; an
    // empty catalogue leaves updateTime at 0.
    if (newest.step())
        result.updateTime = newest.integer(0);
    if (result.updateTime == 0) {
        Statement any(db_, "SELECT MAX(time) FROM tones");
        if (any.step())
            result.updateTime = any.integer(0);
    }
    return result;
}

std::optional<Tone> CatalogueStore::tone(int32_t id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, std::string("SELECT ") + kToneColumns + " FROM tones WHERE id = ?1");
    s.bind(1, int64_t{id});
    if (!s.step())
        return std::nullopt;
    return s.tone();
}

std::vector<Tone> CatalogueStore::allTones() {
    std::lock_guard lock(mutex_);
    Statement s(db_, std::string("SELECT ") + kToneColumns + " FROM tones ORDER BY id");
    std::vector<Tone> out;
    while (s.step())
        out.push_back(s.tone());
    return out;
}

bool CatalogueStore::incrementDownloads(int32_t id) {
    std::lock_guard lock(mutex_);
    // The ceiling keeps downloads within the int32_t that Tone carries.
    Statement s(db_, "UPDATE tones SET downloads = downloads + 1 WHERE id = ?1 AND "
                     "downloads < 2147483647");
    s.bind(1, int64_t{id});
    s.step();
    // sqlite3_changes counts the rows changed by the latest statement on this connection, here the
    // UPDATE.
    if (sqlite3_changes(db_) > 0)
        return true;
    // A count already at its ceiling still names a tone.
    Statement exists(db_, "SELECT 1 FROM tones WHERE id = ?1");
    exists.bind(1, int64_t{id});
    return exists.step();
}

// Expects the caller to hold mutex_, as addTone and addNewTone's transaction do. The next id is
// one past the largest, so an empty table starts at 1 and a freed highest id is reused. It throws
// once the next id would pass INT32_MAX.
int32_t CatalogueStore::nextToneIdLocked() {
    Statement next(db_, "SELECT COALESCE(MAX(id), 0) + 1 FROM tones");
    next.step();
    const int64_t id = next.integer(0);
    if (id > INT32_MAX)
        throw StoreError("no identifier left");
    return static_cast<int32_t>(id);
}

int32_t CatalogueStore::addTone(const Tone& t) {
    std::lock_guard lock(mutex_);
    // An id of 0 asks for the next free one; a given id that is already taken makes step() throw
    // on the primary key.
    const int64_t id = t.id != 0 ? t.id : nextToneIdLocked();
    Statement s(db_, std::string("INSERT INTO tones(") + kToneColumns +
                         ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    s.bind(1, id)
        .bind(2, t.name)
        .bind(3, int64_t{t.type})
        .bind(4, t.icon)
        .bind(5, int64_t{t.duration})
        .bind(6, t.size)
        .bind(7, int64_t{t.downloads})
        .bind(8, t.time)
        .bind(9, int64_t{t.recommended ? 1 : 0})
        .bind(10, t.file);
    s.step();
    return static_cast<int32_t>(id);
}

Tone CatalogueStore::addNewTone(Tone tone, const std::function<void(Tone&)>& prepare) {
    // The id is set before prepare runs, so prepare sees the final id, and addTone keeps it
    // because it is non-zero.
    transaction([&] {
        tone.id = nextToneIdLocked();
        prepare(tone);
        addTone(tone);
    });
    return tone;
}

void CatalogueStore::removeAllTones() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM tones");
    s.step();
}

std::optional<Tone> CatalogueStore::removeTone(int32_t id) {
    std::lock_guard lock(mutex_);
    // tone() locks mutex_ again on this thread; the row is read before the delete so the removed
    // tone can be returned.
    auto existing = tone(id);
    if (!existing)
        return std::nullopt;
    Statement s(db_, "DELETE FROM tones WHERE id = ?1");
    s.bind(1, int64_t{id});
    s.step();
    return existing;
}

bool CatalogueStore::fileInUse(const std::string& file, int32_t exceptId) {
    std::lock_guard lock(mutex_);
    // Both the file and icon names of every other tone are checked, and exceptId's own row is left
    // out.
    Statement s(db_, "SELECT 1 FROM tones WHERE id <> ?1 AND (file = ?2 OR icon = ?2)");
    s.bind(1, int64_t{exceptId}).bind(2, file);
    return s.step();
}

void CatalogueStore::setConfig(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    // An existing key keeps its row and takes the new value.
    Statement s(db_, "INSERT INTO config(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.bind(1, key).bind(2, value);
    s.step();
}

std::optional<std::string> CatalogueStore::config(const std::string& key) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT value FROM config WHERE key = ?1");
    s.bind(1, key);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

std::vector<std::pair<std::string, std::string>> CatalogueStore::allConfig() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT key, value FROM config ORDER BY key");
    std::vector<std::pair<std::string, std::string>> out;
    while (s.step())
        out.emplace_back(s.text(0), s.text(1));
    return out;
}

void CatalogueStore::addRelease(const Release& r) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO releases(version, path, log) VALUES(?1, ?2, ?3)");
    s.bind(1, r.version).bind(2, r.path).bind(3, r.log);
    s.step();
}

std::optional<Release> CatalogueStore::latestRelease() {
    std::lock_guard lock(mutex_);
    // Every release is scanned, and >= lets the release added later win a tie, so two rows with
    // version 2.0 answer the newer row's path and log.
    Statement s(db_, "SELECT version, path, log FROM releases ORDER BY id");
    std::optional<Release> best;
    while (s.step()) {
        Release r{s.text(0), s.text(1), s.text(2)};
        if (!best || compareNumeric(r.version, best->version) >= 0)
            best = std::move(r);
    }
    return best;
}

} // namespace chimora::service
