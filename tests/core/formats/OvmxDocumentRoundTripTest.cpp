#include "core/formats/OvmxDataCache.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/formats/SlidesFiler.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The topics, relations and groups of a written document.
QByteArray content(const QByteArray &document)
{
    const qsizetype start = document.indexOf("<topics");
    const qsizetype end = document.indexOf("</mindmap>");
    return start < 0 || end < start ? QByteArray() : document.mid(start, end - start);
}

} // namespace

// What a document does from the first save to the next open: the working copy packs the map,
// its slides and its pictures into one container, and a second working copy opened from the
// saved file gives back the same document.
TEST(OvmxDocumentRoundTrip, MapWithPicturesAndSlidesSavesAndReopensUnchanged)
{
    QTemporaryDir root;
    const QString savedPath = root.filePath(QStringLiteral("plan.ovmx"));
    const QString firstFolder = root.filePath(QStringLiteral("cache/first"));
    const QString secondFolder = root.filePath(QStringLiteral("cache/second"));

    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray xml;
    QByteArray slidesXml;
    QString hash;
    {
        OvmxDataCache cache(firstFolder);
        MindMap map(cache.imageStore());
        MindMapNode *theme = map.addMindMapNodeAsChild(nullptr, {});
        theme->setText(QStringLiteral("Plan"), 1);
        hash = cache.imageStore()->storeImagePngData(pngData(picture));
        ASSERT_FALSE(hash.isEmpty());
        theme->setEmbeddedImageName(hash);
        map.addMindMapNodeAsChild(theme, {})->setText(QStringLiteral("Step"), 1);
        map.rethinkCentralThemes();
        map.validateElementStates();
        MapSlides slides(&map);
        slides.add()->setStateGuids({theme->guid()}, {}, {});

        ASSERT_TRUE(cache.commitMindMap(&map, &slides));
        xml = OvmxMindMapWriter::writeMindMap(&map);
        slidesXml = SlidesFiler::slidesData(&slides);
        ASSERT_TRUE(writeFileAtomically(savedPath, cache.getOvmxData()));
        EXPECT_TRUE(QDir(firstFolder).exists());
    }
    EXPECT_FALSE(QDir(firstFolder).exists());

    OvmxDataCache reopened(secondFolder);
    ASSERT_TRUE(reopened.open(readFile(savedPath)));
    EXPECT_EQ(reopened.getMindMapXMLData().toStdString(), xml.toStdString());
    EXPECT_EQ(readFile(reopened.cacheSlidesFileName()).toStdString(), slidesXml.toStdString());
    EXPECT_FALSE(reopened.imageStore()->customImageWithHash(hash).isNull());

    // Opening fills in what a new map lacks (document identity, title, selection); the content
    // comes back as it was, and a second save of the opened map reads back to the same bytes.
    MindMap loaded(reopened.imageStore());
    ASSERT_TRUE(loaded.readFromData(reopened.getMindMapXMLData(), QString(), 1));
    const QByteArray opened = OvmxMindMapWriter::writeMindMap(&loaded);
    EXPECT_EQ(content(opened).toStdString(), content(xml).toStdString());
    MapSlides reopenedSlides(&loaded);
    SlidesFiler::loadSlidesFromData(&reopenedSlides, readFile(reopened.cacheSlidesFileName()));
    ASSERT_EQ(reopenedSlides.count(), 1);
    ASSERT_TRUE(reopened.commitMindMap(&loaded, &reopenedSlides));

    OvmxDataCache third(root.filePath(QStringLiteral("cache/third")));
    ASSERT_TRUE(third.open(reopened.getOvmxData()));
    MindMap again(third.imageStore());
    ASSERT_TRUE(again.readFromData(third.getMindMapXMLData(), QString(), 1));
    EXPECT_EQ(OvmxMindMapWriter::writeMindMap(&again).toStdString(), opened.toStdString());
    EXPECT_EQ(readFile(third.cacheSlidesFileName()).toStdString(), slidesXml.toStdString());
}
