// What the fuzz targets over the application's library share: an off-screen application made
// once for the run, the core services, and leak reports limited to what one input leaves.
// Built only by the "fuzz" preset (libFuzzer with AddressSanitizer).

#include "core/layout/CoreServices.h"

#include <QGuiApplication>

// The font database of the system keeps its caches until exit, and Qt Pdf its document caches
// for the process's life; that is not ours to report.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Pdf\n";
}

// The application made once for the whole run keeps its font engines to the end; leaks of a
// single input are still found between inputs, only the report at exit is left out.
extern "C" const char *__asan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    registerCoreServices();
    return 0;
}
