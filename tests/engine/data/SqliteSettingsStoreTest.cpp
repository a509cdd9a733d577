/*
 * Checks what the SQLite backend does with its file: values outlast a reopen and a killed process,
 * a damaged file is set aside, and failed writes stay pending until a flush. Each test gets its
 * own temporary folder and an empty log capture, then opens stores on the same path one after
 * another to compare memory with disk. Some tests reach the file behind the store's back, through
 * raw bytes or a second SQLite connection. Reports are checked by searching the captured log lines
 * for keys and paths.
 */
#include "engine/data/SqliteSettingsStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Counts lines, not occurrences: a line that holds the text twice is returned once.
std::vector<std::string> LinesContaining(LogLevel level, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : Log::CapturedAt(level)) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SqliteSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/metrodrive-sqlite-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = SqliteSettingsStore::FileIn(folder);
        // The capture outlives a single test, so lines logged earlier would upset the counts and
        // the checks for no errors.
        Log::ClearCapture();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Files in the folder whose names start with the settings file's name plus a suffix.
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test. The live settings.db itself does not match.
            if (entry.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    std::string folder;
    std::string file;
};

TEST_F(SqliteSettingsStoreTest, ValuesSurviveReopening) {
    {
        SqliteSettingsStore store(file);
        ASSERT_TRUE(store.IsOpen());
        store.SetInt("BestScore", 1200);
        store.SetString("timebaseditem_3", "-8584343812854775808");
        store.SetInt("lockitem_1", 1);
        store.SetString("lockitem_1", "replaced");
        store.SetInt("Reward_Tg_url", 1);
        store.DeleteKey("Reward_Tg_url");
    }
    // The block above has destroyed the first store, so these values can come only from the file.
    SqliteSettingsStore store(file);
    EXPECT_EQ(store.GetInt("BestScore"), 1200);
    EXPECT_EQ(store.GetString("timebaseditem_3"), "-8584343812854775808");
    EXPECT_EQ(store.Kind("lockitem_1"), SettingKind::String);
    EXPECT_EQ(store.GetString("lockitem_1"), "replaced");
    EXPECT_FALSE(store.HasKey("Reward_Tg_url"));
    EXPECT_EQ(store.Keys(),
              (std::vector<std::string>{"BestScore", "lockitem_1", "timebaseditem_3"}));
    EXPECT_TRUE(Log::CapturedAt(LogLevel::Error).empty());
}

TEST_F(SqliteSettingsStoreTest, WriteThatReturnedSurvivesAKilledProcess) {
    { SqliteSettingsStore(file).SetInt("shopcurrency", 10); }
    // The temporary store above is already destroyed, so the child opens a connection of its own.
    // SQLite does not allow a connection to be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteSettingsStore store(file);
        store.SetInt("shopcurrency", 250);
        store.SetString("timebaseditem_0", "-8584343812854775808");
        store.DeleteKey("never");
        store.SetInt("BestScore", 77);
        // Killed at once: no destructor, no close, no flush of anything still in the process.
        kill(getpid(), SIGKILL);
        // Reached only if the signal did not end the child. Leaving through _exit keeps the child
        // out of the parent's test run and exit handlers, and the parent's WIFSIGNALED check then
        // fails.
        _exit(0);
    }
    int status = 0;
    // Waits until the child is dead, so the parent never opens the file while the child is still
    // writing.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Any other signal would mean that the child crashed by itself, perhaps before its last write.
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    SqliteSettingsStore store(file);
    // The parent stored 10 before the fork, so 250 must be the child's write. This shows that the
    // value had left the process, not that it would outlast a power cut.
    EXPECT_EQ(store.GetInt("shopcurrency"), 250);
    EXPECT_EQ(store.GetString("timebaseditem_0"), "-8584343812854775808");
    EXPECT_EQ(store.GetInt("BestScore"), 77);
    EXPECT_TRUE(Log::CapturedAt(LogLevel::Error).empty());
}

TEST_F(SqliteSettingsStoreTest, DamagedFileIsReportedKeptAsideAndReplaced) {
    std::string garbage;
    for (int i = 0; i < 512; ++i) {
        garbage += "not a database, just bytes ";
        // Each round adds 27 characters and one changing byte, 512 * 28 = 14336 bytes in all. The
        // changing bytes include zeros and line breaks, hence the binary mode for writing and
        // reading back.
        garbage += static_cast<char>(i % 251);
    }
    {
        std::ofstream out(file, std::ios::binary);
        out << garbage;
    }
    {
        SqliteSettingsStore store(file);
        EXPECT_TRUE(store.IsOpen());
        const std::vector<std::string> errors = Log::CapturedAt(LogLevel::Error);
        // Fatal on a wrong count, because the next line indexes the first entry; the same goes for
        // the kept files below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        const std::vector<fs::path> kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        // The one error line has to name both the damaged file and the place where its bytes were
        // kept.
        EXPECT_NE(errors[0].find(kept[0].string()), std::string::npos) << errors[0];
        EXPECT_EQ(ReadFile(kept[0]), garbage);

        EXPECT_FALSE(store.HasKey("shopcurrency"));
        store.SetInt("shopcurrency", 30);
    }
    // Clears the expected error, so that the second open can be shown to log none. It must find a
    // healthy file and set nothing more aside.
    Log::ClearCapture();
    SqliteSettingsStore store(file);
    EXPECT_EQ(store.GetInt("shopcurrency"), 30);
    EXPECT_TRUE(Log::CapturedAt(LogLevel::Error).empty());
    EXPECT_EQ(KeptAside().size(), 1u);
}

