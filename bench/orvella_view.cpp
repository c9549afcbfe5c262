// Opens a map file in a window that holds nothing but the map view, so that panning, zooming,
// selecting and dragging can be tried by hand: drag to pan or move, Ctrl-drag for a lasso,
// Alt-wheel or Ctrl+= / Ctrl+- to zoom, Ctrl+0 for actual size, Ctrl+Z / Ctrl+Shift+Z to undo
// and redo. "fixture:NAME" opens a map built in code, "generated:N" one of about N topics.
// With --grab OUT.png it paints the first frame into a picture and quits instead.

#include "RenderFixtures.h"

#include "app/editor/MindMapViewer.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/render/RenderingStartup.h"
#include "core/support/DataUtils.h"
#include "core/support/MemoryReuse.h"
#include "core/support/TerminationCleanup.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The cap is 536,870,912 bytes; the first factor is already a qint64, so the whole product is
// computed in 64 bits.
constexpr qint64 MaximumInputSize = qint64(512) * 1024 * 1024;
constexpr double InputTimeLimit = 30.0;

// Returns null when no map can be made, which main turns into exit code 1. The store is shared
// with the map, so pictures taken from an archive end up where the map looks for them.
std::unique_ptr<MindMap> readMap(const QString &path,
                                 const std::shared_ptr<CustomImageStore> &store)
{
    // mid(8) drops the eight characters of the prefix, and mid(10) below does the same for the
    // longer one. Both prefixes are tested before the disk is touched, so a file whose relative
    // path starts with one has to be given as ./fixture:NAME.
    if (path.startsWith(QLatin1String("fixture:")))
        return fixtureMap(path.mid(8), store);
    if (path.startsWith(QLatin1String("generated:"))) {
        bool ok = false;
        // toInt clears ok for text that is not a number and for one too large for an int, so
        // "generated:5000" asks for 5000 topics, while "generated:5k" and "generated:0" both give
        // null.
        const int count = path.mid(10).toInt(&ok);
        if (!ok || count < 1 || count > 200000)
            return nullptr;
        return generatedMap(count);
    }
    // Only regular files, capped in size and reading time: a named pipe would wait for ever.
    QString reason;
    QByteArray data = readRegularFile(path, MaximumInputSize, InputTimeLimit, &reason);
    // Null, not merely empty, marks a failed read; an array that is empty but not null goes on to
    // the format detection.
    if (data.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return nullptr;
    }
    auto map = std::make_unique<MindMap>(store);
    // The content decides first and the suffix is only the fallback, lower-cased so that MAP.XYZ
    // and map.xyz are treated alike.
    qint32 format = MindMap::detectMindMapFormat(data);
    if (format == ImportFormatUnknown)
        format = extensionToImportFormat(QFileInfo(path).suffix().toLower());
    if (format == ImportFormatNativeZip) {
        std::unique_ptr<OvmxArchiveReader> archive = OvmxArchiveReader::createWithData(data);
        if (!archive) {
            std::fprintf(stderr, "cannot open %s: not a readable archive\n", qPrintable(path));
            return nullptr;
        }
        // From here the archive is reduced to its inner document: the pictures go into the store,
        // data is replaced by the document and format changes with it, so that readFromData below
        // parses XML and not the zip bytes.
        archive->importCustomImages(store.get());
        data = archive->extractMindMapDocument();
        format = ImportFormatNativeXML;
    }
    Error error;
    if (!map->readFromData(data, QString(), format, &error)) {
        const QString reason = error.localizedDescription();
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path),
                     reason.isEmpty() ? "not a map this program can read" : qPrintable(reason));
        return nullptr;
    }
    return map;
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does.
    keepFreedMemoryForReuse();
    TerminationCleanup::install();
    QApplication app(argc, argv);
    initRendering();
    // Taken from the application object, not argv, because QApplication has by then removed the
    // options Qt itself handles, such as -platform.
    QStringList arguments = app.arguments();
    QString grabPath;
    const qsizetype grabIndex = arguments.indexOf(QStringLiteral("--grab"));
    // Index 0 is the program's name and -1 means absent. A --grab without a path after it stays in
    // the list, so "FILE --grab" leaves three entries and ends in the usage text.
    if (grabIndex > 0 && grabIndex + 1 < arguments.size()) {
        grabPath = arguments.at(grabIndex + 1);
        arguments.remove(grabIndex, 2);
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr,
                     "usage: orvella-view FILE [--grab OUT.png]\n"
                     "       FILE is a map file, fixture:NAME or generated:N\n");
        return 2;
    }
    // Declared before the store, the map and the view: locals are destroyed in reverse order, so
    // the folder goes last, after everything that may use its pictures.
    const std::unique_ptr<QTemporaryDir> pictures
        = TerminationCleanup::temporaryFolder(QDir::tempPath() + QStringLiteral("/orvella-XXXXXX"));
    if (!pictures) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    auto store = std::make_shared<CustomImageStore>(pictures->path());
    std::unique_ptr<MindMap> map = readMap(arguments.at(1), store);
    if (!map)
        return 1;
    map->setEnabled(true);

    MindMapViewer view;
    view.setWindowTitle(QFileInfo(arguments.at(1)).fileName());
    view.resize(1280, 800);
    // The view gets a plain pointer while this function keeps ownership, so each way out below
    // detaches the map first.
    view.setMindMap(map.get());
    view.mindMapLoaded(2);

    // The view is the parent of each shortcut and the context of its connection, so both end with
    // the view and no action can run on a destroyed one.
    const auto shortcut = [&view](const QKeySequence &keys, const std::function<void()> &action) {
        QObject::connect(new QShortcut(keys, &view), &QShortcut::activated, &view, action);
    };
    shortcut(QKeySequence::ZoomIn, [&view] { view.zoomIn(); });
    // The standard zoom-in key is usually Ctrl and plus, which needs Shift on many keyboards; this
    // one works without it.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [&view] { view.zoomIn(); });
    shortcut(QKeySequence::ZoomOut, [&view] { view.zoomOut(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [&view] { view.zoomActualSize(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_9), [&view] { view.zoomContents(); });
    MindMap *shown = map.get();
    shortcut(QKeySequence::Undo, [shown] {
        if (shown->undoManager()->canUndo())
            shown->undoManager()->undo();
    });
    shortcut(QKeySequence::Redo, [shown] {
        if (shown->undoManager()->canRedo())
            shown->undoManager()->redo();
    });
    if (!grabPath.isEmpty()) {
        // grab() renders the widget without it being shown, so neither show() nor the event loop
        // is needed. The format is named, so the picture is a PNG whatever suffix the path has.
        const bool saved = view.grab().save(grabPath, "png");
        view.setMindMap(nullptr);
        if (!saved)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(grabPath));
        return saved ? 0 : 1;
    }
    view.show();
    const int result = app.exec();
    view.setMindMap(nullptr);
    return result;
}
