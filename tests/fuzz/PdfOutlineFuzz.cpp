// Feeds arbitrary bytes to the check the PDF-outline import runs in process, before any PDF
// reaches Qt's library in a child: its scan of objects, object streams, cross-reference tables
// and outline links. The child's own path (seconds an input) is covered by the import's tests.
// Built only by the "fuzz" preset, from the check's source alone.

#include "app/importexport/PdfOutlineCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    pdfOutlineIsTree(bytes);
    return 0;
}
