/*
 * Stores typed key/value preferences as rows of one SQLite table, through four statements prepared
 * once in the constructor and reused by every call. Reads go through find() or hasKey(), which
 * share the select statement even though they are const, so a result has to be copied out before
 * the next lookup. Writes bind their values and finish in stepDone(), which resets the statement
 * and turns a failure into an exception. The statements must be finalized before the connection
 * closes.
 */
#include "platform/prefs/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// `value` has no declared type, so SQLite keeps what was bound without converting it. `type` holds
// the number of the Type enum, so renumbering that enum would misread existing rows.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Creates the file 0600 before SQLite writes into it; SQLite gives -wal/-shm the mode of the database file.
void createPrivateFile(const std::filesystem::path& path) {
    // A bare file name has no parent to create. A failure to create folders is ignored here
    // because the open below then fails and reports it.
    if (path.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    // Without O_TRUNC an existing database keeps its content. The mode given here applies only to
    // a newly created file, hence the fchmod for one that already exists.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot open preference store " + path.string() + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0600);
    ::close(fd);
}

// Makes sure a companion left behind by a run with an older, looser mode is private too.
void tightenCompanion(const std::filesystem::path& path) {
    if (::access(path.c_str(), F_OK) == 0) ::chmod(path.c_str(), 0600);
}

}  // namespace

void SqlitePreferenceStore::StatementFree::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    createPrivateFile(path_);
    tightenCompanion(path_.string() + "-wal");
    tightenCompanion(path_.string() + "-shm");
    // No SQLITE_OPEN_CREATE: the file exists by now, and SQLite takes an empty file as an empty
    // database.
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it must be closed;
        // when there is none, only the code can supply a message.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open preference store " + path_.string() + ": " + message);
    }
    // The destructor does not run for a constructor that throws, so the connection is released
    // here.
    try {
        // Waits up to 2000 ms for a lock held by another connection before a call fails as busy.
        sqlite3_busy_timeout(db_, 2000);
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=NORMAL");
        // The table has to exist before the statements below are prepared, since preparing looks
        // it up.
        execute(kSchema);
        select_ = prepare("SELECT type, value FROM prefs WHERE key = ?1");
        upsert_ = prepare(
            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
        deleteAll_ = prepare("DELETE FROM prefs");
    } catch (...) {
        // An unfinalized statement would make sqlite3_close refuse and leave the connection open.
        select_.reset(), upsert_.reset(), delete_.reset(), deleteAll_.reset();
        sqlite3_close(db_);
        throw;
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // Members are destroyed only after this body, too late for the close below, so the statements
    // are finalized by hand.
    select_.reset(), upsert_.reset(), delete_.reset(), deleteAll_.reset();
    sqlite3_close(db_);
}

void SqlitePreferenceStore::fail(const std::string& what) const {
    throw std::runtime_error("preference store " + path_.string() + ": " + what + ": " + sqlite3_errmsg(db_));
}

SqlitePreferenceStore::Statement SqlitePreferenceStore::prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        fail(std::string("prepare ") + sql);
    }
    return Statement(statement);
}

void SqlitePreferenceStore::execute(const char* sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return;
    // The message is SQLite's allocation: copied first, then freed, so the throw does not leak it.
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("preference store " + path_.string() + ": " + sql + ": " + message);
}

bool SqlitePreferenceStore::find(const std::string& key, Type type) const {
    sqlite3_stmt* s = select_.get();
    // Also recovers the statement when an earlier lookup threw before resetting it.
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) fail("read " + key);
    // A key stored by setInt has type 2, so getString, asking for 1, gets false and returns its
    // fallback.
    return sqlite3_column_int(s, 0) == static_cast<int>(type);
}

std::string SqlitePreferenceStore::getString(const std::string& key, const std::string& fallback) const {
    // The reset also ends the read on a row of another type; left open, it would hold back WAL
    // checkpoints.
    if (!find(key, Type::String)) return sqlite3_reset(select_.get()), fallback;
    // The pointer is null for an empty value and dies with the reset, so the bytes are copied
    // first; the explicit length keeps embedded NULs.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(select_.get(), 1));
    std::string value(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select_.get(), 1)));
    sqlite3_reset(select_.get());
    return value;
}

int SqlitePreferenceStore::getInt(const std::string& key, int fallback) const {
    int value = find(key, Type::Int) ? sqlite3_column_int(select_.get(), 1) : fallback;
    sqlite3_reset(select_.get());
    return value;
}

float SqlitePreferenceStore::getFloat(const std::string& key, float fallback) const {
    // Floats and doubles share one stored type, so a value written by setDouble can be read here,
    // rounded to float.
    return static_cast<float>(getDouble(key, fallback));
}

double SqlitePreferenceStore::getDouble(const std::string& key, double fallback) const {
    double value = find(key, Type::Float) ? sqlite3_column_double(select_.get(), 1) : fallback;
    sqlite3_reset(select_.get());
    return value;
}

// Ignores the type: after setString on a key this is true, while getInt on it still returns the
// fallback.
bool SqlitePreferenceStore::hasKey(const std::string& key) const {
    sqlite3_stmt* s = select_.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("read " + key);
    return rc == SQLITE_ROW;
}

sqlite3_stmt* SqlitePreferenceStore::beginUpsert(const std::string& key, Type type) {
    sqlite3_stmt* s = upsert_.get();
    sqlite3_reset(s);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the key need not outlive this call.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, static_cast<int>(type));
    return s;
}

void SqlitePreferenceStore::setString(const std::string& key, const std::string& value) {
    sqlite3_stmt* s = beginUpsert(key, Type::String);
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    stepDone(s, "write");
}

void SqlitePreferenceStore::setInt(const std::string& key, int value) {
    sqlite3_stmt* s = beginUpsert(key, Type::Int);
    sqlite3_bind_int(s, 3, value);
    stepDone(s, "write");
}

void SqlitePreferenceStore::setFloat(const std::string& key, float value) { setDouble(key, value); }

void SqlitePreferenceStore::setDouble(const std::string& key, double value) {
    sqlite3_stmt* s = beginUpsert(key, Type::Float);
    sqlite3_bind_double(s, 3, value);
    stepDone(s, "write");
}

void SqlitePreferenceStore::deleteKey(const std::string& key) {
    sqlite3_stmt* s = delete_.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting an absent key still ends in SQLITE_DONE, so it is not an error.
    stepDone(s, "delete");
}

void SqlitePreferenceStore::deleteAll() {
    sqlite3_reset(deleteAll_.get());
    stepDone(deleteAll_.get(), "delete all");
}

void SqlitePreferenceStore::stepDone(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    // Reset and cleared before the result is judged, so the statement is reusable after a failure
    // too and holds no copy of the last value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) fail(what);
}

}  // namespace platform
