/*
 * Checks that coins and progress reach the settings store, or that the game says so when they
 * cannot. BackgroundGame keeps one copy running while a second is tried on the same data folder
 * and signals are sent; SmallDisk gives a folder that can be filled up or made read-only. The
 * tests compare three things: the game's answers, its exit code, and the balance read straight
 * from the store once the game has ended.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/SqliteSettingsStore.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using nlohmann::json;
using testing_support::GameRun;
namespace fs = std::filesystem;

const std::string kRewardsScene = std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/Rewards.json";

// A missing file gives an empty string, because streaming nothing just sets the fail bit and str()
// still works. WaitForLines can therefore poll before there is output.
std::string ReadAll(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The game started in the background, its output in files of dir.
class BackgroundGame {
public:
    // Takes args by value because argv needs writable char pointers. They point into these
    // strings, which must stay unchanged from here until posix_spawn has returned; the null
    // pointer ends the list as exec requires.
    BackgroundGame(std::vector<std::string> args, const std::string& dir) : dir_(dir) {
        args.insert(args.begin(), METRODRIVE_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        // O_TRUNC matters as well as O_CREAT: a test that starts several games in one folder
        // reuses the file, and lines left by the previous game would satisfy WaitForLines too
        // early.
        posix_spawn_file_actions_addopen(&files, 1, (dir + "/bg-out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (dir + "/bg-err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
    }
    ~BackgroundGame() {
        // Kills a game that was started and not yet reaped, as when an ASSERT leaves the test
        // early. Without the pid test kill(-1) would reach every process the caller may signal,
        // and once Wait has reaped the child its pid may belong to another one. The waitpid clears
        // the zombie.
        if (pid_ > 0 && exitCode_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Waits until stdout has this many lines; false after the timeout.
    bool WaitForLines(std::size_t count, std::chrono::seconds timeout) {
        // Reads the whole file again every 50 ms, and getline also counts a last line that has no
        // newline yet. The steady clock keeps the limit right when the system time is changed.
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            std::istringstream out(ReadAll(dir_ + "/bg-out.txt"));
            std::size_t lines = 0;
            for (std::string line; std::getline(out, line);) {
                ++lines;
            }
            if (lines >= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The exit status (128 + the signal when killed), or -1 when it did not end in time.
    int Wait(std::chrono::seconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // With WNOHANG waitpid returns 0 while the game still runs, so the loop can keep its
            // time limit. Storing the code also tells the destructor that nothing is left to kill.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitCode_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    void Signal(int signal) const { kill(pid_, signal); }
    std::string errors() const { return ReadAll(dir_ + "/bg-err.txt"); }

private:
    std::string dir_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

class SavesTest : public ::testing::Test {
protected:
    // Writes the script under the same name each time, so a later call takes the place of an
    // earlier script. The fixed seed makes runs repeatable.
    std::vector<std::string> Scripted(const std::string& data, const std::string& script) {
        return {"--headless",
                "--scene",
                kRewardsScene,
                "--data-dir",
                data,
                "--script",
                dir.Write("script.txt", script),
                "--frame-time",
                "0.25",
                "--seed",
                "3"};
    }

    // Opens the store afresh, so it sees what is on disk and not what a game holds in memory. The
    // default of -1 tells a missing key from a stored 0.
    int32_t StoredBalance(const std::string& data) {
        return engine::SqliteSettingsStore(engine::SqliteSettingsStore::FileIn(data))
            .GetInt("shopcurrency", -1);
    }

    const testing_support::TempDir dir{"saves"};
};

// A second copy on the same data folder refuses to start; a stop signal during a long `frames`
// ends the first at the next frame with its credit saved.
TEST_F(SavesTest, ASecondCopyRefusesAndAStopSignalEndsTheRunWithItsWritesMade) {
    // The expected codes are 128 plus the signal number: 128 + 15 = 143 for SIGTERM and 128 + 2 =
    // 130 for SIGINT.
    const std::pair<int, int> signals[] = {{SIGTERM, 143}, {SIGINT, 130}};
    for (const auto& [signal, status] : signals) {
        SCOPED_TRACE(status);
        const std::string data = dir.path() + "/data" + std::to_string(signal);
        // The credit gives the first answer line, and the huge frame count then keeps the game
        // busy, so the signal has to interrupt it. The signal number in the folder name gives both
        // rounds a store of their own.
        BackgroundGame first(Scripted(data,
                                      "call /Wallet#RewardedVideoController AddCurrency 100 -1\n"
                                      "frames 100000000\n"),
                             dir.path());
        ASSERT_TRUE(first.WaitForLines(1, std::chrono::seconds(60))) << first.errors();

        const GameRun second = testing_support::RunGame(
            Scripted(data, "call /Wallet#RewardedVideoController AddCurrency 1000 -1\n"),
            dir.path());
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_TRUE(second.answers.empty());
        EXPECT_EQ(second.errors, "Metrodrive is already running with " + data + "\n");

        const auto sent = std::chrono::steady_clock::now();
        first.Signal(signal);
        EXPECT_EQ(first.Wait(std::chrono::seconds(20)), status) << first.errors();
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
        EXPECT_EQ(StoredBalance(data), 100);

        // The folder is free again once the first copy has gone.
        const GameRun third = testing_support::RunGame(
            Scripted(data, "call /Wallet#RewardedVideoController AddCurrency 5 -1\n"), dir.path());
        EXPECT_EQ(third.exitCode, 0) << third.errors;
        // 100 from the first copy plus 5 from the third; the refused second copy's 1000 must not
        // appear.
        EXPECT_EQ(StoredBalance(data), 105);
    }
}

// A data folder of its own file system, read-only or full, where the test runs as root.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& path) : path_(path) {
        // The folder is made even when mounting is not possible, so a caller can still work with
        // it by other means. Mounting is tried for root alone.
        fs::create_directories(path);
        mounted_ = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            // MNT_DETACH takes the mount out of the tree at once, even if something still holds a
            // file on it, so the test folder can be removed afterwards.
            umount2(path_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    void Fill() const {
        std::ofstream filler(path_ + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes 4096-byte blocks until the 256k are used up and the stream fails, which is how
        // the loop ends. Call it on a mounted disk, or it would fill the real one.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    // Remounts with a read-only flag because permission bits do not stop root, and root is who
    // runs this.
    bool MakeReadOnly() const {
        return mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST_F(SavesTest, ACreditThatCouldNotBeSavedAnswersOkFalseNamingTheKey) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        const std::string data = dir.path() + (full ? "/full" : "/readonly");
        SmallDisk disk(data);
        if (!disk.mounted()) {
            GTEST_SKIP() << "needs root for a file system of its own";
        }
        {
            // The starting balance must be written and the store closed before the disk is filled
            // or made read-only, as afterwards no write gets through.
            engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
            store.SetInt("shopcurrency", 777);
        }
        if (full) {
            disk.Fill();
        } else {
            ASSERT_TRUE(disk.MakeReadOnly());
        }
        const GameRun run = testing_support::RunGame(
            Scripted(data,
                     "frames 1\n"
                     "call /Wallet#RewardedVideoController AddCurrency 1 -1\n"
                     "get /Wallet#RewardedVideoController currency\n"),
            dir.path());
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        ASSERT_EQ(run.answers.size(), 3u) << run.errors;
        EXPECT_EQ(run.answers[0]["ok"], true);
        const json& credit = run.answers[1];
        EXPECT_EQ(credit["ok"], false) << credit.dump();
        EXPECT_EQ(credit["key"], "shopcurrency") << credit.dump();
        EXPECT_FALSE(credit["reason"].get<std::string>().empty());
        EXPECT_NE(credit["error"].get<std::string>().find("could not be saved"), std::string::npos);
        EXPECT_EQ(run.answers[2]["value"], 778);  // the game shows what the player has
        EXPECT_EQ(StoredBalance(data), 777);      // and claims no more than the store holds
    }
}

TEST_F(SavesTest, AnAutoplayWhoseProgressCouldNotBeSavedExitsOne) {
    const std::string data = dir.path() + "/autoplay";
    SmallDisk disk(data);
    if (disk.mounted()) {
        ASSERT_TRUE(disk.MakeReadOnly());
    } else {
        // Without root a folder without write permission does the same job. The permission is
        // given back after the run so the folder can be cleaned up.
        chmod(data.c_str(), 0555);
    }
    const GameRun run = testing_support::RunGame(
        {"--headless", "--autoplay", "--data-dir", data, "--seed", "1", "--frame-time", "0.05"},
        dir.path());
    chmod(data.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    ASSERT_EQ(run.answers.size(), 1u) << run.errors;
    EXPECT_EQ(run.answers[0]["over"], true);
    EXPECT_EQ(run.answers[0]["saved"], false);
    EXPECT_FALSE(run.answers[0]["unsaved"]["key"].get<std::string>().empty());
}

}  // namespace
