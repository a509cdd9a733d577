/*
 * Splits a loop into chunks that the caller and sleeping workers claim from one atomic ticket. Run
 * publishes the loop under mutex_, wakes helpers, works through chunks itself, then waits until
 * chunksDone_ reaches the chunk count. What a body throws is kept in failures_ until then, and the
 * lowest chunk's exception is rethrown on the caller. Because Run returns only after the last
 * chunk, the body may live on the caller's stack.
 */
#include "engine/core/JobSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::unique_ptr<JobSystem>& SharedSlot() {
    static std::unique_ptr<JobSystem> shared;
    return shared;
}

int sharedThreads = 0;  // 0: the machine's cores

// Set while this thread runs a loop's chunks, so a loop inside one runs inline.
thread_local bool tInLoop = false;

#ifndef METRODRIVE_NO_THREADS
// Enough chunks per thread that one slow chunk (a vehicle that hit more) does not hold the
// others up, few enough that taking them costs nothing.
constexpr std::size_t kChunksPerThread = 4;

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of an unknown type";
    }
}
#endif

}  // namespace

JobSystem::JobSystem(int threads) {
#ifdef METRODRIVE_NO_THREADS
    (void)threads;
    threads_ = 1;
#else
    threads_ = std::max(1, threads);
#endif
}

JobSystem::~JobSystem() {
#ifndef METRODRIVE_NO_THREADS
    {
        // Set under the lock, so a worker between testing its condition and going to sleep cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
#endif
}

int JobSystem::HardwareThreads() {
#ifdef METRODRIVE_NO_THREADS
    return 1;
#else
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

int JobSystem::DefaultThreads() {
    return std::min(8, HardwareThreads());
}

JobSystem& JobSystem::Shared() {
    std::unique_ptr<JobSystem>& shared = SharedSlot();
    if (!shared) {
        shared = std::make_unique<JobSystem>(sharedThreads > 0 ? sharedThreads : DefaultThreads());
    }
    return *shared;
}

// Destroying the old pool joins its workers, so references from an earlier Shared() are dead
// afterwards; the next Shared() builds the new one.
void JobSystem::SetSharedThreadCount(int threads) {
    sharedThreads = std::max(0, threads);
    SharedSlot().reset();
}

void JobSystem::Run(std::size_t count, std::size_t minChunk, void* body, Trampoline call) {
    if (count == 0) {
        return;
    }
    minChunk = std::max<std::size_t>(1, minChunk);
    // A nested loop has to turn off here, before callerMutex_: the outer loop's caller holds that
    // lock until its chunks are done, so waiting for it from inside a chunk would never end.
    if (threads_ <= 1 || count <= minChunk || tInLoop) {
        call(body, 0, count);
        return;
    }
#ifndef METRODRIVE_NO_THREADS
    std::lock_guard<std::mutex> oneLoop(callerMutex_);
    if (workers_.empty()) {
        StartWorkers();
    }
    const std::size_t wanted = static_cast<std::size_t>(threads_) * kChunksPerThread;
    Loop loop;
    loop.body = body;
    loop.call = call;
    loop.count = count;
    // Both divisions round up. With 8 threads, 1000 indices and minChunk 16, wanted is 32, the
    // chunk size 32 and the number of chunks 32, the last covering only 992 to 999.
    loop.chunkSize = std::max(minChunk, (count + wanted - 1) / wanted);
    loop.chunks = (count + loop.chunkSize - 1) / loop.chunkSize;
    failures_.clear();
    chunksDone_.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loop.generation = loop_.generation + 1;
        loop_ = loop;
        // Published last: a thread that reads this ticket with acquire also sees the cleared
        // failures and the zeroed counter.
        ticket_.store(static_cast<std::uint64_t>(loop.generation) << 32, std::memory_order_release);
    }
    // As many as there are chunks for beside the caller's; the others sleep on.
    const std::size_t helpers = std::min(workers_.size(), loop.chunks - 1);
    for (std::size_t i = 0; i < helpers; ++i) {
        wake_.notify_one();
    }
    tInLoop = true;
    WorkOn(loop);
    tInLoop = false;
    if (chunksDone_.load(std::memory_order_acquire) != loop.chunks) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock,
                   [&] { return chunksDone_.load(std::memory_order_acquire) == loop.chunks; });
    }
    if (failures_.empty()) {
        return;
    }
    // Failures arrive in the order their chunks finished. No lock is needed, as no chunk is
    // running any more.
    std::sort(failures_.begin(), failures_.end(),
              [](const Failure& a, const Failure& b) { return a.chunk < b.chunk; });
    for (std::size_t i = 1; i < failures_.size(); ++i) {
        const std::size_t begin = failures_[i].chunk * loop.chunkSize;
        Log::Error(fmt::format("A parallel job's indices {} to {} also failed: {}", begin,
                               std::min(count, begin + loop.chunkSize) - 1,
                               Describe(failures_[i].error)));
    }
    std::exception_ptr first = failures_.front().error;
    failures_.clear();
    std::rethrow_exception(first);
#endif
}

#ifndef METRODRIVE_NO_THREADS
void JobSystem::WorkOn(const Loop& loop) {
    const std::uint64_t mine = static_cast<std::uint64_t>(loop.generation) << 32;
    std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
    for (;;) {
        if ((ticket & ~0xffffffffull) != mine || (ticket & 0xffffffffull) >= loop.chunks) {
            return;
        }
        // A failed exchange reloads ticket, so generation and range are tested again before the
        // next try.
        if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) {
            continue;
        }
        RunChunk(loop, static_cast<std::size_t>(ticket & 0xffffffffull));
        if (chunksDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == loop.chunks) {
            // Under the lock, so the caller cannot miss it between its test and its wait.
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_one();
        }
        ticket = ticket_.load(std::memory_order_acquire);
    }
}

void JobSystem::RunChunk(const Loop& loop, std::size_t chunk) {
    const std::size_t begin = chunk * loop.chunkSize;
    const std::size_t end = std::min(loop.count, begin + loop.chunkSize);
    // Caught here so that the chunk still counts as done and, on a worker, the exception does not
    // leave the thread and terminate the program.
    try {
        loop.call(loop.body, begin, end);
    } catch (...) {
        std::lock_guard<std::mutex> lock(failuresMutex_);
        failures_.push_back({chunk, std::current_exception()});
    }
}

void JobSystem::StartWorkers() {
    workers_.reserve(static_cast<std::size_t>(threads_ - 1));
    // Starts at 1 because the caller is one of the threads.
    for (int i = 1; i < threads_; ++i) {
        workers_.emplace_back([this] { WorkerLoop(); });
    }
}

void JobSystem::WorkerLoop() {
    tInLoop = true;
    // The first loop has generation 1, so a worker started for it goes straight to work even if it
    // missed the notify.
    std::uint32_t seen = 0;
    for (;;) {
        Loop loop;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || loop_.generation != seen; });
            if (stopping_) {
                return;
            }
            loop = loop_;
            seen = loop.generation;
        }
        WorkOn(loop);
    }
}
#endif

}  // namespace engine
