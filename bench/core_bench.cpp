// Frame dispatch, event raise and scheduler costs of the engine core.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace {

// Measures engine core costs with Google Benchmark. Each benchmark builds its own engine, fills it
// with Ticker components outside the timed work, then times one operation in the state loop: a
// frame, an event raise, or an Invoke and CancelInvoke pair. Ticker does almost nothing, so the
// dispatch around it dominates the figures. Frames of zero length leave pending calls pending,
// while the last benchmark has to queue its calls again before each frame.
class Ticker : public engine::ComponentOf<Ticker> {
public:
    int ticks = 0;
    void OnUpdate() override { ++ticks; }
    void Tick() { ++ticks; }
};

// Per-component cost of the per-frame hook: one frame over N components on N/10 objects.
void BM_FrameDispatch(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    // Integer division: 1000 gives 100 objects of ten components. Keep the arguments multiples of
    // ten, or the items reported below exceed the components that exist.
    for (int i = 0; i < count / 10; ++i) {
        engine::Object& o = engine.CreateObject("O");
        for (int j = 0; j < 10; ++j) {
            o.AddComponent<Ticker>();
        }
    }
    engine.Frame(0.0f);  // starts everything
    for (auto _ : state) {
        engine.Frame(0.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The rate is components per second and kInvert flips it to seconds per component: 1000
    // components in 5 microseconds give 5e-9, which the console prints as 5n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_EventRaise(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    engine::Object& o = engine.CreateObject("O");
    engine::ActionEvent event;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < state.range(0); ++i) {
        Ticker& t = o.AddComponent<Ticker>();
        event += engine::Action::Of(&t, &Ticker::Tick);
    }
    for (auto _ : state) {
        event.Raise();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame of the scheduler with 10,000 pending delayed calls, none due, plus the cost of
// scheduling and cancelling one by name among them.
void BM_SchedulerPending(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    engine::Object& o = engine.CreateObject("O");
    std::vector<Ticker*> owners;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(&o.AddComponent<Ticker>());
    }
    const int pending = static_cast<int>(state.range(0));
    for (int i = 0; i < pending; ++i) {
        // As 50 divides 100, each owner uses a single name: owners 7 and 57 both use Call7. With
        // 10,000 calls, every owner holds 100 of that name. Delays start at 1000 seconds, out of
        // reach of the zero-length frames below.
        owners[i % 100]->Invoke("Call" + std::to_string(i % 50), 1000.0 + i, [] {});
    }
    for (auto _ : state) {
        engine.Frame(0.0f);
    }
    state.counters["pending"] = static_cast<double>(engine.scheduler().PendingInvokes());
}
BENCHMARK(BM_SchedulerPending)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SchedulerInvokeCancel(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    engine::Object& o = engine.CreateObject("O");
    Ticker& owner = o.AddComponent<Ticker>();
    Ticker& other = o.AddComponent<Ticker>();
    for (int i = 0; i < state.range(0); ++i) {
        other.Invoke("Busy", 1000.0 + i, [] {});
    }
    for (auto _ : state) {
        // Cancelling within the same iteration keeps the backlog constant, so later iterations
        // cost the same as the first.
        owner.Invoke("Mine", 5.0, [] {});
        owner.CancelInvoke("Mine");
    }
}
BENCHMARK(BM_SchedulerInvokeCancel)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Due calls: 10,000 calls all coming due in one frame.
void BM_SchedulerDue(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine engine;
    Ticker& owner = engine.CreateObject("O").AddComponent<Ticker>();
    for (auto _ : state) {
        // The frame uses up the queued calls, so each iteration refills them with the clock
        // stopped and only the frame is timed.
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) {
            owner.Invoke("Due", 0.0, [&owner] { ++owner.ticks; });
        }
        state.ResumeTiming();
        engine.Frame(0.01f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SchedulerDue)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
