// Feeds arbitrary bytes to the PDF-outline import.
// Built only by the "fuzz" preset (libFuzzer with AddressSanitizer).

#include "app/importexport/PdfConverter.h"
#include "core/layout/CoreServices.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

// The font database of the system keeps its caches until exit; that is not ours to report.
extern "C" const char *__lsan_default_suppressions()
{
    // Qt Pdf keeps its document caches for the process's life.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PdfConverter::ovmxDataFromPdf(bytes, QStringLiteral("input.pdf"), (size & 1) != 0);
    return 0;
}
