// Costs of the shared helpers that every save and load calls many times.

#include "platform/foundation/NumberForms.h"

#include <benchmark/benchmark.h>

static void BM_FormatFixed(benchmark::State &state)
{
    double value = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatFixed(value, 2));
        value += 1.37;
    }
}
BENCHMARK(BM_FormatFixed);

static void BM_ParseLeadingDouble(benchmark::State &state)
{
    const QString text = QStringLiteral("  1234.56xyz");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseLeadingDouble(text));
}
BENCHMARK(BM_ParseLeadingDouble);
