// Benchmarks run with an offscreen QGuiApplication, as the programs do; those of widgets are
// built with ORVELLA_BENCH_WIDGETS and get a QApplication.

#include "core/layout/CoreServices.h"
#include "core/support/MemoryReuse.h"

#include <benchmark/benchmark.h>

#ifdef ORVELLA_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    // As the application does.
    keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    registerCoreServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
