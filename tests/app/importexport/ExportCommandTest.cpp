// The files File ▸ Export Mind Map… and Share write, each through the path the command takes,
// read back as a picture, a page or a document of the map.

#include "app/shell/MultiWindowFixture.h"

#include "app/controls/ExportDensities.h"
#include "app/importexport/ExportTask.h"
#include "app/kit/ModalPanelController.h"
#include "app/panels/MailOptionsViewController.h"
#include "app/panels/SharingService.h"
#include "app/window/FileTypeSelectorController.h"
#include "core/formats/MindMapFormats.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/interfaces/MindMapRenderingView.h"
#include "core/render/MindMapPaintSelection.h"
#include "core/render/OffscreenRenderer.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// An unreadable path and an empty file both come back as an empty array, which is why
// expectReadsBack checks for emptiness before it looks at the format.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size of a page's box as "%%BoundingBox" gives it; invalid without one.
QSizeF boundingBox(const QByteArray &eps)
{
    // Left, bottom, right and top as whole numbers. A header that defers its box with "(atend)"
    // does not match and counts as having none.
    static const QRegularExpression box(
        QStringLiteral("%%BoundingBox: ([-0-9]+) ([-0-9]+) ([-0-9]+) ([-0-9]+)"));
    // The header comments stand at the start, so 4096 bytes are enough and the drawing itself is
    // not decoded. Latin-1 maps each byte to one character, so binary content cannot upset the
    // match.
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(eps.left(4096)));
    if (!match.hasMatch())
        return {};
    // Right minus left and top minus bottom: a box of "10 20 110 70" gives 100 by 50.
    return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                  match.captured(4).toDouble() - match.captured(2).toDouble());
}

// The topics of a document a map is read back from; -1 when it does not read.
qsizetype topicsReadBack(const QByteArray &data, qint32 format)
{
    // Only topics are counted here, so the map gets the null image store instead of one with
    // pictures.
    MindMap map(CustomImageStore::nullImageStore());
    // No map has -1 topics, so a failed read can't pass as a match when the caller compares the
    // counts.
    return map.readFromData(data, QString(), format) ? map.nodes().size() : -1;
}

// Whether the file reads back as the map's picture at the scale, its page, or a document with
// all its topics. A format without a reader here fails: a new format needs one.
void expectReadsBack(const QString &path, quint32 code, MindMap *map, double scale)
{
    SCOPED_TRACE(path.toStdString());
    const QByteArray data = fileBytes(path);
    ASSERT_FALSE(data.isEmpty());
    // Pictures are measured against the image bounds of the visual area, pages against
    // originalPage, so the two expected sizes are worked out separately.
    const QSizeF area = visualAreaToImageBounds(
                            MindMapPaintSelection::mindMapPaintSelection(map, false).visualArea())
                            .size();
    const QSizeF page = OffscreenRenderer::originalPage(map, false).size();
    switch (code) {
    case ExportFormatPNG:
    case ExportFormatTIFF: {
        QImageReader reader(path);
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        // Each side is rounded on its own after scaling: an area of 301 by 200 points at 1.5
        // pixels per point must give 452 by 300 pixels.
        EXPECT_EQ(
            picture.size(),
            QSize(int(std::round(area.width() * scale)), int(std::round(area.height() * scale))));
        break;
    }
    case ExportFormatPDF: {
        QPdfDocument document;
        ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
        ASSERT_EQ(document.pageCount(), 1);
        // A page is measured in points, so the pixel scale plays no part; half a point is left for
        // rounding in the file.
        EXPECT_NEAR(document.pagePointSize(0).width(), page.width(), 0.5);
        EXPECT_NEAR(document.pagePointSize(0).height(), page.height(), 0.5);
        break;
    }
    case ExportFormatEPS: {
        ASSERT_TRUE(data.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
        const QSizeF box = boundingBox(data);
        // The box holds whole numbers, so a side may differ from the exact page by up to a point.
        // Without a box both sides are -1, which fails here.
        EXPECT_NEAR(box.width(), page.width(), 1);
        EXPECT_NEAR(box.height(), page.height(), 1);
        break;
    }
    case ExportFormatNative: {
        Error error;
        const std::shared_ptr<OV2EditorDocument> copy
            = OV2EditorDocument::createWithContentsOfURL(path, &error);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->mindMap()->nodes().size(), map->nodes().size());
        break;
    }
    case ExportFormatOPML:
        EXPECT_EQ(topicsReadBack(data, ImportFormatOPML), map->nodes().size());
        break;
    case ExportFormatFreemind:
        EXPECT_EQ(topicsReadBack(data, ImportFormatFreemind), map->nodes().size());
        break;
    case ExportFormatHTMLOutline:
    case ExportFormatText: {
        const QString text = QString::fromUtf8(data);
        // Each missing topic is reported by its text instead of stopping at the first. A topic
        // without text passes, since any string contains the empty one.
        for (const auto &topic : map->nodes())
            EXPECT_TRUE(text.contains(topic->textAsPlainText())) << topic->text().toStdString();
        break;
    }
    default:
        ADD_FAILURE() << "no reader for format " << code;
    }
}

// Starts each test from cleared export settings and a fresh copy of the trip map. The settings and
// the sharing hooks belong to the whole process, so they are put back after each test too.
class ExportCommandTest : public MultiWindowFixture
{
protected:
    void SetUp() override
    {
        MultiWindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before more is built on it.
        if (HasFatalFailure())
            return;
        clearExportDefaults();
        tripPath = copyTrip(QStringLiteral("trip"));
        ASSERT_FALSE(tripPath.isNull());
    }

