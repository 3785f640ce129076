#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// A frame waits this long at most for another process's lock: its commit takes well under a millisecond here, and
// a longer hold is retried on a later frame rather than freezing this one.
constexpr int kFrameWaitMs = 5;
// Writes outside a frame (before the first one) and the flush at quit or in the background wait this long.
constexpr int kLongWaitMs = 2000;
// After a failed commit the next tries come 1, 2, 4, ... frames later, at most this many.
constexpr int kMaxRetryFrames = 32;
// Folding the log back into the file can stall a write for ~20 ms, so it happens at Checkpoint() and on close.
// This bound only stops the log from growing without limit in a session that never pauses.
constexpr int kAutoCheckpointPages = 4096;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";

bool IsDamaged(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// The file or its folder cannot be written by this process.
bool IsUnwritable(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

/// An absolute path as a "file:" URI, every byte that could read as URI syntax percent-encoded.
std::string FileUri(const std::string& absolute) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : absolute) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/' ||
                           u == '.' || u == '_' || u == '-' || u == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 0xF];
        }
    }
    return uri;
}

/// `file` + ".damaged-<UTC time>", with a counter when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path aside = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

} // namespace

struct SqliteStore::Impl {
    std::string path;
    std::string lastError;
    SqliteStoreOptions options;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* selectAll = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Taking the write lock at BEGIN makes a second process wait on the busy timeout there, instead of failing
    // with a deadlock when a read transaction tries to upgrade.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    // Writes not yet committed, the last one per key (empty: a removal). Reads look here first, so a value held
    // after a failure is never read back older than it was written.
    std::map<std::string, std::optional<int>> pending;
    bool readOnly = false;
    bool batching = false;
    bool checkpointDue = false;
    StoreStatus status = StoreStatus::Saving;
    std::string reason;
    int retryInterval = 0;
    int framesToRetry = 0;

    ~Impl() {
        // Whatever is still held gets one more try; the caller flushed with a wait before, when it could.
        Commit(0);
        Close();
    }

    void Close() {
        for (sqlite3_stmt** stmt : {&select, &selectAll, &upsert, &remove, &begin, &commit, &rollback}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db) {
            if (!readOnly)
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(db);
            db = nullptr;
        }
    }

    /// Records `what` with SQLite's own message for `code`; always false.
    bool Fail(const std::string& what, int code) {
        // The connection's message is more precise, but only when it belongs to this failure.
        const bool own = db && sqlite3_extended_errcode(db) == code;
        lastError = path + ": " + what + ": " + (own ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        return false;
    }

    bool Prepare(const char* sql, sqlite3_stmt** stmt) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        return rc == SQLITE_OK || Fail("cannot prepare a statement", rc);
    }

