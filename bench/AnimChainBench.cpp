// Links chains of n animation steps, each under the one before, as the
// scripts' sequential animations build them, and reports the time per step:
// it stays flat as n grows while a link costs the same at any depth.
#include <benchmark/benchmark.h>

#include "engine/core/SmartPtr.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/sprite/AnimTree.h"

namespace {

void BM_LinkSequentialChain(benchmark::State& state) {
    const auto steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ZQ2::SmartPtr<ZQ2::AnimTree> tree(new ZQ2::AnimTree());
        ZQ2::Modifier* last = tree.Get();
        for (int i = 0; i < steps; ++i)
            last = ZQ2::AnimTree::LinkNodeUnder(last, new ZQ2::ModifierDelay(16));
        benchmark::DoNotOptimize(last);
        state.PauseTiming();
        tree = nullptr;
        state.ResumeTiming();
    }
    state.SetComplexityN(steps);
    state.SetItemsProcessed(state.iterations() * steps);
}

BENCHMARK(BM_LinkSequentialChain)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity();

}  // namespace

BENCHMARK_MAIN();
