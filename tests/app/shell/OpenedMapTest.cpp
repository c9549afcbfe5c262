// A map that is only opened and looked at stays as it is on disk: no step of opening it counts
// as a change of the user's, so the save in place never runs.

#include "MultiWindowFixture.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/layout/LayoutDump.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/ZipArchive.h"
#include "core/text/TextMeasureCache.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray pngOfColour(const QColor &colour)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A container as the application writes it, from the given entries.
QByteArray container(const QList<std::pair<QString, QByteArray>> &entries, const QString &folder)
{
    const QString path = folder + QStringLiteral("/container.zip");
    QFile::remove(path);
    ZipArchive zip;
    if (!zip.CreateZipFile2(path))
        return {};
    for (const auto &[name, data] : entries) {
        if (!zip.addDataToZip(data, QDateTime::currentDateTime(), name))
            return {};
    }
    if (!zip.CloseZipFile2())
        return {};
    const QByteArray bytes = fileBytes(path);
    QFile::remove(path);
    return bytes;
}

// The richest map we know in its container: labels, a group, cross-links, a floating and an
// embedded picture, checkboxes, hulls and slides, in the older form that leaves labels, groups
// and cross-links without an identity.
QByteArray richContainer(const QString &folder)
{
    const QByteArray slides = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<slide-shows><slide-show><slides>"
                              "<slide><topics><topic guid=\"theme\"/></topics></slide>"
                              "<slide><topics><topic guid=\"spring\"/><topic guid=\"summer\"/>"
                              "</topics><collapsed><topic guid=\"summer\"/></collapsed></slide>"
                              "<slide><topics><topic guid=\"autumn\"/></topics></slide>"
                              "</slides></slide-show></slide-shows>\n";
    return container({{QStringLiteral("document/mindmap.xml"),
                       fileBytes(fixturePath(QStringLiteral("native/rich-older-form.xml")))},
                      {QStringLiteral("document/slides.xml"), slides},
                      {QStringLiteral("images/5f2b0c9a7e3d4b1a8c6f0e2d4b6a8c0e1f3a5b7c.png"),
                       pngOfColour(Qt::darkGreen)}},
                     folder);
}

class OpenedMapTest : public MultiWindowFixture
{
protected:
    void SetUp() override
    {
        // The start-up messages have been seen: any alert is then about the maps.
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setBool(true, OVDocumentController::AppStyleConfirmedKey);
        defaults.setBool(true, newFeaturesKey());
        MultiWindowFixture::SetUp();
    }

    void TearDown() override
    {
        MultiWindowFixture::TearDown();
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(OVDocumentController::AppStyleConfirmedKey);
        defaults.removeObjectForKey(newFeaturesKey());
    }

    static QString newFeaturesKey()
    {
        return QStringLiteral("new-features-v") + QCoreApplication::applicationVersion();
    }

    // Shows the map, paints it and lets the saves in place come due several times over.
    void lookAt(OV2EditorDocument *document)
    {
        if (QMainWindow *window = document->window()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            window->grab();
        }
        for (int tick = 0; tick < 4; ++tick) {
            QCoreApplication::processEvents();
            clock.advance(OV2EditorDocument::AutosaveDelay);
        }
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(OpenedMapTest, OpeningAndLookingNeverChangesOrWritesTheFile)
{
    QList<std::pair<QString, QByteArray>> maps;
    for (const char *name :
         {"extensions/trip.ovmx", "extensions/TRIP-CAPS.OVMX", "extensions/trip.xml",
          "extensions/hostile.ovmx", "layout/all-modes.ovmx", "layout/mixed-modes.ovmx",
          "native/older-generator.xml", "native/writer-every-element.xml",
          "native/rich-older-form.xml", "formats/extractor-sample.xml"})
        maps.append({QLatin1String(name), fileBytes(fixturePath(QLatin1String(name)))});
    maps.append({QStringLiteral("rich container"), richContainer(folder.path())});

    int index = 0;
    for (const auto &[name, bytes] : maps) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        // Opened under the native name, as a double click on the file would.
        const QString path = folder.filePath(QStringLiteral("map-%1.ovmx").arg(++index));
        ASSERT_TRUE(writeBytes(path, bytes));
        const QDateTime written = QFileInfo(path).lastModified();
        OV2EditorDocument *document = open(path);
        ASSERT_TRUE(document);
        ASSERT_GT(document->mindMap()->nodes().size(), 0);
        if (name == QLatin1String("rich container")) {
            EXPECT_EQ(document->slides()->count(), 3);
            EXPECT_FALSE(document->currentStorage()->imageStore()->imageHashes().isEmpty());
        }
        lookAt(document);
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(document->isAutosaveScheduled());
        EXPECT_FALSE(document->window()->isWindowModified());
        EXPECT_EQ(fileBytes(path), bytes);
        EXPECT_EQ(QFileInfo(path).lastModified(), written);
        // Closing a map nobody changed writes nothing either.
        document->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(fileBytes(path), bytes);
    }
    for (const AlertRequest &request : alerts.requests)
        ADD_FAILURE() << request.messageText.toStdString();
}

TEST_F(OpenedMapTest, TheFirstRealEditIsSavedWithTheIdentitiesOpeningGaveTheElements)
{
    const QString path = folder.filePath(QStringLiteral("rich.ovmx"));
    const QByteArray original = richContainer(folder.path());
    ASSERT_TRUE(writeBytes(path, original));
    OV2EditorDocument *document = open(path);
    ASSERT_TRUE(document);
    lookAt(document);
    ASSERT_FALSE(document->isDocumentEdited());

    MindMap *map = document->mindMap();
    map->setSelectedElement(map->mainCentralTheme());
    document->performAction(QStringLiteral("fullCollapse:"), nullptr);
    ASSERT_TRUE(document->isDocumentEdited());
    lookAt(document);
    EXPECT_FALSE(document->isDocumentEdited());
    const QByteArray saved = fileBytes(path);
    EXPECT_NE(saved, original);

    // The saved map opens unchanged too, with its pictures and slides.
    document->close();
    QCoreApplication::processEvents();
    OV2EditorDocument *again = open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->slides()->count(), 3);
    EXPECT_FALSE(again->currentStorage()->imageStore()->imageHashes().isEmpty());
    lookAt(again);
    EXPECT_FALSE(again->isDocumentEdited());
    EXPECT_EQ(fileBytes(path), saved);
}

