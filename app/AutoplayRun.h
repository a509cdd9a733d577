#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace app {

// What both autoplays share: a run of frames bounded in game seconds, each Step one look, one
// press and one frame, and the summary's first and last fields. A run looks at the screen
// first, so a drive that ended in the last frame is over rather than out of time.
class AutoplayRun {
public:
    AutoplayRun(engine::Engine& engine, float frameSeconds, std::ostream& out,
                float maxGameSeconds);
    virtual ~AutoplayRun();

    // Looks, presses, runs one frame. False once the run is over (the summary was printed).
    virtual bool Step();
    // 0 when the drive ran to its end and its progress is saved, 1 otherwise (the reason was
    // logged).
    virtual int ExitCode() const;

protected:
    // Reads the screen; may end the run.
    virtual void Look() = 0;
    // Presses what the run's phase wants; may end the run.
    virtual void Act() = 0;
    // Ends the run: adds the run's own fields to the summary, between its opening and the
    // outcome, and logs what it wants once the outcome is in.
    virtual void Summarise(nlohmann::json& summary) const = 0;
    virtual void LogOutcome(const nlohmann::json& summary) const = 0;

    void Finish(bool driveOver, const std::string& why);
    bool Done() const { return done_; }
    long long Frame() const { return frame_; }
    float FrameSeconds() const { return frameSeconds_; }

    engine::Engine& engine_;
    // The wallet's balance when the drive started, for the currency it earned.
    int balanceBefore_ = 0;

private:
    float frameSeconds_;
    std::ostream& out_;
    long long maxFrames_;
    long long frame_ = 0;
    bool done_ = false;
    bool finishedDrive_ = false;
    bool saved_ = false;
};

}  // namespace app
