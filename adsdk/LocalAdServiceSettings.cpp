/*
 * Turns text settings into checked values. LoadFile and ParseOptions both split their input into
 * keys and values and hand them to Set, which checks a value before storing it, so a rejected one
 * leaves its field unchanged. Whichever source is read later wins for the keys it names.
 */
#include "adsdk/LocalAdServiceSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace adsdk {

namespace {

// These lists decide which names are accepted and the order in which error messages show them; a
// new enumerator needs an entry here and a name in the matching name function.
constexpr AdEnding kEndings[] = {AdEnding::Watched, AdEnding::Closed, AdEnding::DisplayFailed,
                                 AdEnding::HiddenBeforeReward, AdEnding::Player};
constexpr LoadFailure kFailures[] = {LoadFailure::Any, LoadFailure::NoFill,
                                     LoadFailure::NetworkError, LoadFailure::Unnamed};

// The finite check matters for option text, where strtod also reads "inf" and "nan" as numbers.
// Zero is allowed.
bool ReadSeconds(const nlohmann::json& value, double& into, std::string& error) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
        error = fmt::format("expected seconds (a number, 0 or more), got {}", value.dump());
        return false;
    }
    into = value.get<double>();
    return true;
}

// Matches exactly, including case, against the names that ToJson writes, so reading and writing
// share one table. A value that is not a string goes straight to the error.
template <class E, std::size_t N>
bool ReadName(const nlohmann::json& value, const E (&choices)[N], const char* (*nameOf)(E), E& into,
              std::string& error) {
    if (value.is_string()) {
        for (E choice : choices) {
            if (value.get<std::string>() == nameOf(choice)) {
                into = choice;
                return true;
            }
        }
    }
    std::string names;
    for (E choice : choices) {
        names += names.empty() ? "" : " | ";
        names += nameOf(choice);
    }
    error = fmt::format("expected {}, got {}", names, value.dump());
    return false;
}

// An option's value: a number when the whole text is one, else the text.
nlohmann::json OptionValue(const std::string& text) {
    // Without this test empty text would count as fully read and become the number 0.
    if (!text.empty()) {
        const char* begin = text.c_str();
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value has
        // to be wiped first.
        errno = 0;
        const double number = std::strtod(begin, &end);
        // "0.5" is read to its end and becomes a number; "5s" stops at the 's' and stays text.
        // "1e999" overflows, stays text and is then refused by the numeric settings.
        if (errno == 0 && end == begin + text.size()) {
            return number;
        }
    }
    return text;
}

}  // namespace

const char* AdEndingName(AdEnding end) {
    switch (end) {
        case AdEnding::Watched:
            return "watched";
        case AdEnding::Closed:
            return "closed";
        case AdEnding::DisplayFailed:
            return "failed";
        case AdEnding::HiddenBeforeReward:
            return "hiddenfirst";
        case AdEnding::Player:
            return "player";
    }
    return "watched";
}

const char* LoadFailureName(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::Any:
            return "any";
        case LoadFailure::NoFill:
            return "nofill";
        case LoadFailure::NetworkError:
            return "network";
        case LoadFailure::Unnamed:
            return "unnamed";
    }
    return "any";
}

bool LocalAdServiceSettings::Set(const std::string& key, const nlohmann::json& value,
                                 std::string& error) {
    if (key == "fill") {
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
        if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 1)) {
            error = fmt::format("expected a share from 0 to 1, got {}", value.dump());
            return false;
        }
        fill = value.get<double>();
        return true;
    }
    if (key == "initSeconds") {
        return ReadSeconds(value, initSeconds, error);
    }
    if (key == "loadSeconds") {
        return ReadSeconds(value, loadSeconds, error);
    }
    // 0 turns off the banner's repeated loads.
    if (key == "refreshSeconds") {
        return ReadSeconds(value, refreshSeconds, error);
    }
    if (key == "showSeconds") {
        return ReadSeconds(value, showSeconds, error);
    }
    if (key == "end") {
        return ReadName(value, kEndings, AdEndingName, end, error);
    }
    if (key == "failure") {
        return ReadName(value, kFailures, LoadFailureName, failure, error);
    }
    error =
        "unknown setting (fill, initSeconds, loadSeconds, refreshSeconds, showSeconds, end, "
        "failure)";
    return false;
}

bool LocalAdServiceSettings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return true;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root;
    try {
        // The whole text is parsed before any setting is applied, so broken JSON changes nothing.
        root = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        engine::Log::Error(
            fmt::format("{}: not valid JSON ({}); ad service defaults kept", path, e.what()));
        return false;
    }
    if (!root.is_object()) {
        engine::Log::Error(
            fmt::format("{}: expected an object of settings; ad service defaults kept", path));
        return false;
    }
    bool ok = true;
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::string error;
        // A bad entry does not stop the loop; the good ones around it still take effect.
        if (!Set(it.key(), it.value(), error)) {
            engine::Log::Error(fmt::format("{}: \"{}\": {}", path, it.key(), error));
            ok = false;
        }
    }
    return ok;
}

// For "fill=0.5,end=closed" the first comma is at 8, so the next pair starts at 9; the text ends
// at 19, begin becomes 20 and the loop stops. Empty pairs, as from a trailing comma or empty text,
// are skipped without an error.
bool LocalAdServiceSettings::ParseOptions(const std::string& text) {
    bool ok = true;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t comma = text.find(',', begin);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string pair = text.substr(begin, comma - begin);
        begin = comma + 1;
        if (pair.empty()) {
            continue;
        }
        // Splits at the first '=', so any later one belongs to the value.
        const std::size_t equals = pair.find('=');
        std::string error;
        if (equals == std::string::npos) {
            error = "expected key=value";
        } else if (Set(pair.substr(0, equals), OptionValue(pair.substr(equals + 1)), error)) {
            continue;
        }
        engine::Log::Error(fmt::format("--ads \"{}\": {}", pair, error));
        ok = false;
    }
    return ok;
}

// Uses the keys and names that Set accepts, so each entry can be fed back to it.
nlohmann::json LocalAdServiceSettings::ToJson() const {
    return {{"fill", fill},
            {"initSeconds", initSeconds},
            {"loadSeconds", loadSeconds},
            {"refreshSeconds", refreshSeconds},
            {"showSeconds", showSeconds},
            {"end", AdEndingName(end)},
            {"failure", LoadFailureName(failure)}};
}

}  // namespace adsdk
