/*
 * Checks that the SQLite settings store keeps its values through competing connections, crashes,
 * failing writes and badly typed data. Each test gets a fresh temporary folder, and most compare
 * two views: the store in use, which goes on with the new value even when a write fails, and a
 * second store opened on the same file, which shows what reached the disk. Faults come from a hook
 * the store calls at named steps, from a lock held by another connection, or from read-only and
 * full file systems. One last test uses the in-memory store to check groups alone.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/SqliteSettingsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsStoreSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/metrodrive-safety-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = SqliteSettingsStore::FileIn(folder);
        Log::ClearCapture();
    }
    void TearDown() override {
        // Entries can be removed only from a folder that is writable, so the mode is set before
        // remove_all.
        chmod(folder.c_str(), 0755);
        fs::remove_all(folder);
    }

    // Goes around the store through a connection of its own, to plant values the store would not
    // write itself. The settings table must already exist, so callers first create a store on the
    // file.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }

    std::string folder;
    std::string file;
};

// Two connections on one file, as two copies of the game would be: every credit counts, because
// each is a change of the stored value, not a stale whole balance written back.
TEST_F(SettingsStoreSafetyTest, DeltasFromTwoConnectionsAllCount) {
    SqliteSettingsStore first(file);
    SqliteSettingsStore second(file);
    first.SetInt("shopcurrency", 100);
    for (int i = 0; i < 20; ++i) {
        first.AddInt("shopcurrency", 10);
        second.AddInt("shopcurrency", 1);
    }
    // Each round adds 10 and 1, so 20 rounds on top of 100 give 320. The fresh store reads this
    // from the file, and second must agree although it made only the smaller changes.
    EXPECT_EQ(SqliteSettingsStore(file).GetInt("shopcurrency"), 100 + 20 * 11);
    EXPECT_EQ(second.GetInt("shopcurrency"), 100 + 20 * 11);
    EXPECT_FALSE(first.Unsaved());
    EXPECT_FALSE(second.Unsaved());
}

TEST_F(SettingsStoreSafetyTest, DeltasSaturateAtTheIntBounds) {
    SqliteSettingsStore store(file);
    store.SetInt("shopcurrency", 2147483000);
    // The true sum, 2147484000, is above the int maximum, so the result stops at 2147483647
    // instead of wrapping to a negative balance.
    EXPECT_EQ(store.AddInt("shopcurrency", 1000), 2147483647);
    // A key that does not exist counts as 0, so the first change becomes the value.
    EXPECT_EQ(store.AddInt("debt", -5), -5);
    EXPECT_EQ(SqliteSettingsStore(file).GetInt("shopcurrency"), 2147483647);
}

// A crash at any point of a group (a purchase: debit and unlock) leaves both writes or neither.
TEST_F(SettingsStoreSafetyTest, ACrashInsideAGroupLeavesAllOrNothing) {
    {
        SqliteSettingsStore store(file);
        store.SetInt("shopcurrency", 500);
        store.SetInt("lockitem_2", 0);
    }
    // These are the step names the store hands to its fault hook: the two writes of the group and
    // the commit that ends it.
    const std::vector<std::string> crashPoints = {"write lockitem_2", "write shopcurrency",
                                                  "commit", ""};
    for (const std::string& point : crashPoints) {
        fs::remove(file);
        {
            // The inner scope closes this store before the fork, because an open SQLite connection
            // must not be carried into a child process.
            SqliteSettingsStore store(file);
            store.SetInt("shopcurrency", 500);
            store.SetInt("lockitem_2", 0);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqliteSettingsStore store(file);
            store.SetFaultHook([&](const std::string& at) {
                if (at == point) {
                    // SIGKILL cannot be caught, so no destructor or cleanup runs in the child,
                    // just as in a real crash.
                    kill(getpid(), SIGKILL);
                }
                return true;
            });
            store.Group([&] {
                store.AddInt("shopcurrency", -300);
                store.SetInt("lockitem_2", 1);
            });
            // _exit ends the child here without running destructors or exit handlers, and keeps it
            // from going on with the parent's loop. Status 3 would mean that the group was left
            // unsaved.
            _exit(store.Unsaved() ? 3 : 0);
        }
        int status = 0;
        // The child must be gone before the file is opened again, so that what is read is the
        // state after the crash.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        SqliteSettingsStore store(file);
        const int32_t balance = store.GetInt("shopcurrency");
        const int32_t unlocked = store.GetInt("lockitem_2");
        // The run without a kill: 500 - 300 leaves 200, and the item is unlocked.
        if (point.empty()) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(balance, 200);
            EXPECT_EQ(unlocked, 1);
        } else {
            // Proves that the named step was reached. If the store no longer used that name, the
            // child would exit normally and nothing would have been tested.
            ASSERT_TRUE(WIFSIGNALED(status)) << point;
            // Even a kill at the commit step leaves the old values, so the hook is called before
            // the commit takes effect.
            EXPECT_EQ(balance, 500) << "crash at " << point;
            EXPECT_EQ(unlocked, 0) << "crash at " << point;
        }
    }
}

TEST_F(SettingsStoreSafetyTest, AFailedWriteIsPendingReportedAndRetriedAtTheNextChange) {
    SqliteSettingsStore store(file);
    store.SetInt("shopcurrency", 100);
    bool diskFails = true;
    // Returning false makes the step fail. The flag is captured by reference, so changing it later
    // repairs the disk without setting a new hook.
    store.SetFaultHook([&](const std::string&) { return !diskFails; });

    EXPECT_EQ(store.AddInt("shopcurrency", 50), 150);  // the game goes on with what it did
    EXPECT_TRUE(store.Unsaved());
    EXPECT_EQ(store.WriteFailures(), 1);
    EXPECT_EQ(store.LastWriteError().key, "shopcurrency");
    EXPECT_NE(store.LastWriteError().reason.find("injected fault"), std::string::npos);
    ASSERT_EQ(Log::CapturedAt(LogLevel::Error).size(), 1u);
    EXPECT_NE(Log::CapturedAt(LogLevel::Error)[0].find("\"shopcurrency\""), std::string::npos);
    EXPECT_EQ(SqliteSettingsStore(file).GetInt("shopcurrency"), 100);  // nothing claimed saved

    store.SetString("timebaseditem_1", "638000");
    // Every failed attempt counts, and the error names the key of the latest change although
    // shopcurrency is still pending as well.
    EXPECT_EQ(store.WriteFailures(), 2);
    EXPECT_EQ(store.LastWriteError().key, "timebaseditem_1");

    diskFails = false;
    store.AddInt("shopcurrency", 5);  // the next change writes everything pending
    EXPECT_FALSE(store.Unsaved());
    SqliteSettingsStore reopened(file);
    // 100 on disk plus the pending 50 plus 5. The earlier failure must be neither lost nor applied
    // twice.
    EXPECT_EQ(reopened.GetInt("shopcurrency"), 155);
    EXPECT_EQ(reopened.GetString("timebaseditem_1"), "638000");
}

TEST_F(SettingsStoreSafetyTest, FlushWritesWhatIsPending) {
    SqliteSettingsStore store(file);
    bool diskFails = true;
    store.SetFaultHook([&](const std::string&) { return !diskFails; });
    store.SetInt("BestScore", 40);
    // Set and then deleted while nothing can be written: the later change wins, so the flush must
    // leave the key absent.
    store.DeleteKey("BestScore");
    store.SetInt("lockitem_3", 1);
    EXPECT_FALSE(store.Flush());
    diskFails = false;
    EXPECT_TRUE(store.Flush());
    SqliteSettingsStore reopened(file);
    EXPECT_FALSE(reopened.HasKey("BestScore"));
    EXPECT_EQ(reopened.GetInt("lockitem_3"), 1);
}

// The file locked by another program: the write waits, gives up, and says so.
TEST_F(SettingsStoreSafetyTest, AFileHeldByAnotherProgramIsAFailedWrite) {
    SqliteSettingsStore store(file);
    store.SetInt("shopcurrency", 100);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until it ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.AddInt("shopcurrency", 1);
    EXPECT_TRUE(store.Unsaved());
    EXPECT_NE(store.LastWriteError().reason.find("locked"), std::string::npos)
        << store.LastWriteError().reason;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock gone, the pending change is written without being made again, giving 100 + 1.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(SqliteSettingsStore(file).GetInt("shopcurrency"), 101);
}

// A small file system of its own, made read-only (all of it or one file) or filled up.
class MountedFolder {
public:
    MountedFolder(const std::string& path, const char* size) : path_(path) {
        fs::create_directories(path);
        // Mounting needs root. Without it the && stops before the mount call, the folder stays an
        // ordinary one and mounted() is false.
        mounted_ = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0,
                                           (std::string("size=") + size).c_str()) == 0;
    }
    ~MountedFolder() {
        // The bind mount lies inside the tmpfs, so it is taken off first. MNT_DETACH lets both go
        // even if something still has them open.
        if (!file_.empty()) {
            umount2(file_.c_str(), MNT_DETACH);
        }
        if (mounted_) {
            umount2(path_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    bool MakeReadOnly() {
        return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // The one file seen read-only through a bind mount of itself; the folder stays writable.
    bool MakeFileReadOnly(const std::string& file) {
        // Two steps, because Linux ignores the read-only flag when a bind mount is first made; the
        // remount below applies it.
        if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        // Remembered before the remount, so the destructor removes the bind mount even if that
        // second step fails.
        file_ = file;
        return mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
    }
    // Writes blocks until one fails. With a size of 200k at most 50 blocks of 4096 bytes fit. It
    // must be called only on a mounted folder, or it would go on to fill the disk that holds the
    // path.
    void Fill() const {
        std::ofstream filler(path_ + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }

private:
    std::string path_;
    std::string file_;
    bool mounted_ = false;
};

TEST_F(SettingsStoreSafetyTest, ReadOnlyFileOrFolderAndFullDiskAreFailedWrites) {
    enum class Fault { ReadOnlyFile, ReadOnlyFolder, FullDisk };
    struct Case {
        const char* name;
        Fault fault;
    };
    for (const Case& c :
         {Case{"readonly-file", Fault::ReadOnlyFile},
          Case{"readonly-folder", Fault::ReadOnlyFolder}, Case{"full-disk", Fault::FullDisk}}) {
        SCOPED_TRACE(c.name);
        const std::string dir = folder + "/" + c.name;
        // Root writes through file modes, so as root every case gets a file system of its
        // own; without root only the file modes can be tried.
        MountedFolder mount(dir, "200k");
        // As root a case is skipped if its mount did not succeed; otherwise only the full disk is
        // skipped, as file modes cannot imitate it.
        if (geteuid() == 0 ? !mount.mounted() : c.fault == Fault::FullDisk) {
            continue;
        }
        const std::string path = SqliteSettingsStore::FileIn(dir);
        { SqliteSettingsStore(path).SetInt("shopcurrency", 777); }
        if (geteuid() != 0) {
            chmod(path.c_str(), 0444);
            if (c.fault == Fault::ReadOnlyFolder) {
                // SQLite also creates a journal file beside the database, so a folder without
                // write permission is a fault of its own.
                chmod(dir.c_str(), 0555);
            }
        } else if (c.fault == Fault::ReadOnlyFile) {
            ASSERT_TRUE(mount.MakeFileReadOnly(path));
        } else if (c.fault == Fault::ReadOnlyFolder) {
            ASSERT_TRUE(mount.MakeReadOnly());
        } else {
            mount.Fill();
        }
        Log::ClearCapture();
        {
            SqliteSettingsStore store(path);
            // Reading must still work under each fault; only the change that follows is expected
            // to fail.
            ASSERT_EQ(store.GetInt("shopcurrency"), 777);
            EXPECT_EQ(store.AddInt("shopcurrency", 1), 778);  // shown, and known to be unsaved
            EXPECT_TRUE(store.Unsaved());
            EXPECT_EQ(store.LastWriteError().key, "shopcurrency");
            EXPECT_FALSE(store.LastWriteError().reason.empty());
            EXPECT_FALSE(Log::CapturedAt(LogLevel::Error).empty());
        }
        // Opened after the failing store is closed, so this also shows that closing it did not
        // change the saved value.
        EXPECT_EQ(SqliteSettingsStore(path).GetInt("shopcurrency"), 777);
        // Makes the folder writable again so that TearDown can delete what is in it.
        chmod(dir.c_str(), 0755);
    }
}

// What the store holds under a key the game reads as a whole number, and what it reads.
TEST_F(SettingsStoreSafetyTest, WrongTypedBalancesAreReadOrKeptAside) {
    struct Case {
        const char* sql;
        int32_t read;
        std::optional<std::string> backup;
    };
    // Each sql text is put into the INSERT as a literal. A whole number is accepted as an integer,
    // as 777.0 or as plain digits in text. A fraction, a number outside the int range, other text,
    // a leading space or a blob reads as 0, and the original is kept as text in the backup.
    const Case cases[] = {
        {"777", 777, std::nullopt},
        {"777.0", 777, std::nullopt},
        {"'777'", 777, std::nullopt},
        {"'-12'", -12, std::nullopt},
        {"777.5", 0, "777.5"},
        {"5000000000", 0, "5000000000"},
        {"'99999999999'", 0, "99999999999"},
        {"'seven'", 0, "seven"},
        {"' 7'", 0, " 7"},
        {"x'01ff'", 0, std::string("\x01\xff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        fs::remove(file);
        { SqliteSettingsStore(file).SetInt("BestScore", 5); }
        Sql(std::string("INSERT INTO settings VALUES ('shopcurrency', ") + c.sql + ")");
        Log::ClearCapture();
        {
            SqliteSettingsStore store(file);
            EXPECT_EQ(store.ReadInt("shopcurrency", 0), c.read);
            EXPECT_EQ(store.ReadInt("shopcurrency", 0), c.read);  // kept aside once
            // The change starts from the value that was read, so an unreadable balance ends at 0 +
            // 10.
            store.AddInt("shopcurrency", 10);
            EXPECT_EQ(store.GetInt("shopcurrency"), c.read + 10);
            EXPECT_FALSE(store.Unsaved());
            if (c.backup) {
                std::size_t mentions = 0;
                for (const std::string& line : Log::CapturedAt(LogLevel::Warning)) {
                    // The comparison adds 1 for each warning that names the backup key. The total
                    // must be 1 although the value was read twice.
                    mentions += line.find("shopcurrency.backup") != std::string::npos;
                }
                EXPECT_EQ(mentions, 1u);
            }
        }
        SqliteSettingsStore reopened(file);
        EXPECT_EQ(reopened.GetInt("shopcurrency"), c.read + 10);
        EXPECT_EQ(reopened.GetInt("BestScore"), 5);
        if (c.backup) {
            EXPECT_EQ(reopened.GetString("shopcurrency.backup"), *c.backup);
        } else {
            EXPECT_FALSE(reopened.HasKey("shopcurrency.backup"));
        }
    }
}

// Written over without being read first: a value of no kind the store knows is still kept.
TEST_F(SettingsStoreSafetyTest, AValueOfNoKnownKindIsKeptAsideBeforeItIsWrittenOver) {
    { SqliteSettingsStore(file).SetInt("BestScore", 5); }
    // 9000000000 does not fit an int, and the first backup name is already taken. The older backup
    // must survive, so the value goes to huge.backup2.
    Sql("INSERT INTO settings VALUES ('huge', 9000000000), ('huge.backup', 'older')");
    {
        SqliteSettingsStore store(file);
        store.SetInt("huge", 1);
    }
    SqliteSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("huge"), 1);
    EXPECT_EQ(reopened.GetString("huge.backup"), "older");
    EXPECT_EQ(reopened.GetString("huge.backup2"), "9000000000");
}

// A group cut short by an error leaves no part of it, in memory or on disk.
TEST_F(SettingsStoreSafetyTest, AGroupCutShortByAnErrorLeavesNothing) {
    MemorySettingsStore store;
    store.SetInt("shopcurrency", 500);
    // Group passes the exception on to its caller, but only after undoing the debit, so the
    // balance is 500 again and not 200.
    EXPECT_THROW(store.Group([&] {
        store.AddInt("shopcurrency", -300);
        throw std::runtime_error("no unlock");
    }),
                 std::runtime_error);
    EXPECT_EQ(store.GetInt("shopcurrency"), 500);
    EXPECT_FALSE(store.Unsaved());
}

}  // namespace
}  // namespace engine