// Once a map just opened has painted, its first snapshot is written ahead while the window is
// idle: the snapshot of the user's first command then writes no topic again, as a later one would.
TEST_F(OpenedMapTest, AnOpenedMapTakesItsFirstSnapshotBeforeTheFirstCommand)
{
    const QString path = folder.filePath(QStringLiteral("modes.ovmx"));
    ASSERT_TRUE(writeBytes(path, fileBytes(fixturePath(QStringLiteral("layout/all-modes.ovmx")))));
    OV2EditorDocument *document = open(path);
    ASSERT_TRUE(document);
    lookAt(document);
    MindMap *map = document->mindMap();
    ASSERT_GT(map->nodes().size(), 1);
    qsizetype written = -1;
    const QByteArray snapshot = OvmxMindMapWriter::captureUndoState(map, &written).bytes();
    EXPECT_EQ(written, 0);
    EXPECT_EQ(snapshot, OvmxMindMapWriter::writeMindMap(map));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(OpenedMapTest, ANamedPipeNamedLikeAMapIsRefusedAtOnce)
{
    const QString fifo = folder.filePath(QStringLiteral("pipe.ovmx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    bool called = false;
    controller->openDocumentWithContentsOfURL(fifo, true,
                                              [&](Document *document, bool, const Error &error) {
                                                  called = true;
                                                  EXPECT_FALSE(document);
                                                  EXPECT_FALSE(error.isNull());
                                              });
    EXPECT_TRUE(called);
    EXPECT_TRUE(controller->documents().isEmpty());
    // Reading the file itself refuses it too, as reverting to it would.
    Error error;
    EXPECT_FALSE(OV2EditorDocument::createWithContentsOfURL(fifo, &error));
    EXPECT_FALSE(error.isNull());
}

// A map big enough for its texts to be measured together on the helper threads comes out of an
// opening in its window laid out as the same file read and validated on its own.
TEST_F(OpenedMapTest, AnOpenedBigMapIsLaidOutAsTheSameMapReadDirectly)
{
    MindMap source;
    source.beginLoading();
    QList<MindMapNode *> topics;
    for (int i = 0; i < 2000; ++i) {
        MindMapNode *node = source.addNodeLoadingAtLocation(QPointF(i % 7 * 150.0, i * 20.0));
        // Texts of several lengths and lines, so that sizes differ.
        node->setText(QStringLiteral("Topic %1").arg(i) + QString(i % 5, QLatin1Char('x'))
                          + (i % 11 == 0 ? QStringLiteral("\nsecond line") : QString()),
                      1);
        if (i > 0)
            node->setParent(topics.at((i - 1) / 6));
        topics.append(node);
    }
    source.nodesLoadedFromIndex(0);
    source.loadingCompleted();
    const QByteArray xml = OvmxMindMapWriter::writeMindMap(&source);
    ASSERT_FALSE(xml.isEmpty());

    // Each load measures its texts itself.
    TextMeasureCache::shared().clear();
    const QString path = folder.filePath(QStringLiteral("big.ovmx"));
    ASSERT_TRUE(writeBytes(
        path, container({{QStringLiteral("document/mindmap.xml"), xml}}, folder.path())));
    OV2EditorDocument *document = open(path);
    ASSERT_TRUE(document);
    lookAt(document);
    ASSERT_EQ(document->mindMap()->nodes().size(), 2000);

    TextMeasureCache::shared().clear();
    MindMap direct;
    ASSERT_TRUE(direct.readFromData(xml, QString(), 1, nullptr));
    direct.validateElementStates();
    EXPECT_EQ(layoutDump(document->mindMap()).toStdString(), layoutDump(&direct).toStdString());
}
