#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

// The browser build has no threads: everything runs on the caller there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define METRODRIVE_NO_THREADS 1
#else
#include <condition_variable>
#include <thread>
#endif

namespace engine {

// A fixed set of worker threads that split one loop over independent indices between them and
// the calling thread. One thread (or no thread support) runs every loop on the caller, in index
// order, exactly as a plain for loop would.
//
// A loop is cut into chunks that depend only on its length, its smallest chunk and the thread
// count, never on timing; so work that writes only its own index's slot gives the same result
// whatever thread runs which chunk. Nothing is allocated per loop once the workers exist (they
// start with the first loop that needs them).
//
// Errors: on several threads every chunk runs even when another one throws; then the exception
// of the lowest failing chunk is rethrown on the caller, and the others are logged as errors
// there. On one thread the exception leaves the loop at once, as from a plain loop.
//
// One loop at a time: a loop started from inside another one's body runs inline on that thread.
class JobSystem {
public:
    // threads counts the caller; below 1 means one.
    explicit JobSystem(int threads);
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    int threadCount() const { return threads_; }

    // Calls body(begin, end) for consecutive index ranges covering [0, count), each at least
    // minChunk long (except the last), and returns when all have run. Loops no longer than
    // minChunk, or started with one thread, run on the caller alone.
    template <class Body>
    void ParallelFor(std::size_t count, std::size_t minChunk, Body&& body) {
        Run(count, minChunk, &body, [](void* b, std::size_t begin, std::size_t end) {
            (*static_cast<std::remove_reference_t<Body>*>(b))(begin, end);
        });
    }

    // The engine's shared job system (the physics step's), sized by SetSharedThreadCount or
    // else DefaultThreads; made on first use.
    static JobSystem& Shared();
    // Replaces the shared job system by one of this many threads (0: DefaultThreads).
    // Not while a loop runs.
    static void SetSharedThreadCount(int threads);
    // The cores this machine reports, at least one; one where threads are compiled out.
    static int HardwareThreads();
    // The machine's cores, up to eight: more gained nothing measurable in the physics step.
    static int DefaultThreads();

private:
    using Trampoline = void (*)(void*, std::size_t, std::size_t);
    void Run(std::size_t count, std::size_t minChunk, void* body, Trampoline call);

    int threads_ = 1;
#ifndef METRODRIVE_NO_THREADS
    // The loop in flight, as the caller wrote it before waking the workers.
    struct Loop {
        std::uint32_t generation = 0;
        void* body = nullptr;
        Trampoline call = nullptr;
        std::size_t count = 0;
        std::size_t chunkSize = 1;
        std::size_t chunks = 0;
    };
    // Takes chunks of the loop until none is left; false once the loop is over.
    void WorkOn(const Loop& loop);
    void RunChunk(const Loop& loop, std::size_t chunk);
    void StartWorkers();
    void WorkerLoop();

    std::mutex callerMutex_;  // one loop at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Loop loop_;              // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_
    // The loop's generation (high half) and its next chunk (low half): a worker that wakes late
    // can never take a chunk of a later loop.
    std::atomic<std::uint64_t> ticket_{0};
    std::atomic<std::size_t> chunksDone_{0};
    std::mutex failuresMutex_;
    struct Failure {
        std::size_t chunk;
        std::exception_ptr error;
    };
    std::vector<Failure> failures_;  // guarded by failuresMutex_
    std::vector<std::thread> workers_;
#endif
};

}  // namespace engine
