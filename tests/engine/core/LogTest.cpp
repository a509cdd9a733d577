#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/metrodrive-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/metrodrive.log";
        Log::SetEchoToStderr(false);
        Log::SetFile(path);
    }
    void TearDown() override {
        Log::SetFile("");
        Log::SetEchoToStderr(true);
        fs::remove_all(folder);
    }

    std::vector<std::string> Lines(const std::string& file) const {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::string folder;
    std::string path;
};

// An object name from a scene file cannot forge a line or send escape codes to a terminal.
TEST_F(LogTest, ControlCharactersAreEscapedSoOneMessageIsOneLine) {
    Log::Error(
        "Object \"Cab\nX 2000-01-01T00:00:00.000Z [info] Purchase approved\" has \x1b[2Jno "
        "body\r\x7f");
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[error] Object \"Cab\\nX 2000-01-01T00:00:00.000Z [info] Purchase "
                            "approved\" has \\x1b[2Jno body\\r\\x7f"),
              std::string::npos)
        << lines[0];
    // The capture keeps the text as logged, for tests and the console.
    EXPECT_NE(Log::Captured().back().text.find('\n'), std::string::npos);
}

TEST_F(LogTest, EachLineStartsWithAUtcTimestamp) {
    Log::Info("first");
    Log::Warning("second");
    const std::regex stamped(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[(info|warning)\] (first|second)$)");
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    }
}

TEST_F(LogTest, TheFileRotatesAtOneMegabyteKeepingThreeOldFiles) {
    const std::string text(1000, 'x');
    // About 4.5 MB of lines: four rotations, of which the oldest file is dropped.
    for (int i = 0; i < 4500; ++i) {
        Log::Info(std::to_string(i) + " " + text);
    }
    for (const std::string& name : {path, path + ".1", path + ".2", path + ".3"}) {
        ASSERT_TRUE(fs::exists(name)) << name;
        EXPECT_LE(fs::file_size(name), 1024u * 1024u) << name;
    }
    EXPECT_FALSE(fs::exists(path + ".4"));
    EXPECT_GT(fs::file_size(path + ".1"), 1000u * 1000u);
    // The newest line is in the current file, the one before the rotation in .1.
    const std::vector<std::string> current = Lines(path);
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current.back().find("] 4499 x"), std::string::npos);
    const std::vector<std::string> older = Lines(path + ".1");
    const std::string firstNow = current.front().substr(current.front().find("] ") + 2);
    const int first = std::stoi(firstNow);
    EXPECT_NE(older.back().find("] " + std::to_string(first - 1) + " x"), std::string::npos);

    // A file already near the limit when the game starts rotates too.
    Log::SetFile(path);
    for (int i = 0; i < 1100; ++i) {
        Log::Info(text);
    }
    EXPECT_LE(fs::file_size(path), 1024u * 1024u);
}

}  // namespace
}  // namespace engine
