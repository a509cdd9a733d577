#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "vehicles/WaypointCircuit.h"

namespace game {

// Tells the driver where to stop. Each stop mark is an object under its station (the station's
// object name is the name the player reads); the guide finds where the train's front is on the
// line's circuit and shows the next station and the metres to its mark, how far from the mark
// the train stopped, and when it overran a platform. It plays each station's announcement once
// on the approach, in Russian when the device language is Russian, and counts the stations
// served (doors opened at the platform) with their stopping distances.
//
// Writes only its own labels and counters; reads the train, MakeGame's speed and the cab doors.
class StationGuide : public engine::ComponentOf<StationGuide> {
public:
    static engine::Ref<StationGuide> Instance;

    engine::Ref<vehicles::WaypointCircuit> circuit;
    engine::Ref<engine::Object> train;
    float frontOffset = 7;     // metres from the train's origin to its front, along its forward
    float platformReach = 23;  // metres either side of a mark at which the train is at the platform
    float markTolerance = 0.5;        // metres from the mark that read as "at the mark"
    float announceDistance = 250;     // metres before a mark at which its announcement plays
    float overrunSeconds = 5;         // how long the overrun message stays
    float doorsNoticeSeconds = 2.5f;  // how long "stop first" stays after a refused door press
    std::vector<engine::Ref<engine::Object>> stopMarks;               // in running order
    std::vector<std::shared_ptr<engine::SoundClip>> announcements;    // by mark, English
    std::vector<std::shared_ptr<engine::SoundClip>> announcementsRu;  // by mark, optional
    engine::Ref<engine::SoundSource> announceSource;  // optional: no announcements without
    engine::Ref<engine::Label> nextLabel;
    engine::Ref<engine::Label> stopLabel;  // optional
    // A stop at the mark is cheered once a station: the stop line in this colour (the label's
    // own otherwise), this clip through the announcement source, and a short buzz.
    std::shared_ptr<engine::SoundClip> atMarkSound;  // optional
    glm::vec4 atMarkColor{0.45f, 1, 0.5f, 1};

    // Read by the HUD, the end panel and the autoplay.
    std::string nextStation;
    float distanceToMark = 0;  // metres from the train's front to the next mark; < 0 past it
    int stationsServed = 0;
    int perfectStops = 0;       // stops at the mark, cheered (at most one a station)
    float stopDistanceSum = 0;  // metres from the mark, summed over the stations served

    float MeanStopDistance() const;
    // The doors have opened at the platform the train stands at (or last stood at).
    bool Served() const { return served_; }
    std::string StationName(int mark) const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    float Wrap(float metres) const;
    void Locate();
    void Announce(int mark);
    void ShowStop(float metresShort);
    // Says why the doors did not open, when a press was refused since the last frame.
    void NoticeRefusedDoors();
    // Writes the stop line from a key and its arguments (an empty key clears it).
    void ShowStopLine(const std::string& key, const std::vector<std::string>& args);

    std::vector<float> markDistance_;  // along the circuit
    float length_ = 0;
    int hint_ = 0;
    int current_ = -1;  // the mark the train is approaching or standing at
    bool served_ = false;
    bool announced_ = false;
    bool moved_ = false;  // the train has moved in this drive
    bool doorsWereOpen_ = false;
    double overrunUntil_ = -1;  // game time until which the overrun message stays
    double noticeUntil_ = -1;   // and the refused doors' notice
    int refusedSeen_ = 0;
    bool cheered_ = false;    // the stop at this station's mark has been cheered
    glm::vec4 stopColor_{1};  // the stop line's own colour
    std::string stopKey_;     // the stop line shown, to write again in a new language
    std::vector<std::string> stopArgs_;
    int stopRevision_ = -1;
};

}  // namespace game
