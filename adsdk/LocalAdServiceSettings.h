#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace adsdk {

// How a shown ad ends.
enum class AdEnding {
    Watched,             // to the end: a rewarded ad grants its reward, then it is hidden
    Closed,              // closed early: hidden, no reward
    DisplayFailed,       // it never displays
    HiddenBeforeReward,  // hidden, then the reward notification (an order some networks produce)
    Player,              // stays on screen until the player (the console) finishes or closes it
};

// Which error a load that finds no ad reports.
enum class LoadFailure { Any, NoFill, NetworkError, Unnamed };

// The local ad service's behaviour. Read from adservice.json in the data folder, then from the
// --ads option ("fill=0.5,end=closed"); both take the same keys:
//   fill            share of loads that succeed, 0..1
//   initSeconds     from the start request to the initialised notification
//   loadSeconds     from a load request to its loaded or load-failed notification
//   refreshSeconds  between the banner's own loads
//   showSeconds     how long a shown ad stays on screen before it ends by itself
//   end             watched | closed | failed | hiddenfirst | player
//   failure         any | nofill | network | unnamed
// All times are real seconds: ads run while the game is paused.
struct LocalAdServiceSettings {
    static constexpr const char* kFileName = "adservice.json";

    double fill = 1;
    double initSeconds = 0.5;
    double loadSeconds = 0.5;
    double refreshSeconds = 30;
    double showSeconds = 2;
    AdEnding end = AdEnding::Watched;
    LoadFailure failure = LoadFailure::Any;

    // A missing file keeps every value. A bad file or a bad key is logged once, naming the file
    // and the key, and leaves that value as it was. False when anything was bad.
    bool LoadFile(const std::string& path);
    // The --ads option: comma-separated key=value pairs. Each bad pair is logged, naming it, and
    // changes nothing. False when anything was bad.
    bool ParseOptions(const std::string& text);

    // Sets one key; false, with the reason in error, when the key or the value is bad.
    bool Set(const std::string& key, const nlohmann::json& value, std::string& error);
    nlohmann::json ToJson() const;
};

const char* AdEndingName(AdEnding end);
const char* LoadFailureName(LoadFailure failure);

}  // namespace adsdk
