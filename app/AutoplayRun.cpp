/*
 * Drives a bounded run frame by frame: each Step lets the derived class look, checks the frame
 * limit, lets it act, then runs one engine frame. Look or Act may call Finish, so done_ is tested
 * after each and no frame runs once the run has ended. Finish prints the summary and settles what
 * ExitCode answers.
 */
#include "app/AutoplayRun.h"

#include "app/AutoplaySummary.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace app {

// The limit rounds up to whole frames: 1800 seconds at 0.25 a frame gives 7200.
AutoplayRun::AutoplayRun(engine::Engine& engine, float frameSeconds, std::ostream& out,
                         float maxGameSeconds)
    : engine_(engine),
      frameSeconds_(frameSeconds),
      out_(out),
      maxFrames_(static_cast<long long>(std::ceil(maxGameSeconds / frameSeconds))) {}

AutoplayRun::~AutoplayRun() = default;

int AutoplayRun::ExitCode() const {
    return finishedDrive_ && saved_ ? 0 : 1;
}

bool AutoplayRun::Step() {
    if (done_) {
        return false;
    }
    Look();
    if (done_) {
        return false;
    }
    if (frame_ >= maxFrames_) {
        Finish(false, fmt::format("the drive did not end within {} frames", maxFrames_));
        return false;
    }
    Act();
    if (done_) {
        return false;
    }
    engine_.Frame(frameSeconds_);
    ++frame_;
    return true;
}

void AutoplayRun::Finish(bool driveOver, const std::string& why) {
    done_ = true;
    finishedDrive_ = driveOver;
    if (!driveOver) {
        engine::Log::Error("Autoplay: " + why);
    }
    // One JSON line, as the console answers: for a person to read and a script to check.
    nlohmann::json summary{{"autoplay", engine_.activeScene().name()}, {"over", driveOver}};
    if (!driveOver) {
        summary["why"] = why;
    }
    Summarise(summary);
    // The outcome fields go in before LogOutcome, which may read them.
    saved_ = AddDriveOutcome(summary, engine_, balanceBefore_, frame_);
    if (driveOver) {
        LogOutcome(summary);
    }
    out_ << summary.dump() << "\n";
    out_.flush();
}

}  // namespace app
