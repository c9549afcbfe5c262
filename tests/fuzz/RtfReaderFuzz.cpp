// Feeds arbitrary bytes to the RTF reader, as a drop or a paste would, and reads the result the
// way a drop does.
// Built only by the "fuzz" preset (libFuzzer with AddressSanitizer).

#include "core/text/RtfReader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

// The font database of the system keeps its caches until exit; that is not ours to report.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Most inputs would stop at the missing header; start half of them as RTF.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 0 && (data[0] & 1))
        bytes.prepend("{\\rtf1 ");
    QTextDocument document;
    if (RtfReader::readRtf(bytes, document)) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                (void)it.fragment().charFormat().font();
        }
    }
    return 0;
}
