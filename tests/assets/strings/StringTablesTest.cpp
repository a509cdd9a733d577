/*
 * Holds the English and Russian string tables to each other and to the places their keys are used.
 * The key sets of the two JSON files are compared, then keys gathered from the scene files and
 * from the game's C++ sources are looked up in both. The last test writes small tables into a
 * temporary folder and drives the lookup itself through fallback, formatting and warnings. Asset
 * root, language and log capture are shared by the whole process, so that test puts the root back
 * and selects English when it is done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/Strings.h"

namespace fs = std::filesystem;

namespace {

// A missing or malformed file makes the parser throw, which fails the calling test instead of
// yielding an empty table.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

std::set<std::string> TableKeys(const std::string& language) {
    std::set<std::string> keys;
    const nlohmann::json table =
        ReadJson(fs::path(engine::Assets::AssetsDir()) / "strings" / (language + ".json"));
    for (auto& [key, value] : table.items()) {
        // A value that isn't text is reported but its key is still collected, so the key
        // comparison doesn't fail a second time for it.
        EXPECT_TRUE(value.is_string()) << language << ": " << key;
        keys.insert(key);
    }
    return keys;
}

// Every "key" of a Label or EngineText in a scene file, and the texts shown without one.
void SceneKeys(const nlohmann::json& j, std::set<std::string>& keys,
               std::set<std::string>& unkeyed) {
    if (j.is_object()) {
        const std::string type = j.value("type", "");
        if (type == "Label" || type == "EngineText") {
            if (j.contains("key")) {
                keys.insert(j["key"].get<std::string>());
            } else {
                // A label with neither key nor text goes in as an empty string, which the scene
                // test accepts.
                unkeyed.insert(j.value("text", ""));
            }
        }
        // The walk goes on into a label's own fields too, so objects nested at any depth are
        // reached; plain values end it.
        for (const auto& [k, v] : j.items()) {
            SceneKeys(v, keys, unkeyed);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) {
            SceneKeys(v, keys, unkeyed);
        }
    }
}

// Keys the game's code hands to GameText (Show, ShowFormat, Text, Format).
std::set<std::string> CodeKeys() {
    std::set<std::string> keys;
    // Takes the first dotted literal after the call's opening bracket without crossing a
    // semicolon, over line breaks too: GameText::Show(label, "menu.play") gives menu.play.
    const std::regex call(R"re(GameText::\w+\([^;]*?"([a-z]+(?:\.[A-Za-z]+)+)")re");
    const std::regex either(
        R"re(\? "([a-z]+(?:\.[A-Za-z]+)+)"\s*:\s*"([a-z]+(?:\.[A-Za-z]+)+)")re");
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(engine::Assets::Root()) / "game")) {
        if (entry.path().extension() != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            keys.insert((*it)[1]);
        }
        // The first pattern captures one key per call, so a call choosing between two keys needs
        // this second pass to get both; the set absorbs repeats.
        for (std::sregex_iterator it(source.begin(), source.end(), either), end; it != end; ++it) {
            keys.insert((*it)[1]);
            keys.insert((*it)[2]);
        }
    }
    return keys;
}

TEST(StringTablesTest, BothTablesHoldTheSameKeys) {
    EXPECT_EQ(TableKeys("en"), TableKeys("ru"));
    EXPECT_EQ(engine::Strings::Languages(), (std::vector<std::string>{"en", "ru"}));
}

TEST(StringTablesTest, EveryKeyOfEverySceneAndOfTheCodeIsInBothTables) {
    const std::set<std::string> en = TableKeys("en");
    const std::set<std::string> ru = TableKeys("ru");
    int scenes = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(engine::Assets::AssetsDir()) / "scenes")) {
        std::set<std::string> keys, unkeyed;
        const nlohmann::json scene = ReadJson(entry.path());
        SceneKeys(scene, keys, unkeyed);
        ++scenes;
        for (const std::string& key : keys) {
            EXPECT_TRUE(en.count(key)) << entry.path().filename() << ": " << key << " (en)";
            EXPECT_TRUE(ru.count(key)) << entry.path().filename() << ": " << key << " (ru)";
        }
        // A text without a key is one the code fills in: numbers, times, or nothing yet.
        const std::regex filled(R"([-+0-9:. P]*)");
        // The whole text has to match: "12:30" and an empty text pass, while "Score: 5" fails on
        // its letters.
        for (const std::string& text : unkeyed) {
            EXPECT_TRUE(std::regex_match(text, filled))
                << entry.path().filename() << " shows \"" << text << "\" without a key";
        }
    }
    // These floors keep the test from passing when a wrong folder or pattern finds nothing to
    // check.
    EXPECT_GE(scenes, 5);
    const std::set<std::string> code = CodeKeys();
    EXPECT_GE(code.size(), 20u);
    for (const std::string& key : code) {
        EXPECT_TRUE(en.count(key)) << "code: " << key << " (en)";
        EXPECT_TRUE(ru.count(key)) << "code: " << key << " (ru)";
    }
}

TEST(StringTablesTest, AKeyMissingFromATableShowsEnglishAndIsLoggedOnce) {
    engine::Log::SetEchoToStderr(false);
    engine::Log::ClearCapture();
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path root =
        fs::temp_directory_path() / ("metrodrive-strings-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "strings");
    // The unnamed stream closes at the end of the statement, so the table is on disk before
    // Reload.
    std::ofstream(root / "assets" / "strings" / "en.json")
        << R"({"hello": "Hello", "only.en": "English only", "score": "Score: {0} of {1}", "odd": "{x} {9} {"})";
    std::ofstream(root / "assets" / "strings" / "ru.json")
        << R"({"hello": "Привет", "score": "Счёт: {0} из {1}", "bad": 5})";
    const std::string oldRoot = engine::Assets::Root();
    engine::Assets::SetRoot(root.string());
    engine::Strings::Reload();
    engine::Strings::SetLanguage("ru");

    EXPECT_EQ(engine::Strings::Text("hello"), "Привет");
    EXPECT_EQ(engine::Strings::Format("score", {"3", "7"}), "Счёт: 3 из 7");
    EXPECT_EQ(engine::Strings::Text("only.en"), "English only");
    // Asked twice on purpose: the count below expects a single warning.
    EXPECT_EQ(engine::Strings::Text("only.en"), "English only");
    EXPECT_EQ(engine::Strings::Text("nowhere"), "nowhere");
    // {x} is no number and {9} is past the one argument given, so both stay as written.
    EXPECT_EQ(engine::Strings::Format("odd", {"a"}), "{x} {9} {");  // a stray brace stays text
    const auto warnings = engine::Log::CapturedAt(engine::LogLevel::Warning);
    int missing = 0;
    for (const std::string& w : warnings) {
        missing += w.find("\"only.en\" is missing from the \"ru\" table") != std::string::npos;
    }
    EXPECT_EQ(missing, 1);
    auto logged = [&](const std::string& part) {
        for (const std::string& w : warnings) {
            if (w.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    // No lookup above asks for "bad", so this warning comes from reading the table.
    EXPECT_TRUE(logged("\"bad\" is not a text"));
    EXPECT_TRUE(logged("\"nowhere\" is in no string table"));

    // The checks above are EXPECTs, not ASSERTs, so a failed one still reaches this restoring.
    engine::Strings::SetLanguage("en");
    engine::Assets::SetRoot(oldRoot);
    engine::Strings::Reload();
    fs::remove_all(root);
}

}  // namespace
