#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// Long enough for another process to finish a write (a write takes well under a millisecond here).
constexpr int kBusyTimeoutMs = 2000;
// Folding the log back into the file can stall a write for ~20 ms, so it happens at Checkpoint() and on close.
// This bound only stops the log from growing without limit in a session that never pauses.
constexpr int kAutoCheckpointPages = 4096;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";

bool IsDamaged(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

} // namespace

struct SqliteStore::Impl {
    std::string path;
    std::string lastError;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Taking the write lock at BEGIN makes a second process wait on the busy timeout there, instead of failing
    // with a deadlock when a read transaction tries to upgrade.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    // A batch opens its transaction at its first write, so a frame that writes nothing never takes the lock.
    bool batching = false;
    bool inTransaction = false;
    // A failed statement can take the whole transaction with it; the batch then reports failure at its end.
    bool batchLost = false;
    bool checkpointDue = false;

    ~Impl() {
        // The batch's writes were reported as stored.
        if (inTransaction)
            Run(commit, "cannot commit the batched writes");
        for (sqlite3_stmt* stmt : {select, upsert, remove, begin, commit, rollback})
            sqlite3_finalize(stmt);
        if (db) {
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(db);
        }
    }

    /// Records `what` with SQLite's own message for `code`; always false.
    bool Fail(const std::string& what, int code) {
        // The connection's message is more precise, but only when it belongs to this failure.
        const bool own = db && sqlite3_extended_errcode(db) == code;
        lastError = path + ": " + what + ": " + (own ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        if (IsDamaged(code))
            lastError += " (the file is damaged; remove it to start again with default settings)";
        return false;
    }

    bool Prepare(const char* sql, sqlite3_stmt** stmt) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        return rc == SQLITE_OK || Fail("cannot prepare a statement", rc);
    }

    /// Runs a fixed statement once; `firstColumn` receives the text of its first result, when asked for.
    bool Exec(const char* sql, const char* what, std::string* firstColumn = nullptr) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && firstColumn) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
            }
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(stmt);
        }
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

    /// One durable transaction around one statement that has its parameters bound; inside a batch, the batch's
    /// transaction.
    bool Write(sqlite3_stmt* stmt, const char* what) {
        if (batching)
            return WriteInBatch(stmt, what);
        bool ok = Run(begin, "cannot start a write") && Run(stmt, what) && Run(commit, "cannot commit a write");
        if (!ok && !sqlite3_get_autocommit(db)) {
            sqlite3_step(rollback);
            sqlite3_reset(rollback);
        }
        sqlite3_clear_bindings(stmt);
        return ok;
    }

    bool WriteInBatch(sqlite3_stmt* stmt, const char* what) {
        bool ok = inTransaction || Run(begin, "cannot start a write");
        if (ok) {
            inTransaction = true;
            ok = Run(stmt, what);
            if (!ok && sqlite3_get_autocommit(db)) {
                inTransaction = false;
                batchLost = true;
                lastError += " (the batch's earlier writes were rolled back)";
            }
        }
        sqlite3_clear_bindings(stmt);
        return ok;
    }

    bool Open(const std::string& given);
};

bool SqliteStore::Impl::Open(const std::string& given) {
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

    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return Fail("cannot open", rc);
    sqlite3_extended_result_codes(db, 1);
    if (sqlite3_db_readonly(db, "main") == 1) {
        lastError = given + ": cannot open for writing: the file is read-only";
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first statement reads the file header: a file that is not a database fails here.
    std::string mode;
    if (!Exec("PRAGMA journal_mode = WAL", "cannot read the database", &mode))
        return false;
    if (mode != "wal") {
        lastError = given + ": cannot switch to the write-ahead log (journal mode stays '" + mode + "')";
        return false;
    }
    std::string check;
    if (!Exec("PRAGMA quick_check", "cannot check the database", &check))
        return false;
    if (check != "ok") {
        lastError = given + ": the database is corrupt (" + check + "); remove it to start again with default settings";
        return false;
    }
    const std::string autoCheckpoint = "PRAGMA wal_autocheckpoint = " + std::to_string(kAutoCheckpointPages);
    return Exec("PRAGMA synchronous = FULL", "cannot set synchronous writes") &&
           Exec(autoCheckpoint.c_str(), "cannot set the checkpoint bound") &&
           Exec(kCreateTable, "cannot create the settings table") && Prepare(kSelect, &select) &&
           Prepare(kUpsert, &upsert) && Prepare(kDelete, &remove) && Prepare("BEGIN IMMEDIATE", &begin) &&
           Prepare("COMMIT", &commit) && Prepare("ROLLBACK", &rollback);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->Open(path)) {
        if (error)
            *error = impl->lastError;
        return nullptr;
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
}

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqliteStore::~SqliteStore() = default;

int SqliteStore::GetInt(const std::string& key, int fallback) {
    Impl& s = *impl_;
    if (!s.BindKey(s.select, key))
        return fallback;
    int result = fallback;
    const int rc = sqlite3_step(s.select);
    if (rc == SQLITE_ROW) {
        const std::int64_t value = sqlite3_column_int64(s.select, 0);
        // Only this class writes the file, but a value from elsewhere must not wrap around.
        if (sqlite3_column_type(s.select, 0) == SQLITE_INTEGER && value >= INT_MIN && value <= INT_MAX)
            result = static_cast<int>(value);
        else
            s.lastError = s.path + ": a stored value is not an int";
    } else if (rc != SQLITE_DONE) {
        s.Fail("cannot read a value", rc);
    }
    sqlite3_reset(s.select);
    sqlite3_clear_bindings(s.select);
    return result;
}

bool SqliteStore::SetInt(const std::string& key, int value) {
    Impl& s = *impl_;
    if (!s.BindKey(s.upsert, key))
        return false;
    const int rc = sqlite3_bind_int64(s.upsert, 2, value);
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(s.upsert);
        return s.Fail("cannot bind a value", rc);
    }
    return s.Write(s.upsert, "cannot store a value");
}

bool SqliteStore::HasKey(const std::string& key) {
    Impl& s = *impl_;
    if (!s.BindKey(s.select, key))
        return false;
    const int rc = sqlite3_step(s.select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        s.Fail("cannot read a value", rc);
    sqlite3_reset(s.select);
    sqlite3_clear_bindings(s.select);
    return rc == SQLITE_ROW;
}

bool SqliteStore::DeleteKey(const std::string& key) {
    Impl& s = *impl_;
    if (!s.BindKey(s.remove, key))
        return false;
    return s.Write(s.remove, "cannot delete a value") && sqlite3_changes(s.db) > 0;
}

void SqliteStore::Checkpoint() {
    Impl& s = *impl_;
    // The open transaction holds the log; folding it now would fail.
    if (s.inTransaction) {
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
    bool ok = !s.batchLost;
    if (s.inTransaction) {
        s.inTransaction = false;
        if (!s.Run(s.commit, "cannot commit the batched writes")) {
            ok = false;
            if (!sqlite3_get_autocommit(s.db)) {
                sqlite3_step(s.rollback);
                sqlite3_reset(s.rollback);
            }
        }
    }
    s.batching = false;
    s.batchLost = false;
    if (s.checkpointDue) {
        s.checkpointDue = false;
        Checkpoint();
    }
    return ok;
}

const std::string& SqliteStore::Path() const {
    return impl_->path;
}

const std::string& SqliteStore::LastError() const {
    return impl_->lastError;
}

} // namespace engine
