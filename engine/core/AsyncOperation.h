#pragma once

#include <functional>
#include <memory>

namespace engine {

// Progress of something that finishes later (an asynchronous scene load). Shared between the
// requester and the engine; sequences can wait on it.
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return progress_; }
    void SetProgress(float progress) { progress_ = progress; }
    void Finish() {
        progress_ = 1;
        done_ = true;
    }

private:
    bool done_ = false;
    float progress_ = 0;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
