/*
 * Loads a map from a file or builds an untitled one, then puts it in a window. Reading narrows the
 * input step by step: raw bytes, a detected format, the document inside an archive if there is
 * one, and finally the map model. Both ways of filling the map end in mapLoaded(), which requests
 * layout and validates element states. The window's view works on the map this object owns.
 */
#include "app/shell/MapDocument.h"

#include "app/shell/DocumentController.h"
#include "app/shell/DocumentWindow.h"
#include "app/shell/MapViewFactory.h"
#include "app/window/EditorViewController.h"
#include "core/formats/MindMapFormats.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/MindMap.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/DataUtils.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QFile>
#include <QFileInfo>

// Each member is built from the one before, so the declaration order in the class matters: the
// store needs the temporary directory's path, and the map needs the store.
MapDocument::MapDocument()
    : m_pictures(QDir::tempPath() + QStringLiteral("/orvella-document-XXXXXX"))
    , m_imageStore(std::make_shared<CustomImageStore>(m_pictures.path()))
    , m_mindMap(std::make_unique<MindMap>(m_imageStore))
{ }

MapDocument::~MapDocument()
{
    // The window's view paints the map: it goes first.
    setWindow(nullptr);
}

namespace {

Error readError(const QString &reason)
{
    return OrvellaErrorWithDetails(1, localized("error_cannot_open_document"), reason);
}

} // namespace

bool MapDocument::readFromURL(const QString &path, Error *error)
{
    QString reason;
    FileReadFailure failure;
    // Only a null array counts as a failed read; an empty, non-null one goes on to format
    // detection.
    QByteArray data = readRegularFile(path, MaximumFileSize, ReadTimeLimit, &reason, &failure);
    if (data.isNull()) {
        const QString refusal = localizedReadFailure(failure);
        setError(error, readError(refusal.isNull() ? reason : refusal));
        return false;
    }
    qint32 format = MindMap::detectMindMapFormat(data);
    // Plain outlines carry no mark of their own: their extension tells.
    if (format == ImportFormatUnknown)
        format = extensionToImportFormat(QFileInfo(path).suffix());
    // An archive is unpacked here and carries on as native XML, so the code below handles both
    // alike. Its pictures go into the store the map was constructed with.
    if (format == ImportFormatNativeZip) {
        std::unique_ptr<OvmxArchiveReader> archive = OvmxArchiveReader::createWithData(data);
        if (archive)
            data = archive->extractMindMapDocument();
        if (!archive || data.isEmpty()) {
            setError(error, readError(localized("error_damaged_document")));
            return false;
        }
        archive->importCustomImages(m_imageStore.get());
        format = ImportFormatNativeXML;
    }
    if (format != ImportFormatNativeXML && format != ImportFormatOPML
        && format != ImportFormatFreemind && format != ImportFormatPlainText) {
        setError(error, readError(localized("error_unsupported_document_type")));
        return false;
    }
    Error readFailure;
    if (!m_mindMap->readFromData(data, QString(), format, &readFailure)) {
        // The reader's own error is preferred; the general damage message fills in when it gave
        // none.
        setError(error,
                 readFailure.isNull() ? readError(localized("error_damaged_document"))
                                      : readFailure);
        return false;
    }
    // Set only after the map was read, so a failed read leaves the earlier file URL in place.
    setFileURL(QFileInfo(path).absoluteFilePath());
    mapLoaded();
    return true;
}

void MapDocument::makeUntitledMap()
{
    m_mindMap->newMindMap(createGUIDString(), true,
                          localized("mindmap_default_central_theme_text"));
    mapLoaded();
}

void MapDocument::mapLoaded()
{
    m_mindMap->requestLayout();
    m_mindMap->validateElementStates();
}

void MapDocument::makeWindowControllers()
{
    // A repeated call keeps the existing window.
    if (window())
        return;
    DocumentController *controller = documentController();
    auto *documentWindow = new DocumentWindow(this, controller ? controller->mainMenu() : nullptr);
    documentWindow->setCentralWidget(createMapView(m_mindMap.get(), documentWindow));
    QString title = displayName();
    if (title.isEmpty())
        title = localized("untitled_document_title");
    documentWindow->setWindowTitle(title);
    documentWindow->setWindowFilePath(fileURL());
    setWindow(documentWindow);
}
