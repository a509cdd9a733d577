/*
 * Looks up texts by key in per-language JSON tables held in one process-wide state. Text asks the
 * current language's table, then the English one, and falls back to the key itself; Format and
 * Decimal build on its result, while Has stops at the current table. A table is read from disk
 * when first needed and then kept, even if loading failed, until Reload empties the cache. The
 * revision counter moves on a language change or a reload, when texts fetched earlier may be
 * stale.
 */
#include "engine/data/Strings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

using Table = std::map<std::string, std::string>;

struct State {
    std::string language = Strings::kFallbackLanguage;
    int revision = 0;
    std::map<std::string, Table> tables;  // loaded ones, by language
    std::set<std::string> warned;         // "language/key" and "language" already logged
};

State& Get() {
    static State state;
    return state;
}

fs::path TablePath(const std::string& language) {
    return fs::path(Assets::AssetsDir()) / "strings" / (language + ".json");
}

// The insert doubles as the test: it succeeds just for a tag not yet in the set, so repeats stay
// silent until Reload clears it.
void WarnOnce(const std::string& tag, const std::string& message) {
    if (Get().warned.insert(tag).second) {
        Log::Warning(message);
    }
}

const Table& TableOf(const std::string& language) {
    State& state = Get();
    auto it = state.tables.find(language);
    if (it != state.tables.end()) {
        return it->second;
    }
    // The empty entry goes in before the file is opened, so a failed load is remembered as an
    // empty table and later lookups don't touch the disk again.
    Table& table = state.tables[language];
    const fs::path path = TablePath(language);
    std::ifstream in(path);
    if (!in) {
        WarnOnce(language, fmt::format("No string table {} for language \"{}\"; texts read English",
                                       path.string(), language));
        return table;
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value instead of
    // throwing.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        WarnOnce(language, fmt::format("String table {} is not a JSON object of texts; ignored",
                                       path.string()));
        return table;
    }
    for (auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            Log::Warning(
                fmt::format("String table {}: \"{}\" is not a text; ignored", path.string(), key));
            continue;
        }
        table[key] = value.get<std::string>();
    }
    return table;
}

const std::string* Find(const std::string& language, const std::string& key) {
    const Table& table = TableOf(language);
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void Strings::SetLanguage(const std::string& code) {
    State& state = Get();
    const std::string language = code.empty() ? kFallbackLanguage : code;
    // An empty code has become "en" by now, so passing it while English is current leaves the
    // revision alone.
    if (language == state.language) {
        return;
    }
    state.language = language;
    ++state.revision;
    TableOf(language);  // reports a missing table now rather than at the first text
}

const std::string& Strings::Language() {
    return Get().language;
}

int Strings::Revision() {
    return Get().revision;
}

std::string Strings::Text(const std::string& key) {
    const std::string& language = Get().language;
    if (const std::string* text = Find(language, key)) {
        return *text;
    }
    const std::string* english =
        language == kFallbackLanguage ? nullptr : Find(kFallbackLanguage, key);
    if (english) {
        WarnOnce(language + "/" + key,
                 fmt::format("String \"{}\" is missing from the \"{}\" table; shown in English",
                             key, language));
        return *english;
    }
    // Tagged under English whatever the current language, so switching languages doesn't log the
    // same key again.
    WarnOnce(kFallbackLanguage + std::string("/") + key,
             fmt::format("String \"{}\" is in no string table; the key is shown", key));
    return key;
}

std::string Strings::Decimal(double value, int places) {
    // The count is held to 0..9, and fmt writes a point here whatever the system locale. With a
    // "," mark, 3.14159 at 2 places becomes "3.14", then "3,14"; at 0 places there is no point to
    // replace.
    std::string out = fmt::format("{:.{}f}", value, std::clamp(places, 0, 9));
    const std::string mark = Text("number.decimalMark");
    if (mark != ".") {
        if (const std::size_t dot = out.find('.'); dot != std::string::npos) {
            out.replace(dot, 1, mark);
        }
    }
    return out;
}

std::string Strings::Format(const std::string& key, const std::vector<std::string>& args) {
    // Our own {N} replacement, not fmt: a translator's stray brace must not throw.
    const std::string text = Text(key);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            // Accepts one or two characters between the braces: "{7}" spans 2 and "{12}" spans 3,
            // while "{}" and "{123}" are copied as plain text. The limit also keeps stoi within
            // range.
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                const std::string digits = text.substr(i + 1, close - i - 1);
                if (std::all_of(digits.begin(), digits.end(),
                                [](char c) { return c >= '0' && c <= '9'; })) {
                    const auto n = static_cast<std::size_t>(std::stoi(digits));
                    // An index past the arguments leaves the placeholder visible in the text.
                    if (n < args.size()) {
                        out += args[n];
                        // The loop's own increment then steps past the brace. The inserted
                        // argument is not scanned again, so braces inside it stay literal.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

bool Strings::Has(const std::string& key) {
    return Find(Get().language, key) != nullptr;
}

std::vector<std::string> Strings::Languages() {
    std::vector<std::string> languages;
    // With an error code, a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(fs::path(Assets::AssetsDir()) / "strings", error)) {
        if (entry.path().extension() == ".json") {
            languages.push_back(entry.path().stem().string());
        }
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

void Strings::Reload() {
    State& state = Get();
    state.tables.clear();
    state.warned.clear();
    ++state.revision;
}

}  // namespace engine