    /// Runs a fixed statement once; `firstColumn` receives the text of its first result, when asked for. `code`
    /// receives SQLite's result.
    bool Exec(const char* sql, const char* what, std::string* firstColumn = nullptr, int* code = nullptr) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && firstColumn)
                *firstColumn = ColumnText(stmt, 0);
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(stmt);
        }
        if (code)
            *code = rc;
        const bool ok = rc == SQLITE_DONE || Fail(what, rc);
        sqlite3_finalize(stmt);
        return ok;
    }

    /// Steps a prepared statement to its end and resets it, keeping the message of a failure.
    bool Run(sqlite3_stmt* stmt, const char* what) {
        int rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        const bool ok = rc == SQLITE_DONE || Fail(what, rc);
        sqlite3_reset(stmt);
        return ok;
    }

    bool BindKey(sqlite3_stmt* stmt, const std::string& key) {
        if (key.size() > static_cast<std::size_t>(INT_MAX))
            return Fail("key too long", SQLITE_TOOBIG);
        // The key outlives the statement's use: it is unbound before the caller returns.
        const int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return rc == SQLITE_OK || Fail("cannot bind a key", rc);
    }

    bool WriteOne(const std::string& key, const std::optional<int>& value) {
        sqlite3_stmt* stmt = value ? upsert : remove;
        bool ok = BindKey(stmt, key);
        if (ok && value) {
            const int rc = sqlite3_bind_int64(stmt, 2, *value);
            ok = rc == SQLITE_OK || Fail("cannot bind a value", rc);
        }
        ok = ok && Run(stmt, value ? "cannot store a value" : "cannot delete a value");
        sqlite3_clear_bindings(stmt);
        return ok;
    }

    /// Commits every held write in one durable transaction, waiting up to `waitMs` for another process's lock.
    /// On failure everything stays held and the store reports Retrying with the cause.
    bool Commit(int waitMs) {
        if (pending.empty())
            return true;
        if (readOnly || !db)
            return false;
        sqlite3_busy_timeout(db, waitMs);
        bool ok = Run(begin, "cannot start a write");
        for (auto it = pending.begin(); ok && it != pending.end(); ++it)
            ok = WriteOne(it->first, it->second);
        ok = ok && Run(commit, "cannot commit the writes");
        if (!ok && !sqlite3_get_autocommit(db)) {
            sqlite3_step(rollback);
            sqlite3_reset(rollback);
        }
        if (ok) {
            pending.clear();
            status = StoreStatus::Saving;
            reason.clear();
            retryInterval = 0;
            framesToRetry = 0;
        } else {
            status = StoreStatus::Retrying;
            reason = lastError;
        }
        return ok;
    }

    /// Reads the stored row of `key` into `out`; false when there is none or it cannot be read.
    template <class F>
    bool SelectRow(const std::string& key, F&& onRow) {
        if (!select || !BindKey(select, key))
            return false;
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW)
            onRow(select);
        else if (rc != SQLITE_DONE)
            Fail("cannot read a value", rc);
        sqlite3_reset(select);
        sqlite3_clear_bindings(select);
        return rc == SQLITE_ROW;
    }

    /// Opens `file` and sets it up; `code` receives the SQLite result of the step that failed.
    bool OpenFile(const std::filesystem::path& file, bool writable, int& code);
    bool OpenReadOnly(const std::filesystem::path& file, int& code);
    bool MoveAside(const std::filesystem::path& file, std::string& note);
    bool Open(const std::string& given, std::string& note);
};

bool SqliteStore::Impl::OpenFile(const std::filesystem::path& file, bool writable, int& code) {
    Close();
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK)
        return Fail("cannot open", code);
    sqlite3_extended_result_codes(db, 1);
    // SQLite opens a file it may not write read-only without a word.
    if (writable && sqlite3_db_readonly(db, "main") == 1) {
        code = SQLITE_READONLY;
        lastError = path + ": cannot open for writing: the file is read-only";
        return false;
    }
    sqlite3_busy_timeout(db, kLongWaitMs);
    if (options.maxPageCount > 0) {
        const std::string bound = "PRAGMA max_page_count = " + std::to_string(options.maxPageCount);
        if (!Exec(bound.c_str(), "cannot bound the file size", nullptr, &code))
            return false;
    }
    // The first statement reads the file header: a file that is not a database fails here.
    if (writable) {
        std::string mode;
        if (!Exec("PRAGMA journal_mode = WAL", "cannot read the database", &mode, &code))
            return false;
        if (mode != "wal") {
            code = SQLITE_ERROR;
            lastError = path + ": cannot switch to the write-ahead log (journal mode stays '" + mode + "')";
            return false;
        }
    }
    std::string check;
    if (!Exec("PRAGMA quick_check", "cannot check the database", &check, &code))
        return false;
    if (check != "ok") {
        code = SQLITE_CORRUPT;
        lastError = path + ": the database is corrupt (" + check + ")";
        return false;
    }
    if (!writable) {
        // A file that never held a value may lack the table: it then reads as empty.
        sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
        sqlite3_prepare_v3(db, kSelectAll, -1, SQLITE_PREPARE_PERSISTENT, &selectAll, nullptr);
        return true;
    }
    const std::string autoCheckpoint = "PRAGMA wal_autocheckpoint = " + std::to_string(kAutoCheckpointPages);
    const bool ok = Exec("PRAGMA synchronous = FULL", "cannot set synchronous writes", nullptr, &code) &&
                    Exec(autoCheckpoint.c_str(), "cannot set the checkpoint bound", nullptr, &code) &&
                    Exec(kCreateTable, "cannot create the settings table", nullptr, &code);
    if (!ok)
        return false;
    sqlite3_busy_timeout(db, kFrameWaitMs);
    code = SQLITE_ERROR;
    return Prepare(kSelect, &select) && Prepare(kSelectAll, &selectAll) && Prepare(kUpsert, &upsert) &&
           Prepare(kDelete, &remove) && Prepare("BEGIN IMMEDIATE", &begin) && Prepare("COMMIT", &commit) &&
           Prepare("ROLLBACK", &rollback);
}

