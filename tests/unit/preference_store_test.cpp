/*
 * Checks the contract of a typed key-value store, then what the SQLite one alone adds. The
 * parameterised tests build a fresh store in a fresh directory and go through the shared interface
 * only, so a difference between the two implementations shows as a failure under one suffix. The
 * plain tests open database files themselves, to see what survives a reopen, which permissions the
 * files get and how opening fails. In those, a store is closed by leaving its block before the
 * same path is opened again.
 */
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/MemoryPreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cfloat>
#include <cstdio>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;
using platform::SqlitePreferenceStore;

// Owns a directory for one test and removes it with its contents at the end. Declare it before a
// store that works inside it, since locals and members are destroyed in reverse order.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tablorix-prefs-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A failed stat gives 0, which cannot pass for the expected 0600. The mask drops the file-type
// bits of st_mode.
unsigned permissions(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

// Both stores must behave alike: the fake stands in for the real one in other unit tests.
struct StoreKind {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& dir)> make;
};

class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // Must stay above store_: the initialiser of store_ reads its path, and the store has to be
    // gone before the directory is removed.
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_ = GetParam().make(dir_.path());
};

TEST_P(PreferenceStoreTest, TypedValuesRoundTrip) {
    // The length is given because construction from a plain literal would stop at the zero byte
    // and keep "a". The six bytes are a, zero, b and the three of the rupee sign.
    const std::string binary("a\0b\xE2\x82\xB9", 6);
    store_->setString("name", "Asha \xE2\x82\xB9");
    store_->setString("empty", "");
    store_->setString("binary", binary);
    store_->setInt("min", INT_MIN);
    store_->setInt("max", INT_MAX);
    store_->setFloat("volume", 0.1f);
    store_->setFloat("tiny", FLT_MIN);
    EXPECT_EQ(store_->getString("name", "x"), "Asha \xE2\x82\xB9");
    // The fallback differs from the stored value, so a stored empty string cannot be taken for a
    // missing key.
    EXPECT_EQ(store_->getString("empty", "x"), "");
    EXPECT_EQ(store_->getString("binary"), binary);
    EXPECT_EQ(store_->getInt("min", 1), INT_MIN);
    EXPECT_EQ(store_->getInt("max", 1), INT_MAX);
    EXPECT_EQ(store_->getFloat("volume", 1), 0.1f);
    EXPECT_EQ(store_->getFloat("tiny", 1), FLT_MIN);
    EXPECT_TRUE(store_->hasKey("empty"));
}

TEST_P(PreferenceStoreTest, AFloatKeyKeepsADoubleThatFloatReadersStillRead) {
    store_->setDouble("withdrawn", 100000.55);
    EXPECT_EQ(store_->getDouble("withdrawn"), 100000.55);
    // Floats near 100000 are 1/128 apart, so this reads as 100000.546875. The double above must
    // therefore not have passed through a float.
    EXPECT_EQ(store_->getFloat("withdrawn"), 100000.55f) << "an older reader of the float key";
    store_->setFloat("f", 0.1f);
    // A stored float is widened as it is, to about 0.1000000015, and not to the double 0.1.
    EXPECT_EQ(store_->getDouble("f"), static_cast<double>(0.1f));
    EXPECT_EQ(store_->getDouble("absent", 2.5), 2.5);
    store_->setString("s", "1");
    EXPECT_EQ(store_->getDouble("s", -1), -1);
}

TEST_P(PreferenceStoreTest, MissingKeysReadAsFallback) {
    EXPECT_FALSE(store_->hasKey("absent"));
    EXPECT_EQ(store_->getString("absent", "fb"), "fb");
    EXPECT_EQ(store_->getInt("absent", 42), 42);
    EXPECT_EQ(store_->getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store_->getString("absent"), "");
    EXPECT_EQ(store_->getInt("absent"), 0);
}

TEST_P(PreferenceStoreTest, OtherTypeReadsAsFallback) {
    store_->setString("s", "12");
    store_->setInt("i", 12);
    store_->setFloat("f", 12.0f);
    // The text would parse as 12, and SQLite's own column readers would convert it. The fallback
    // shows that the store checks the type first.
    EXPECT_EQ(store_->getInt("s", -1), -1);
    EXPECT_EQ(store_->getFloat("s", -1), -1);
    EXPECT_EQ(store_->getString("i", "fb"), "fb");
    EXPECT_EQ(store_->getFloat("i", -1), -1);
    EXPECT_EQ(store_->getString("f", "fb"), "fb");
    EXPECT_EQ(store_->getInt("f", -1), -1);
}

