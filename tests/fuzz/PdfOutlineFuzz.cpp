// Feeds arbitrary bytes to the PDF-outline import.
// Built only by the "fuzz" preset; set-up in AppFuzzSupport.cpp.

#include "app/importexport/PdfConverter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PdfConverter::ovmxDataFromPdf(bytes, QStringLiteral("input.pdf"), (size & 1) != 0);
    return 0;
}
