/*
 * Checks that JobSystem::ParallelFor splits [0, count) into chunks, runs them on the caller and
 * its workers, and returns when they are done. Most tests pass each chunk to a Record, then look
 * at its counts, ranges and thread ids once the loop has returned. Others cover overlapping work,
 * exceptions, loops inside loops and the size of the shared instance. Checks on timing use short
 * sleeps to make threads overlap, and none expects a certain thread to take a certain chunk.
 */
#include "engine/core/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Range = std::pair<std::size_t, std::size_t>;

// The ranges one loop handed out, sorted, with each index's visit count.
struct Record {
    // Guards ranges and threads. The visit counts are atomic and need no lock.
    std::mutex mutex;
    std::vector<Range> ranges;
    // Sized once in the constructor and never grown, because atomics can't be moved to new
    // storage.
    std::vector<std::atomic<int>> visits;
    std::set<std::thread::id> threads;
    explicit Record(std::size_t count) : visits(count) {}
    void Add(std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            visits[i].fetch_add(1);
        }
        std::lock_guard<std::mutex> lock(mutex);
        ranges.emplace_back(begin, end);
        threads.insert(std::this_thread::get_id());
    }
    // Sorts in place without the lock, so call it after ParallelFor has returned. Chunks finish in
    // any order, and sorting makes runs comparable.
    std::vector<Range> Sorted() {
        std::sort(ranges.begin(), ranges.end());
        return ranges;
    }
};

TEST(JobSystem, EveryIndexRunsOnceInRangesOfAtLeastTheSmallestChunk) {
    struct Case {
        int threads;
        std::size_t count;
        std::size_t minChunk;
    };
    // The rows cover one thread, a smallest chunk that doesn't divide the count (1000 by 300), a
    // count one above the thread number squared, a count equal to the chunk, a single index and an
    // empty loop.
    for (const Case& c : std::vector<Case>{{1, 1000, 1},
                                           {2, 1000, 1},
                                           {4, 1000, 16},
                                           {8, 1000, 300},
                                           {4, 17, 1},
                                           {4, 16, 16},
                                           {3, 1, 1},
                                           {4, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " indices, "
                                        << c.minChunk << " at least");
        JobSystem jobs(c.threads);
        EXPECT_EQ(jobs.threadCount(), c.threads);
        Record record(c.count);
        jobs.ParallelFor(c.count, c.minChunk,
                         [&](std::size_t begin, std::size_t end) { record.Add(begin, end); });
        for (std::size_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(record.visits[i].load(), 1) << "index " << i;
        }
        const std::vector<Range> ranges = record.Sorted();
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_LT(ranges[i].first, ranges[i].second);
            // The last range holds what is left and may be shorter than the smallest chunk. With
            // 300 for 1000 indices, at most three full ranges and a rest fit.
            if (i + 1 < ranges.size()) {
                EXPECT_GE(ranges[i].second - ranges[i].first, c.minChunk);
            }
        }
        if (c.threads == 1 || c.count <= c.minChunk) {
            // On the caller, as one plain loop.
            EXPECT_LE(ranges.size(), 1u);
            // An empty loop calls nothing, so there is no thread id to look at.
            if (!ranges.empty()) {
                EXPECT_EQ(*record.threads.begin(), std::this_thread::get_id());
            }
        }
    }
}

TEST(JobSystem, TheRangesDependOnlyOnTheLoopNotOnTiming) {
    JobSystem jobs(4);
    std::vector<std::vector<Range>> seen;
    for (int run = 0; run < 3; ++run) {
        Record record(500);
        jobs.ParallelFor(500, 8, [&](std::size_t begin, std::size_t end) {
            // Uneven work, different in each run, so different threads take different chunks.
            if ((begin / 8 + static_cast<std::size_t>(run)) % 3 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            record.Add(begin, end);
        });
        seen.push_back(record.Sorted());
    }
    // A loop run as one range would match itself each time and prove nothing, so more than one is
    // required.
    EXPECT_GT(seen[0].size(), 1u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
}

TEST(JobSystem, UsesTheWorkersAndRunsThemAtTheSameTime) {
    JobSystem jobs(4);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    Record record(64);
    jobs.ParallelFor(64, 1, [&](std::size_t begin, std::size_t end) {
        const int now = inside.fetch_add(1) + 1;
        int m = most.load();
        // Raises most to now unless another thread has already gone higher. A failed exchange
        // loads the current value into m, so the test is repeated against fresh data; a weak
        // exchange may also fail for no reason, which the loop absorbs.
        while (now > m && !most.compare_exchange_weak(m, now)) {
        }
        // Keeps each chunk open for a while, so other threads can enter before it leaves, even on
        // a machine with one core.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        record.Add(begin, end);
        inside.fetch_sub(1);
    });
    EXPECT_GT(record.threads.size(), 1u);
    EXPECT_GT(most.load(), 1);
    // The caller counts as one of the four threads, so no more than four chunks are ever open
    // together.
    EXPECT_LE(most.load(), 4);
}

TEST(JobSystem, ManyShortLoopsInARowAllFinish) {
    JobSystem jobs(8);
    std::vector<int> slots(100);
    for (int loop = 0; loop < 5000; ++loop) {
        // The increments are not atomic, so this also relies on each loop being finished before
        // the next begins. A chunk lost, run twice or still running would leave a slot at some
        // number other than 5000.
        jobs.ParallelFor(slots.size(), 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                ++slots[i];  // each index belongs to one chunk: no two threads share a slot
            }
        });
    }
    for (int v : slots) {
        ASSERT_EQ(v, 5000);
    }
}

