// Long sessions through the real program, in process: time per pass, heap
// growth per pass (what is live at the last key wait) and the depth of the
// C++ call stack at key waits, for sessions of growing length.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "benchmark/pass_keys.hpp"
#include "in_process/in_process.hpp"

namespace {

using namespace retinadiag;
using namespace rdtest;

class DiscardedOutput : public ByteSink {
 public:
  void write(std::string_view bytes) override { size_ += bytes.size(); }
  std::size_t size_ = 0;
};

// Keys from a script, noting the heap in use when the script runs out and
// the deepest stack seen at a key wait.
class MeasuringKeys : public ScriptedKeys {
 public:
  using ScriptedKeys::ScriptedKeys;
  std::size_t read(char* buffer, std::size_t size) override {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    lowest_ = std::min(lowest_, here);
    highest_ = std::max(highest_, here);
    std::size_t n = ScriptedKeys::read(buffer, size);
    if (n == 0 && heapAtEnd_ == 0) {
      struct mallinfo2 heap = mallinfo2();
      heapAtEnd_ = heap.uordblks + heap.hblkhd;  // large blocks are mapped apart
    }
    return n;
  }
  std::size_t heapAtEnd_ = 0;
  std::uintptr_t lowest_ = UINTPTR_MAX, highest_ = 0;
};

struct Measure {
  std::size_t heap;
  std::size_t stackSpread;
};

Measure measureSession(const std::string& keys) {
  MeasuringKeys source(keys);
  DiscardedOutput output;
  runWith(source, output);
  return {source.heapAtEnd_, source.highest_ - source.lowest_};
}

std::string repeated(const std::string& unit, std::int64_t times, const std::string& before = "") {
  std::string keys = before;
  keys.reserve(keys.size() + unit.size() * static_cast<std::size_t>(times));
  for (std::int64_t i = 0; i < times; ++i) keys += unit;
  return keys;
}

// Heap growth per unit: against a session with a single unit, so that what
// every session has (the text of the keys, the first pass) cancels out.
void report(benchmark::State& state, const std::string& unit, const std::string& before,
            const char* perName) {
  std::int64_t count = state.range(0);
  std::string keys = repeated(unit, count, before);
  std::string one = repeated(unit, 1, before);
  Measure measure{};
  for (auto _ : state) measure = measureSession(keys);
  Measure base = measureSession(one);
  double keyBytes = static_cast<double>(keys.size() - one.size());
  state.counters[std::string("heap_bytes_per_") + perName] =
      (static_cast<double>(measure.heap) - static_cast<double>(base.heap) - keyBytes) /
      static_cast<double>(std::max<std::int64_t>(1, count - 1));
  state.counters["stack_spread_bytes"] = static_cast<double>(measure.stackSpread);
  state.counters[std::string("time_per_") + perName] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_Passes(benchmark::State& state) {
  report(state, kPass, "", "pass");
}
BENCHMARK(BM_Passes)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WrongKeysAtTitle(benchmark::State& state) {
  report(state, "x", "", "key");
}
BENCHMARK(BM_WrongKeysAtTitle)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WrongKeysAtReview(benchmark::State& state) {
  report(state, "x", kToReview, "key");
}
BENCHMARK(BM_WrongKeysAtReview)->Arg(100000)->Unit(benchmark::kMillisecond);

// Ctrl-L at every wait of two passes (each key of them, Enter included):
// the bytes the redraw sends against those the screen took since it was
// cleared, the worst of all the waits and the mean.
void BM_RedrawAtEveryWait(benchmark::State& state) {
  const std::string keys = kPass + kPass;
  double worst = 0, sum = 0;
  std::size_t waits = 0, worstAt = 0;
  for (auto _ : state) {
    worst = sum = 0;
    waits = 0;
    for (std::size_t k = 0; k <= keys.size(); ++k) {
      const std::string shown = runSession(keys.substr(0, k)).untilWait;
      const std::string redrawn = runSession(keys.substr(0, k) + "\x0c").untilWait;
      const std::size_t sinceClear = shown.size() - shown.rfind("\x1b[2J");
      const double ratio =
          static_cast<double>(redrawn.size() - shown.size()) / static_cast<double>(sinceClear);
      sum += ratio;
      ++waits;
      if (ratio > worst) {
        worst = ratio;
        worstAt = k;
      }
    }
  }
  state.counters["waits"] = static_cast<double>(waits);
  state.counters["worst_redraw_ratio"] = worst;
  state.counters["worst_after_keys"] = static_cast<double>(worstAt);
  state.counters["mean_redraw_ratio"] = sum / static_cast<double>(waits);
}
BENCHMARK(BM_RedrawAtEveryWait)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
