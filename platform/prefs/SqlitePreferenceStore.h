#pragma once
// PreferenceStore in one SQLite file (WAL, synchronous=NORMAL: a write that returned survives a killed process).
// The file and its -wal/-shm companions are private to the user (0600).

#include "platform/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePreferenceStore : public PreferenceStore {
public:
    // Creates the file and its parent folders when missing. Throws std::runtime_error (path and SQLite message).
    explicit SqlitePreferenceStore(std::filesystem::path path);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // A key stored with another type reads as the fallback.
    std::string getString(const std::string& key, const std::string& fallback = "") const override;
    int getInt(const std::string& key, int fallback = 0) const override;
    float getFloat(const std::string& key, float fallback = 0.0f) const override;
    double getDouble(const std::string& key, double fallback = 0.0) const override;
    void setString(const std::string& key, const std::string& value) override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setDouble(const std::string& key, double value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;

    const std::filesystem::path& path() const { return path_; }

private:
    enum class Type { String = 1, Int = 2, Float = 3 };
    struct StatementFree {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFree>;

    Statement prepare(const char* sql) const;
    void execute(const char* sql) const;
    // Steps the select for `key`; the row is valid until the statement is reset. False when absent or another type.
    bool find(const std::string& key, Type type) const;
    // The upsert statement with key and type bound; the caller binds ?3 and calls stepDone.
    sqlite3_stmt* beginUpsert(const std::string& key, Type type);
    void stepDone(sqlite3_stmt* statement, const char* what);
    [[noreturn]] void fail(const std::string& what) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    Statement select_;
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
};

}  // namespace platform