    void TearDown() override
    {
        // The starter set by the Share test refers to a list local to that test, which is gone by
        // now, so it must not stay installed.
        clearExportDefaults();
        SharingService::setProgramFinderForTesting(nullptr);
        SharingService::setProgramStarterForTesting(nullptr);
        MultiWindowFixture::TearDown();
    }

    static void clearExportDefaults()
    {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        for (const QString &key : {FileTypeSelectorController::FormatDefaultsKey,
                                   FileTypeSelectorController::QualityDefaultsKey,
                                   FileTypeSelectorController::TransparentDefaultsKey,
                                   MailOptionsViewController::FormatsDefaultsKey,
                                   MailOptionsViewController::QualityDefaultsKey,
                                   MailOptionsViewController::TransparentDefaultsKey})
            defaults.removeObjectForKey(key);
    }

    QString tripPath;
};

// Processes events until no export runs or a generous limit passes.
bool exportsFinish()
{
    QElapsedTimer timer;
    timer.start();
    // Each pass handles events for at most about 20 ms and then looks at the clock again, so a
    // stuck export ends in a failed test after 20 seconds and not in a hang.
    while (!ExportTask::runningTasks().isEmpty() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ExportTask::runningTasks().isEmpty();
}

} // namespace

// The whole map's pictures are drawn on a worker into a staged file, the other formats written
// at once: each reads back at the density the panel remembers.
TEST_F(ExportCommandTest, EveryFormatOfTheExportPanelReadsBackAtTheMapsSize)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const ScopedServiceRegistration<MindMapRenderingView> renderer(&OffscreenRenderer::instance());
    MindMap *map = document->mindMap();
    // Medium-high density: pictures at one and a half pixels per point.
    constexpr int quality = exportDensities[1].tag;
    // The panel's remembered density is set before the first export, because the loop below passes
    // no density of its own.
    UserDefaults::standardUserDefaults().setInteger(quality,
                                                    FileTypeSelectorController::QualityDefaultsKey);
    const QList<const ExportFormatDescription *> formats = exportPanelFormats();
    // With no formats the loop would check nothing and the test would still pass.
    ASSERT_FALSE(formats.isEmpty());
    for (const ExportFormatDescription *format : formats) {
        const QString path
            = folder.filePath(QStringLiteral("whole.") + QString::fromLatin1(format->extension));
        SCOPED_TRACE(format->extension);
        // Cleared for each format, so that the single alert expected below belongs to this export
        // and not to an earlier one.
        alerts.requests.clear();
        // The path is all that differs from one round to the next, so its extension has to lead
        // the command to the format.
        panels.answers = {{path}};
        document->performAction(QStringLiteral("exportDocument:"), nullptr);
        // The events have to run until the worker is done; before that neither the finished file
        // nor the alert can be counted on.
        ASSERT_TRUE(exportsFinish());
        ASSERT_EQ(alerts.requests.size(), 1);
        EXPECT_EQ(alerts.requests.first().messageText, localized("export_complete_message"))
            << alerts.requests.first().informativeText.toStdString();
        // The scale is half the density's tag: one and a half pixels per point means a tag of 3.
        expectReadsBack(path, format->code, map, quality * 0.5);
    }
}

// Share writes every chosen format into a folder of its own for the program that takes them.
TEST_F(ExportCommandTest, EveryFormatOfTheShareOptionsReadsBackAtTheMapsSize)
{
    OV2EditorDocument *document = open(tripPath);
    ASSERT_TRUE(document);
    const ScopedServiceRegistration<MindMapRenderingView> renderer(&OffscreenRenderer::instance());
    MindMap *map = document->mindMap();
    QStringList started;
    // Any program asked for counts as installed, so the result does not depend on the machine.
    SharingService::setProgramFinderForTesting(
        [](const QString &name) { return QStringLiteral("/usr/bin/") + name; });
    // Nothing is launched: the arguments are kept for the checks below and success is reported at
    // once.
    SharingService::setProgramStarterForTesting(
        [&started](const QString &, const QStringList &args,
                   const std::function<void(bool)> &finished) {
            started = args;
            finished(true);
        });
    ExportFormatSet every = 0;
    for (const ExportFormatDescription *format : shareableExportFormats())
        every = includeExportFormat(every, format->code);
    // Set from inside the dialog script. It stays 0 if the script does not get that far, which the
    // check after shareDocument catches.
    double scale = 0;
    ScriptedModalDialogPresenter dialogs;
    dialogs.scripts.append([every, &scale](ModalDialog *dialog) {
        auto *options = dialog->findChild<MailOptionsViewController *>();
        ASSERT_TRUE(options);
        options->setExportFormats(every);
        // The expected scale is asked from the options after the choice, and before OK closes the
        // dialog, so it follows whatever density the third entry has.
        options->qualityPopup()->setCurrentIndex(2);
        scale = options->imageScaleFactor();
        static_cast<ModalPanelController *>(dialog)->okButtonClicked();
    });
    document->shareDocument();
    ASSERT_GT(scale, 1);
    // The arguments can hold options as well as files; those with a slash are taken as paths.
    const QStringList files = started.filter(QStringLiteral("/"));
    ASSERT_EQ(files.size(), shareableExportFormats().size());
    for (const QString &file : files) {
        quint32 code = 0;
        // The format is found again from the suffix alone, so each shareable format needs an
        // extension that leads back to its own code.
        ASSERT_TRUE(extensionToExportFormat(QFileInfo(file).suffix(), &code));
        expectReadsBack(file, code, map, scale);
    }
    // The files share one folder, so removing the folder of the first clears them all.
    QDir(QFileInfo(files.first()).absolutePath()).removeRecursively();
}
