/*
 * Follows the train along its circuit and turns its distance to the stop marks into text, sound
 * and counts. OnStart measures where the marks lie on the circuit; then each OnUpdate has Locate
 * choose the current mark and the signed distance to it before anything else reads them. The
 * per-station flags (served, announced, cheered) belong to that mark and are cleared when Locate
 * moves to another. Messages on the stop line compete, so two deadlines in game time keep the
 * overrun message and the door notice from being cleared too early.
 */
#include "game/world/StationGuide.h"

#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/GameOptions.h"
#include "game/frontend/GameText.h"
#include "game/world/Train.h"

namespace game {

namespace {

double GameTime() {
    return engine::Engine::Get().time().time;
}

// A station's name in the player's language: "Old Town" is "station.oldTown" in the tables; a
// station without an entry shows its object's name.
std::string ShownName(const std::string& name) {
    std::string word;  // the name in camel case: "oldTown"
    bool wordStart = false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            wordStart = true;
        } else {
            word += static_cast<char>(word.empty() ? std::tolower(u)
                                      : wordStart  ? std::toupper(u)
                                                   : u);
            wordStart = false;
        }
    }
    const std::string key = "station." + word;
    return engine::Strings::Has(key) ? GameText::Text(key) : name;
}

}  // namespace

engine::Ref<StationGuide> StationGuide::Instance;

void StationGuide::OnCreate() {
    Instance = this;
}

void StationGuide::OnStart() {
    if (stopLabel) {
        // Taken before ShowStopLine first changes the label, since it is the colour restored for
        // ordinary lines.
        stopColor_ = stopLabel->color;
    }
    length_ = circuit->Length();
    markDistance_.clear();
    for (std::size_t i = 0; i < stopMarks.size(); ++i) {
        if (!stopMarks[i]) {
            engine::Log::Error(
                fmt::format("StationGuide: stop mark {} of {} is missing", i, object().Path()));
            // The placeholder keeps the indexes of markDistance_ equal to those of stopMarks.
            markDistance_.push_back(0);
            continue;
        }
        int hint = 0;
        markDistance_.push_back(
            circuit->NearestDistance(stopMarks[i]->transform().position(), hint));
    }
}

float StationGuide::MeanStopDistance() const {
    return stationsServed > 0 ? stopDistanceSum / static_cast<float>(stationsServed) : 0;
}

std::string StationGuide::StationName(int mark) const {
    if (mark < 0 || static_cast<std::size_t>(mark) >= stopMarks.size() || !stopMarks[mark]) {
        return "";
    }
    const engine::Object* station = stopMarks[mark]->parent();
    return station ? station->name() : stopMarks[mark]->name();
}

// Brings a distance into one lap, from 0 up to length_. fmod keeps the sign, hence the correction:
// on a 1000 m circuit -30 becomes 970. Needs length_ above 0, which OnUpdate checks before it
// calls Locate.
float StationGuide::Wrap(float metres) const {
    float wrapped = std::fmod(metres, length_);
    return wrapped < 0 ? wrapped + length_ : wrapped;
}

void StationGuide::OnUpdate() {
    if (markDistance_.empty() || !(length_ > 0)) {
        return;
    }
    Locate();
    const MakeGame* game = MakeGame::Instance.Get();
    const float speed = game ? game->carSpeed : 0;
    const bool doorsOpen = Train::Instance && Train::Instance->isDoorOpen;
    const bool atPlatform = std::fabs(distanceToMark) <= platformReach;

    // Counts only the frame in which the doors go from closed to open, and only once a station, so
    // reopening them there adds nothing to the mean.
    if (doorsOpen && !doorsWereOpen_ && atPlatform && !served_) {
        served_ = true;
        ++stationsServed;
        stopDistanceSum += std::fabs(distanceToMark);
    }
    doorsWereOpen_ = doorsOpen;

    NoticeRefusedDoors();
    const bool noticeShown = GameTime() < noticeUntil_;
    if (speed > 0) {
        // Until this is set, a train that begins the drive standing at a platform gets neither a
        // stop result nor an overrun message.
        moved_ = true;
        if (stopLabel && GameTime() >= overrunUntil_ && !noticeShown) {
            ShowStopLine("", {});
        }
    } else if (moved_ && atPlatform && stopLabel && !noticeShown) {
        ShowStop(distanceToMark);
    }

    // While the train stands at a station it has served, the guide already points ahead.
    int shown = current_;
    float metres = distanceToMark;
    if (served_) {
        shown = (current_ + 1) % static_cast<int>(markDistance_.size());
        // The bracket is the front's place on the circuit. With marks at 100 and 600 and the front
        // 2 m short of the first, it is 98, and the label shows 502 m.
        metres = Wrap(markDistance_[shown] - (markDistance_[current_] - distanceToMark));
    } else if (!announced_ && metres <= announceDistance && game && game->isStart) {
        announced_ = true;
        Announce(current_);
    }
    nextStation = StationName(shown);
    // Past the mark the distance is negative, so the label holds at 0.
    GameText::ShowFormat(
        *nextLabel, "metro.next",
        {ShownName(nextStation), std::to_string(std::lround(std::fmax(0, metres)))});
    // The stop line is written once; a language change writes it again.
    if (stopLabel && !stopKey_.empty() && stopRevision_ != engine::Strings::Revision()) {
        ShowStopLine(stopKey_, stopArgs_);
    }
}