bool SqliteStore::Impl::OpenReadOnly(const std::filesystem::path& file, int& code) {
    if (OpenFile(file, false, code))
        return true;
    // A write-ahead-log database needs its index file even to be read; in a folder where it cannot be created, the
    // file is read as it stands (the log of a killed writer, if any, is not seen then).
    if (!IsUnwritable(code))
        return false;
    Close();
    const std::string saved = lastError;
    const std::string uri = FileUri(file.string()) + "?immutable=1";
    code = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (code != SQLITE_OK) {
        lastError = saved;
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    std::string check;
    if (!Exec("PRAGMA quick_check", "cannot check the database", &check, &code))
        return false;
    if (check != "ok") {
        code = SQLITE_CORRUPT;
        lastError = path + ": the database is corrupt (" + check + ")";
        return false;
    }
    sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    sqlite3_prepare_v3(db, kSelectAll, -1, SQLITE_PREPARE_PERSISTENT, &selectAll, nullptr);
    return true;
}

bool SqliteStore::Impl::MoveAside(const std::filesystem::path& file, std::string& note) {
    namespace fs = std::filesystem;
    Close();
    const std::string damage = lastError;
    const fs::path aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        lastError = damage + "; it cannot be moved aside: " + ec.message();
        return false;
    }
    // The log and its index belong to the damaged file; beside a new file the log would be read into it.
    fs::path wal = file;
    wal += "-wal";
    fs::path shm = file;
    shm += "-shm";
    fs::path walAside = aside;
    walAside += "-wal";
    if (fs::exists(wal, ec))
        fs::rename(wal, walAside, ec);
    fs::remove(shm, ec);
    note = damage + "; moved aside to " + aside.string() + ", starting again with default settings";
    return true;
}

bool SqliteStore::Impl::Open(const std::string& given, std::string& note) {
    namespace fs = std::filesystem;
    path = given;
    if (given.empty()) {
        lastError = "settings store: no file name given";
        return false;
    }
    std::error_code ec;
    // An absolute name starts with '/', so SQLite can never read it as a "file:" URI with options of its own.
    const fs::path file = fs::absolute(given, ec);
    if (ec) {
        lastError = given + ": cannot resolve the path: " + ec.message();
        return false;
    }
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            lastError = given + ": cannot create the folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    if (fs::is_directory(file, ec)) {
        lastError = given + ": cannot open: it is a folder, not a file";
        return false;
    }

    int code = SQLITE_OK;
    bool opened = !options.readOnly && OpenFile(file, true, code);
    if (!opened && !options.readOnly && IsDamaged(code)) {
        std::string moved;
        if (!MoveAside(file, moved))
            return false;
        opened = OpenFile(file, true, code);
        if (opened)
            note = moved;
    }
    if (opened)
        return true;
    if (!options.readOnly && !IsUnwritable(code))
        return false;
    const std::string why = options.readOnly ? path + ": opened read-only" : lastError;
    if (!fs::exists(file, ec)) {
        if (options.readOnly)
            lastError = given + ": cannot open read-only: there is no such file";
        return false;
    }
    if (!OpenReadOnly(file, code)) {
        if (IsDamaged(code))
            lastError += " (the file is damaged and cannot be moved aside)";
        return false;
    }
    readOnly = true;
    status = StoreStatus::CannotSave;
    reason = why;
    note = why + "; its values are read, progress of this run cannot be saved";
    return true;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error, std::string* note,
                                               SqliteStoreOptions options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    std::string opening;
    const bool ok = impl->Open(path, opening);
    if (note)
        *note = opening;
    if (!ok) {
        if (error)
            *error = impl->lastError;
        return nullptr;
    }
    impl->lastError.clear();
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
}

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqliteStore::~SqliteStore() = default;

int SqliteStore::GetInt(const std::string& key, int fallback) {
    Impl& s = *impl_;
    if (const auto it = s.pending.find(key); it != s.pending.end())
        return it->second.value_or(fallback);
    int result = fallback;
    s.SelectRow(key, [&](sqlite3_stmt* row) {
        const std::int64_t value = sqlite3_column_int64(row, 0);
        // A value from elsewhere (text, a real number, beyond int) must not wrap around.
        if (sqlite3_column_type(row, 0) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX)
            result = static_cast<int>(value);
    });
    return result;
}