// A failed write is reported and known to be unsaved: memory shows what the game did, the file
// keeps what it had, and nothing claims otherwise.
TEST_F(SqliteSettingsStoreTest, FailedWriteIsReportedAndTheFileKeepsTheEarlierValue) {
    SqliteSettingsStore store(file);
    store.SetInt("shopcurrency", 100);
    store.SetString("timebaseditem_1", "old");

    // Another connection holds the file, so no write can get through.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once rather than at the first write, so the store's next
    // write already meets it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("shopcurrency", 900);
    store.DeleteKey("timebaseditem_1");
    // The counts fit one line per failed write: the first names shopcurrency, the second names
    // timebaseditem_1 and again shopcurrency, which is still unsaved. That makes two lines with
    // the file's path and two failures.
    EXPECT_EQ(LinesContaining(LogLevel::Error, "\"shopcurrency\"").size(), 2u);
    EXPECT_EQ(LinesContaining(LogLevel::Error, "\"timebaseditem_1\"").size(), 1u);
    EXPECT_EQ(LinesContaining(LogLevel::Error, file).size(), 2u);
    EXPECT_EQ(store.GetInt("shopcurrency"), 900);
    EXPECT_FALSE(store.HasKey("timebaseditem_1"));
    EXPECT_TRUE(store.Unsaved());
    EXPECT_EQ(store.WriteFailures(), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    {
        // The lock is gone by now, yet the file still holds the old values: releasing it does not
        // by itself bring the pending changes to disk.
        SqliteSettingsStore reopened(file);
        EXPECT_EQ(reopened.GetInt("shopcurrency"), 100);
        EXPECT_EQ(reopened.GetString("timebaseditem_1"), "old");
    }
    // One flush writes both pending changes, the new number and the deletion, without the game
    // setting them again.
    EXPECT_TRUE(store.Flush());
    SqliteSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("shopcurrency"), 900);
    EXPECT_FALSE(reopened.HasKey("timebaseditem_1"));
}

TEST_F(SqliteSettingsStoreTest, StoredValueOfNoKnownKindIsReportedAndLeftInTheFile) {
    { SqliteSettingsStore(file).SetInt("BestScore", 5); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Relies on the settings table that the store above created. 1.5 is neither an integer nor
    // text, and 9000000000 is beyond the 32-bit maximum of 2147483647.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO settings VALUES ('odd', 1.5), ('huge', 9000000000)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // The second round proves that the first open left both rows in place: had it removed them,
    // there would be no warnings left to count.
    for (int open = 0; open < 2; ++open) {
        Log::ClearCapture();
        SqliteSettingsStore store(file);
        EXPECT_EQ(store.GetInt("BestScore"), 5);
        EXPECT_FALSE(store.HasKey("odd"));
        EXPECT_FALSE(store.HasKey("huge"));
        EXPECT_EQ(LinesContaining(LogLevel::Warning, "\"odd\"").size(), 1u);
        EXPECT_EQ(LinesContaining(LogLevel::Warning, "\"huge\"").size(), 1u);
        EXPECT_EQ(LinesContaining(LogLevel::Warning, file).size(), 2u);
        // Unreadable rows do not make the file count as damaged, so it is not moved away and
        // BestScore stays readable.
        EXPECT_TRUE(KeptAside().empty());
    }
}

TEST_F(SqliteSettingsStoreTest, DefaultDataDirFollowsXdgThenHome) {
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // unset variable stays distinct from an empty one, so it can be unset again afterwards.
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME");
    const std::optional<std::string> home = saved("HOME");

    setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
    setenv("HOME", (folder + "/home").c_str(), 1);
    EXPECT_EQ(SqliteSettingsStore::DefaultDataDir(), folder + "/xdg/metrodrive");
    // Nothing in the test creates this folder, so asking for the path must have made it, parents
    // included.
    EXPECT_TRUE(fs::is_directory(folder + "/xdg/metrodrive"));
    // A relative XDG_DATA_HOME is passed over as if it were unset, and HOME decides.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(SqliteSettingsStore::DefaultDataDir(), folder + "/home/.local/share/metrodrive");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SqliteSettingsStore::DefaultDataDir(), folder + "/home/.local/share/metrodrive");
    EXPECT_TRUE(fs::is_directory(folder + "/home/.local/share/metrodrive"));
    EXPECT_EQ(SqliteSettingsStore::FileIn(folder + "/home/.local/share/metrodrive"),
              folder + "/home/.local/share/metrodrive/settings.db");

    // Later tests in this process share the environment, so it is put back. The checks above are
    // EXPECT rather than ASSERT, so a failed one still reaches this loop.
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", xdg}, std::pair{"HOME", home}}) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
}

}  // namespace
}  // namespace engine
