// Feeds arbitrary bytes to the native reader: as a document to load (and snapshot again) and as
// a pasted fragment.
// Built only by the "fuzz" preset (libFuzzer with AddressSanitizer).

#include "core/formats/OvmxMindMapReader.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Pasteboard.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

MemoryPasteboard &pasteboard()
{
    static MemoryPasteboard board;
    return board;
}

} // namespace

// The font database of the system keeps its caches until exit; that is not ours to report.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    ServiceRegistry<Pasteboard>::registerService(&pasteboard());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        MindMap map;
        map.beginLoading();
        Error error;
        const bool read = OvmxMindMapReader::readMindMap(&map, bytes, &error);
        map.loadingCompleted();
        // Whatever was read must also write: that is what the next undo snapshot does.
        if (read)
            OvmxMindMapWriter::captureUndoState(&map);
    }
    {
        MindMap map;
        map.beginLoading();
        map.loadingCompleted();
        MindMapNode *theme = map.internalAddCentralTheme(QStringLiteral("target"));
        map.setSelectedElement(theme);
        pasteboard().declareTypes({QString::fromLatin1(MindMapPasteboardType)});
        pasteboard().setData(bytes, QString::fromLatin1(MindMapPasteboardType));
        Error error;
        OvmxMindMapReader::pasteFromClipboard(&map, (size & 1) != 0, &error);
    }
    return 0;
}