StoredValue SqliteStore::Read(const std::string& key) {
    Impl& s = *impl_;
    StoredValue v;
    if (const auto it = s.pending.find(key); it != s.pending.end()) {
        if (it->second) {
            v.kind = StoredValue::Kind::Integer;
            v.integer = *it->second;
            v.text = std::to_string(v.integer);
        }
        return v;
    }
    s.SelectRow(key, [&](sqlite3_stmt* row) {
        const int type = sqlite3_column_type(row, 0);
        if (type == SQLITE_INTEGER) {
            v.kind = StoredValue::Kind::Integer;
            v.integer = sqlite3_column_int64(row, 0);
            v.text = std::to_string(v.integer);
        } else {
            v.kind = StoredValue::Kind::Other;
            v.text = type == SQLITE_BLOB ? "a blob of " + std::to_string(sqlite3_column_bytes(row, 0)) + " bytes"
                                         : ColumnText(row, 0);
        }
    });
    return v;
}

std::map<std::string, int> SqliteStore::Snapshot() {
    Impl& s = *impl_;
    std::map<std::string, int> values;
    if (s.selectAll) {
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s.selectAll)) == SQLITE_ROW) {
            const std::int64_t value = sqlite3_column_int64(s.selectAll, 1);
            if (sqlite3_column_type(s.selectAll, 1) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX)
                values[ColumnText(s.selectAll, 0)] = static_cast<int>(value);
        }
        if (rc != SQLITE_DONE)
            s.Fail("cannot read the values", rc);
        sqlite3_reset(s.selectAll);
    }
    for (const auto& [key, value] : s.pending) {
        if (value)
            values[key] = *value;
        else
            values.erase(key);
    }
    return values;
}

bool SqliteStore::SetInt(const std::string& key, int value) {
    Impl& s = *impl_;
    s.pending[key] = value;
    if (s.batching)
        return !s.readOnly;
    return s.Commit(kLongWaitMs);
}

bool SqliteStore::HasKey(const std::string& key) {
    Impl& s = *impl_;
    if (const auto it = s.pending.find(key); it != s.pending.end())
        return it->second.has_value();
    return s.SelectRow(key, [](sqlite3_stmt*) {});
}

bool SqliteStore::DeleteKey(const std::string& key) {
    Impl& s = *impl_;
    if (!HasKey(key))
        return false;
    s.pending[key] = std::nullopt;
    if (s.batching)
        return !s.readOnly;
    return s.Commit(kLongWaitMs);
}

void SqliteStore::Checkpoint() {
    Impl& s = *impl_;
    if (s.readOnly)
        return;
    // The batch's writes are not in the log yet; fold them in too.
    if (s.batching) {
        s.checkpointDue = true;
        return;
    }
    const int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy only means another connection holds the log for now; the next pause catches up.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        s.Fail("cannot checkpoint the log", rc);
}

void SqliteStore::BeginBatch() {
    impl_->batching = true;
}

bool SqliteStore::EndBatch() {
    Impl& s = *impl_;
    if (!s.batching)
        return s.pending.empty();
    s.batching = false;
    bool ok = s.pending.empty();
    if (!ok && !s.readOnly) {
        // While retrying, the tries are spaced out so that a full disk or a held lock costs a frame almost nothing.
        if (s.framesToRetry > 0)
            --s.framesToRetry;
        if (s.framesToRetry == 0) {
            ok = s.Commit(kFrameWaitMs);
            if (!ok) {
                s.retryInterval = std::clamp(s.retryInterval * 2, 1, kMaxRetryFrames);
                s.framesToRetry = s.retryInterval;
            }
        }
    }
    if (s.checkpointDue) {
        s.checkpointDue = false;
        Checkpoint();
    }
    return ok;
}

bool SqliteStore::Flush() {
    Impl& s = *impl_;
    if (s.batching)
        return false;
    return s.Commit(kLongWaitMs);
}

StoreStatus SqliteStore::Status() const {
    return impl_->status;
}

std::string SqliteStore::StatusReason() const {
    return impl_->reason;
}

std::size_t SqliteStore::UnsavedCount() const {
    return impl_->pending.size();
}

const std::string& SqliteStore::Path() const {
    return impl_->path;
}

const std::string& SqliteStore::LastError() const {
    return impl_->lastError;
}

} // namespace engine