void StationGuide::Locate() {
    const engine::Transform& t = train->transform();
    const float front =
        circuit->NearestDistanceFrom(t.position() + t.forward() * frontOffset, hint_);
    // The mark ahead, or the one the front passed by less than a platform's reach.
    int best = 0;
    float bestAhead = length_ * 2;
    for (std::size_t i = 0; i < markDistance_.size(); ++i) {
        // The reach is added before wrapping so that a mark just passed still counts as nearest.
        // With a reach of 23 and a mark at 100, a front at 110 gives 13, which becomes -10 below;
        // a front at 124 gives -1, which wraps to almost a full lap, and the next mark wins.
        const float ahead = Wrap(markDistance_[i] - front + platformReach);
        if (ahead < bestAhead) {
            bestAhead = ahead;
            best = static_cast<int>(i);
        }
    }
    distanceToMark = bestAhead - platformReach;
    if (best == current_) {
        return;
    }
    // Leaving a mark unserved counts as an overrun. The first call has no earlier mark (current_
    // is -1) and reports nothing. This must run before current_ and served_ are overwritten.
    if (current_ >= 0 && !served_ && moved_) {
        if (stopLabel) {
            ShowStopLine("metro.overran", {ShownName(StationName(current_))});
        }
        overrunUntil_ = GameTime() + overrunSeconds;
    }
    current_ = best;
    served_ = false;
    announced_ = false;
    cheered_ = false;
}

void StationGuide::Announce(int mark) {
    if (!announceSource) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(mark);
    std::shared_ptr<engine::SoundClip> clip;
    // A missing or null Russian clip falls through to the other list, so the station is still
    // announced.
    if (GameOptions::Language() == "ru" && i < announcementsRu.size()) {
        clip = announcementsRu[i];
    }
    if (!clip && i < announcements.size()) {
        clip = announcements[i];
    }
    if (clip) {
        announceSource->PlayOneShot(clip);
    }
}

void StationGuide::NoticeRefusedDoors() {
    const Train* cab = Train::Instance.Get();
    // Comparing counts instead of a flag means Train has nothing to clear. Several refusals
    // between two frames give one notice, with the reason of the last.
    if (!cab || cab->refusedDoorPresses == refusedSeen_) {
        return;
    }
    refusedSeen_ = cab->refusedDoorPresses;
    if (stopLabel) {
        ShowStopLine(cab->lastRefusalMoving ? "metro.doors.stopFirst" : "metro.doors.brakeFirst",
                     {});
    }
    noticeUntil_ = GameTime() + doorsNoticeSeconds;
}

// Runs each frame the train stands at the platform, so the text follows the current distance while
// cheered_ limits the count, sound and buzz to once a station. With a tolerance of 0.5, 0.4 m is
// at the mark and -1.2 reads as 1.2 m past it.
void StationGuide::ShowStop(float metresShort) {
    if (std::fabs(metresShort) <= markTolerance) {
        ShowStopLine("metro.stop.atMark", {});
        if (!cheered_) {
            cheered_ = true;
            ++perfectStops;
            if (atMarkSound && announceSource) {
                announceSource->PlayOneShot(atMarkSound);
            }
            engine::Haptics::Vibrate(0.12f, 0.6f);
        }
    } else if (metresShort < 0) {
        ShowStopLine("metro.stop.pastMark", {engine::Strings::Decimal(-metresShort, 1)});
    } else {
        ShowStopLine("metro.stop.shortOfMark", {engine::Strings::Decimal(metresShort, 1)});
    }
}

// Needs stopLabel, which the callers check. The key and arguments are kept rather than the
// finished text, so OnUpdate can format the line again after a language change.
void StationGuide::ShowStopLine(const std::string& key, const std::vector<std::string>& args) {
    stopKey_ = key;
    stopArgs_ = args;
    stopRevision_ = engine::Strings::Revision();
    GameText::ShowPlain(*stopLabel, key.empty() ? std::string() : GameText::Format(key, args));
    stopLabel->color = key == "metro.stop.atMark" ? atMarkColor : stopColor_;
}

}  // namespace game