TEST_P(PreferenceStoreTest, OverwriteChangesValueAndType) {
    store_->setInt("k", 1);
    store_->setInt("k", 2);
    EXPECT_EQ(store_->getInt("k"), 2);
    store_->setString("k", "now text");
    EXPECT_EQ(store_->getString("k"), "now text");
    // The integer must be replaced by the text, not kept beside it under the same key.
    EXPECT_EQ(store_->getInt("k", -1), -1);
}

TEST_P(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    store_->setInt("a", 1);
    store_->setString("b", "2");
    store_->setFloat("c", 3);
    store_->deleteKey("a");
    // Deleting an absent key must do nothing; an exception here would fail the test.
    store_->deleteKey("never there");
    EXPECT_FALSE(store_->hasKey("a"));
    EXPECT_EQ(store_->getInt("a", -1), -1);
    EXPECT_TRUE(store_->hasKey("b"));
    store_->deleteAll();
    EXPECT_FALSE(store_->hasKey("b"));
    EXPECT_FALSE(store_->hasKey("c"));
    store_->setInt("a", 5);
    EXPECT_EQ(store_->getInt("a"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreTest,
    ::testing::Values(StoreKind{"Sqlite",
                                [](const fs::path& dir) {
                                    return std::make_unique<SqlitePreferenceStore>(dir / "prefs.db");
                                }},
                      StoreKind{"Memory",
                                [](const fs::path&) {
                                    return std::make_unique<testsupport::MemoryPreferenceStore>();
                                }}),
    [](const auto& info) { return info.param.name; });

TEST(SqlitePreferenceStoreTest, ReopenKeepsValues) {
    TempDir dir;
    // Neither parent directory exists yet, so opening the store has to create both.
    fs::path file = dir.path() / "nested" / "deeper" / "prefs.db";
    {
        SqlitePreferenceStore store(file);
        store.setString("token-kind", "guest");
        store.setInt("launches", 3);
        store.setFloat("music", 0.75f);
        store.setInt("gone", 1);
        store.deleteKey("gone");
    }
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.getString("token-kind"), "guest");
    EXPECT_EQ(store.getInt("launches"), 3);
    EXPECT_EQ(store.getFloat("music"), 0.75f);
    EXPECT_FALSE(store.hasKey("gone"));
}

TEST(SqlitePreferenceStoreTest, FilesArePrivateAndInWalMode) {
    TempDir dir;
    fs::path file = dir.path() / "prefs.db";
    SqlitePreferenceStore store(file);
    // The write comes first and the store stays open through the checks, because SQLite normally
    // removes the -wal and -shm files when the last connection closes.
    store.setString("k", "v");
    for (const auto& path : {file, fs::path(file.string() + "-wal"), fs::path(file.string() + "-shm")}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(permissions(path), 0600u);
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    // The text read above belongs to the statement, so it is compared before this. An unfinalized
    // statement would also make sqlite3_close refuse.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST(SqlitePreferenceStoreTest, LooseExistingFileIsTightened) {
    TempDir dir;
    fs::path file = dir.path() / "prefs.db";
    { SqlitePreferenceStore store(file); }
    // Loosens the file to 0644. Nothing is written afterwards, so opening alone must bring it back
    // to 0600.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    SqlitePreferenceStore store(file);
    EXPECT_EQ(permissions(file), 0600u);
}

TEST(SqlitePreferenceStoreTest, UnopenableFileThrowsWithPath) {
    TempDir dir;
    // The store is used here just to leave a regular file where the next path needs a directory.
    fs::path blocker = dir.path() / "file";
    { SqlitePreferenceStore store(blocker); }
    fs::path impossible = blocker / "prefs.db";  // parent is a regular file
    try {
        SqlitePreferenceStore store(impossible);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(impossible.string()), std::string::npos) << error.what();
    }
}

TEST(SqlitePreferenceStoreTest, NonDatabaseFileThrows) {
    TempDir dir;
    fs::path file = dir.path() / "prefs.db";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a database, just some text of some length", f);
    std::fclose(f);
    try {
        // SQLite opens a file without reading its header, so the constructor must touch the
        // content for this error to come out here and not at the first read of a key.
        SqlitePreferenceStore store(file);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        std::string text = error.what();
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        EXPECT_NE(text.find("not a database"), std::string::npos) << text;
    }
}

}  // namespace