TEST(JobSystem, AFailureIsRethrownOnTheCallerAfterEveryChunkRanAndTheOthersAreLogged) {
    Log::SetEchoToStderr(false);
    for (int threads : {2, 4, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        // Cleared for each thread count, so the one error found below comes from this loop.
        Log::ClearCapture();
        JobSystem jobs(threads);
        Record record(400);
        try {
            jobs.ParallelFor(400, 10, [&](std::size_t begin, std::size_t end) {
                // Recorded before the throw, so the chunks that fail count as visited too.
                record.Add(begin, end);
                for (std::size_t i = begin; i < end; ++i) {
                    if (i == 123 || i == 377) {
                        throw std::runtime_error(std::to_string(i) + " broke");
                    }
                }
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "123 broke");  // the lowest chunk's, whoever finished first
        }
        for (std::size_t i = 0; i < 400; ++i) {
            ASSERT_EQ(record.visits[i].load(), 1) << "index " << i;
        }
        const std::vector<std::string> errors = Log::CapturedAt(LogLevel::Error);
        // Two chunks fail: 123 is rethrown and 377 goes to the log, so neither failure is lost.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("377 broke"), std::string::npos) << errors[0];
        // The job system goes on working.
        Record again(400);
        jobs.ParallelFor(400, 10,
                         [&](std::size_t begin, std::size_t end) { again.Add(begin, end); });
        // Index 399 lies in the last chunk, so reaching it shows that the workers still take work
        // after a failure.
        EXPECT_EQ(again.visits[399].load(), 1);
    }
}

TEST(JobSystem, OneThreadLetsAFailureThroughAsAPlainLoopWould) {
    JobSystem jobs(1);
    int ran = 0;
    EXPECT_THROW(jobs.ParallelFor(100, 1,
                                  [&](std::size_t begin, std::size_t end) {
                                      // A plain int is enough since the body runs on the calling
                                      // thread. It gets the whole range in one call, so ran is 100
                                      // even though that call throws.
                                      ran += static_cast<int>(end - begin);
                                      throw std::logic_error("stop");
                                  }),
                 std::logic_error);
    EXPECT_EQ(ran, 100);
}

TEST(JobSystem, ALoopInsideALoopRunsInlineOnItsThread) {
    JobSystem jobs(4);
    std::vector<std::atomic<int>> visits(40 * 50);
    jobs.ParallelFor(40, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::thread::id outer = std::this_thread::get_id();
            jobs.ParallelFor(50, 1, [&](std::size_t b, std::size_t e) {
                // The inner loop must not wait for workers, which may all be busy in the outer
                // one. It gets its 50 indices as a single range on the thread that asked.
                EXPECT_EQ(std::this_thread::get_id(), outer);
                EXPECT_EQ(b, 0u);
                EXPECT_EQ(e, 50u);
                for (std::size_t j = b; j < e; ++j) {
                    // Each pair has its own slot: i = 39 and j = 49 give 1999, the last of the
                    // 2000.
                    visits[i * 50 + j].fetch_add(1);
                }
            });
        }
    });
    for (auto& v : visits) {
        ASSERT_EQ(v.load(), 1);
    }
}

TEST(JobSystem, SharedIsSizedBySettingOrTheCores) {
    JobSystem::SetSharedThreadCount(3);
    EXPECT_EQ(JobSystem::Shared().threadCount(), 3);
    JobSystem::SetSharedThreadCount(1);
    EXPECT_EQ(JobSystem::Shared().threadCount(), 1);
    // Zero stands for the default size. It comes last, so the shared instance is left at that size
    // for other tests.
    JobSystem::SetSharedThreadCount(0);
    EXPECT_EQ(JobSystem::Shared().threadCount(), JobSystem::DefaultThreads());
    EXPECT_GE(JobSystem::HardwareThreads(), 1);
    EXPECT_GE(JobSystem::DefaultThreads(), 1);
    // The default may be lower than the hardware count, so the test sets bounds and not an exact
    // number.
    EXPECT_LE(JobSystem::DefaultThreads(), JobSystem::HardwareThreads());
}

}  // namespace
}  // namespace engine
