#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Component;

// Named delayed calls and timed sequences, both owned by a component and both in game time.
// Delayed calls are dropped when their owner is destroyed; sequences also stop when the owner's
// object is deactivated.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Delayed calls: due when game time reaches now + delaySeconds, never in the frame that
    // scheduled them; equal due times run in the order they were scheduled.
    void Invoke(Component& owner, const std::string& name, double delaySeconds,
                std::function<void()> call, double now, std::uint64_t frame);
    void CancelInvoke(const Component& owner, const std::string& name);
    void CancelAllInvokes(const Component& owner);
    bool IsInvoking(const Component& owner, const std::string& name) const;
    std::size_t PendingInvokes() const { return calls_.size(); }

    // Sequences: the first step runs inside Start. Starting a second sequence under a name that
    // runs already keeps both (stop by name stops every one of that name).
    void Start(Component& owner, const std::string& name, Sequence sequence, double now,
               std::uint64_t frame);
    void Stop(const Component& owner, const std::string& name);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, const std::string& name) const;
    std::size_t RunningSequences() const;

    // Frame phases, called by the engine.
    void RunDueCalls(double now, std::uint64_t frame);
    void ResumeSequences(double now, std::uint64_t frame);
    void ResumeEndOfFrame(double now, std::uint64_t frame);
    void Clear();

    // Where a delayed call or a sequence step that threw is reported (the engine logs it).
    using ErrorHandler = std::function<void(Component* owner, const std::string& name,
                                            const char* what, std::exception_ptr error)>;
    void SetErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerAddress;
        std::string name;
        std::function<void()> call;
        std::uint64_t frame;  // scheduled in this frame: runs in a later one, even with delay 0
    };
    struct Running {
        Ref<Component> owner;
        const Component* ownerAddress;
        std::string name;
        Sequence sequence;
        double dueTime = 0;
        std::uint64_t resumeAfterFrame = 0;
        bool stopped = false;
        bool active = false;  // inside resume: destroying the frame must wait
    };

    void Step(Running& running, double now, std::uint64_t frame);
    void Sweep();

    using CallKey = std::pair<double, std::uint64_t>;
    void EraseCall(std::map<CallKey, Call>::iterator it);

    std::map<CallKey, Call> calls_;
    // Each owner's pending calls, so cancelling by name does not scan every pending call.
    std::unordered_map<const Component*, std::set<CallKey>> byOwner_;
    std::uint64_t nextCallId_ = 0;
    std::list<Running> sequences_;
    int depth_ = 0;  // > 0 while steps run: erasing from the list waits until the outermost returns
    ErrorHandler onError_;
};

}  // namespace engine
