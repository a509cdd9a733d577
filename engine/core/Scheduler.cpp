/*
 * Runs delayed calls and coroutine sequences for components, using the game time and frame number
 * the caller passes in. Calls sit in a map sorted by due time, with a second index by owner that
 * must change together with it. Sequences sit in a list, whose elements keep their addresses while
 * others are added. Stopping a sequence just marks it; Sweep frees it once no step is on the
 * stack, which depth_ tracks. Exceptions from both kinds go to onError_ and do not end the phase.
 */
#include "engine/core/Scheduler.h"

#include <vector>

#include "engine/core/Component.h"

namespace engine {

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Invoke(Component& owner, const std::string& name, double delaySeconds,
                       std::function<void()> call, double now, std::uint64_t frame) {
    // The id breaks ties: two calls due at 2.5 with ids 7 and 8 are separate keys, and 7 runs
    // first.
    const CallKey key{now + delaySeconds, nextCallId_++};
    // The raw address is stored beside the Ref because the Ref reads as empty once the owner is
    // gone, while the index still has to be found by it.
    calls_.emplace(key, Call{Ref<Component>(&owner), &owner, name, std::move(call), frame});
    byOwner_[&owner].insert(key);
}

// The index goes first, because the key it needs lives in the map node that the last line frees.
// Dropping an emptied set keeps byOwner_ from collecting owners without calls.
void Scheduler::EraseCall(std::map<CallKey, Call>::iterator it) {
    auto owner = byOwner_.find(it->second.ownerAddress);
    if (owner != byOwner_.end()) {
        owner->second.erase(it->first);
        if (owner->second.empty()) {
            byOwner_.erase(owner);
        }
    }
    calls_.erase(it);
}

void Scheduler::CancelInvoke(const Component& owner, const std::string& name) {
    auto found = byOwner_.find(&owner);
    if (found == byOwner_.end()) {
        return;
    }
    // A copy, since EraseCall shrinks this very set and removes it with its last key, which would
    // break a loop running over it.
    const std::vector<CallKey> keys(found->second.begin(), found->second.end());
    for (const CallKey& key : keys) {
        auto it = calls_.find(key);
        if (it != calls_.end() && it->second.name == name) {
            EraseCall(it);
        }
    }
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    auto found = byOwner_.find(&owner);
    if (found == byOwner_.end()) {
        return;
    }
    const std::vector<CallKey> keys(found->second.begin(), found->second.end());
    for (const CallKey& key : keys) {
        auto it = calls_.find(key);
        if (it != calls_.end()) {
            EraseCall(it);
        }
    }
}

// A call whose owner has been destroyed may still be in the map, but does not count.
bool Scheduler::IsInvoking(const Component& owner, const std::string& name) const {
    auto found = byOwner_.find(&owner);
    if (found == byOwner_.end()) {
        return false;
    }
    for (const CallKey& key : found->second) {
        auto it = calls_.find(key);
        if (it != calls_.end() && it->second.name == name && it->second.owner.IsSet()) {
            return true;
        }
    }
    return false;
}

void Scheduler::RunDueCalls(double now, std::uint64_t frame) {
    // Due calls are moved out before any runs, so a call may schedule or cancel others without
    // disturbing this loop. IsInvoking no longer counts a call that has been taken.
    std::vector<Call> due;
    for (auto it = calls_.begin(); it != calls_.end() && it->first.first <= now;) {
        // With delay 0 in frame 10 the call is already due in frame 10, but is passed over until
        // frame 11.
        if (it->second.frame < frame) {
            due.push_back(std::move(it->second));
            // Fetched before the erase invalidates the iterator. EraseCall can still use the
            // moved-from call, as moving leaves the raw ownerAddress intact.
            auto next = std::next(it);
            EraseCall(it);
            it = next;
        } else {
            ++it;
        }
    }
    for (Call& call : due) {
        // Checked just before running, because an earlier call of this batch may have destroyed
        // the owner.
        if (call.owner.IsSet() && call.call) {
            try {
                call.call();
            } catch (...) {
                if (onError_) {
                    onError_(call.owner.Get(), call.name, "delayed call", std::current_exception());
                }
            }
        }
    }
}

void Scheduler::Start(Component& owner, const std::string& name, Sequence sequence, double now,
                      std::uint64_t frame) {
    if (sequence.Done()) {
        return;
    }
    sequences_.push_back(Running{Ref<Component>(&owner), &owner, name, std::move(sequence)});
    // Stays valid even if the first step starts more sequences, since a list does not move its
    // elements. The raised depth_ keeps a nested Sweep from erasing this one.
    Running& running = sequences_.back();
    ++depth_;
    Step(running, now, frame);
    --depth_;
    Sweep();
}

// Resumes the coroutine once, up to its next co_await or its end, then records when it may go on.
// The awaited object writes the wait into the promise while suspending, so the old wait is cleared
// first.
void Scheduler::Step(Running& running, double now, std::uint64_t frame) {
    auto handle = running.sequence.handle();
    auto& promise = handle.promise();
    promise.wait = WaitKind::None;
    promise.operation.reset();
    running.active = true;
    handle.resume();
    running.active = false;
    // Tested before done(), because a coroutine that threw has also reached its final suspend and
    // would otherwise end without a report.
    if (promise.error) {
        std::exception_ptr error = promise.error;
        promise.error = nullptr;
        running.stopped = true;
        if (onError_) {
            onError_(running.owner.Get(), running.name, "sequence", error);
        }
        return;
    }
    if (handle.done()) {
        running.stopped = true;
        return;
    }
    if (promise.wait == WaitKind::Seconds) {
        // Counted from the time of this step: WaitSeconds{2} reached at 10.0 is due at 12.0.
        running.dueTime = now + promise.waitSeconds;
    }
    // Suspended in frame 5, a timed or next-frame wait goes on in frame 6 at the earliest, even
    // with zero seconds.
    running.resumeAfterFrame = frame;
}

void Scheduler::ResumeSequences(double now, std::uint64_t frame) {
    // Only sequences that existed when the phase began; a sequence started now ran its first step.
    ++depth_;
    // The pointers stay good through the loop: list elements do not move, and depth_ holds back
    // erasing.
    std::vector<Running*> current;
    for (Running& running : sequences_) {
        current.push_back(&running);
    }
    for (Running* running : current) {
        if (running->stopped || !running->owner.IsSet()) {
            running->stopped = true;
            continue;
        }
        const auto& promise = running->sequence.handle().promise();
        bool ready = false;
        switch (promise.wait) {
            case WaitKind::Seconds:
                ready = now >= running->dueTime && frame > running->resumeAfterFrame;
                break;
            case WaitKind::NextFrame:
                ready = frame > running->resumeAfterFrame;
                break;
            case WaitKind::Operation:
                // No frame check here: a finished or null operation is ready in the next phase
                // that looks at it.
                ready = !promise.operation || promise.operation->IsDone();
                break;
            case WaitKind::None:
            // Left to ResumeEndOfFrame.
            case WaitKind::EndOfFrame:
                break;
        }
        if (ready) {
            Step(*running, now, frame);
        }
    }
    --depth_;
    Sweep();
}

void Scheduler::ResumeEndOfFrame(double now, std::uint64_t frame) {
    ++depth_;
    // Each waiting sequence is taken once, so one that awaits EndOfFrame again in its step waits
    // for the next call of this method.
    std::vector<Running*> current;
    for (Running& running : sequences_) {
        if (!running.stopped && running.sequence.handle().promise().wait == WaitKind::EndOfFrame) {
            current.push_back(&running);
        }
    }
    for (Running* running : current) {
        if (running->stopped || !running->owner.IsSet()) {
            running->stopped = true;
            continue;
        }
        Step(*running, now, frame);
    }
    --depth_;
    Sweep();
}

// Matches by address and marks every sequence of that name. Outside a step, Sweep frees them
// before this returns; inside one, the outermost phase or Start does.
void Scheduler::Stop(const Component& owner, const std::string& name) {
    for (Running& running : sequences_) {
        if (running.ownerAddress == &owner && running.name == name) {
            running.stopped = true;
        }
    }
    Sweep();
}

void Scheduler::StopAll(const Component& owner) {
    for (Running& running : sequences_) {
        if (running.ownerAddress == &owner) {
            running.stopped = true;
        }
    }
    Sweep();
}

bool Scheduler::IsRunning(const Component& owner, const std::string& name) const {
    for (const Running& running : sequences_) {
        if (running.ownerAddress == &owner && running.name == name && !running.stopped) {
            return true;
        }
    }
    return false;
}

std::size_t Scheduler::RunningSequences() const {
    std::size_t count = 0;
    for (const Running& running : sequences_) {
        // Stopped sequences can linger in the list until a Sweep, so the list's size would be too
        // high.
        count += running.stopped ? 0 : 1;
    }
    return count;
}

void Scheduler::Sweep() {
    // A sequence stopped from inside its own step is freed once that step has returned.
    if (depth_ > 0) {
        return;
    }
    for (auto it = sequences_.begin(); it != sequences_.end();) {
        if (it->stopped && !it->active) {
            it = sequences_.erase(it);
        } else {
            ++it;
        }
    }
}

// Calls go at once, while sequences are marked and swept, so that a step may call this without its
// own coroutine being destroyed under it.
void Scheduler::Clear() {
    calls_.clear();
    byOwner_.clear();
    for (Running& running : sequences_) {
        running.stopped = true;
    }
    Sweep();
}

}  // namespace engine
