/*
 * Packs map containers and reads them back, once through temporary files and once into a named
 * target. The first case feeds the writer XML, a slides file, a picture folder and pictures in
 * memory, hands the resulting bytes to a reader and compares entry names and contents. The second
 * makes the map document fail and checks that the target keeps its old bytes, then repeats the
 * write with a map but no slides or picture. Parts are added first and getArchiveData comes last,
 * because it finishes the archive.
 */
#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxArchiveReader.h"
#include "core/model/images/CustomImageStore.h"
#include "core/support/DataUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the path so that a fixture file can be written and named in one expression. A failed
// open is recorded as a failure, but the test goes on, since ASSERT macros need a function
// returning void.
QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

const QByteArray mindMapXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><orvella-mindmaps "
                            "doc-version=\"3\"/>");

} // namespace

TEST(OvmxArchiveWriter, ContainerRoundTripsThroughTemporaryFiles)
{
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    ASSERT_TRUE(QDir().mkpath(images));
    const QString hash = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567");
    // The explicit length counts one byte for the \x89 escape and 22 for the characters after it.
    const QByteArray png("\x89PNG fake picture bytes", 23);
    writeBytes(images + QLatin1Char('/') + hash + QStringLiteral(".png"), png);
    // Lies beside the images folder, so the name ../secret below points out of that folder.
    writeBytes(dir.filePath(QStringLiteral("secret")), "not a picture");
    const QString slides = writeBytes(dir.filePath(QStringLiteral("slides.xml")), "<slides/>");

    QByteArray data;
    QString writerFile;
    {
        auto writer = OvmxArchiveWriter::createWithTempFile();
        // The name is copied because the check that the file is gone runs after the writer has
        // been destroyed.
        writerFile = writer->fileName();
        EXPECT_TRUE(writer->usesTempFile());
        EXPECT_TRUE(writerFile.startsWith(QDir::tempPath()));
        writer->addMindMapDocumentData(mindMapXml);
        writer->addSlidesDocument(slides);
        // A missing picture and a hash that would leave the folder are skipped.
        CustomImageStore store(images);
        writer->addCustomImages(
            {hash, QStringLiteral("ffff"), QStringLiteral("../secret"), QStringLiteral("")},
            &store);
        // Pictures held in memory go in the same way; an unsafe name never does.
        writer->addCustomImageDataList(
            {{QStringLiteral("in-memory"), png + "2"}, {QStringLiteral("../escape"), png}});
        // Skipped names add up over both calls in the order they were given: three from the
        // folder, then one from memory. Even the empty name is listed, and none of the four makes
        // archiveOK false.
        EXPECT_EQ(writer->unwrittenImageHashes(),
                  (QStringList {"ffff", "../secret", "", "../escape"}));
        EXPECT_TRUE(writer->archiveOK());
        // The bytes are taken inside the block, as the temporary file goes away with the writer.
        data = writer->getArchiveData();
    }
    EXPECT_FALSE(QFileInfo::exists(writerFile));
    ASSERT_TRUE(hasPKZIPSignature(data));

    QString readerFile;
    {
        auto reader = OvmxArchiveReader::createWithData(data);
        readerFile = reader->fileName();
        EXPECT_TRUE(QFileInfo::exists(readerFile));
        EXPECT_TRUE(reader->error().isNull());
        // The entries are expected in the order they were added: map, slides, folder picture,
        // picture in memory.
        EXPECT_EQ(reader->files(),
                  (QStringList {QStringLiteral("document/mindmap.xml"),
                                QStringLiteral("document/slides.xml"),
                                QStringLiteral("images/") + hash + QStringLiteral(".png"),
                                QStringLiteral("images/in-memory.png")}));
        EXPECT_EQ(reader->extractFile(QStringLiteral("images/in-memory.png")), png + "2");
        EXPECT_EQ(reader->extractMindMapDocument(), mindMapXml);
        EXPECT_EQ(reader->extractSlidesDocument(), QByteArray("<slides/>"));

        // Importing into a second, empty folder shows that the picture came out of the archive and
        // not from the folder it was packed from.
        const QString copy = dir.filePath(QStringLiteral("copy"));
        ASSERT_TRUE(QDir().mkpath(copy));
        CustomImageStore copyStore(copy);
        reader->importCustomImages(&copyStore);
        QFile imported(copyStore.customImageFilePath(hash));
        ASSERT_TRUE(imported.open(QIODevice::ReadOnly));
        EXPECT_EQ(imported.readAll(), png);
    }
    EXPECT_FALSE(QFileInfo::exists(readerFile));
}

TEST(OvmxArchiveWriter, FailedMandatoryStepKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString target = writeBytes(dir.filePath(QStringLiteral("map.ovmx")), "previous");
    {
        OvmxArchiveWriter writer(target);
        // The map document is the mandatory part: its missing file turns archiveOK false and makes
        // the data null. Missing slides alone do not, as the second half shows.
        writer.addMindMapDocument(dir.filePath(QStringLiteral("missing.xml")));
        writer.addSlidesDocument(dir.filePath(QStringLiteral("missing-slides.xml")));
        EXPECT_FALSE(writer.archiveOK());
        EXPECT_TRUE(writer.getArchiveData().isNull());
    }
    QFile previous(target);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("previous"));
    previous.close();
    // The listing also proves that no half-written file stays next to the target after a failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("map.ovmx")});

    // Without slides and with only a picture missing, the archive is still written in place.
    const QString xml = writeBytes(dir.filePath(QStringLiteral("mindmap.xml")), mindMapXml);
    QByteArray data;
    {
        OvmxArchiveWriter writer(target);
        writer.addMindMapDocument(xml);
        writer.addSlidesDocument(dir.filePath(QStringLiteral("missing-slides.xml")));
        CustomImageStore store(dir.path());
        writer.addCustomImages({QStringLiteral("abc")}, &store);
        data = writer.getArchiveData();
        // The archive can be taken once; a second call answers null although the first one
        // succeeded.
        EXPECT_TRUE(writer.getArchiveData().isNull());
    }
    ASSERT_FALSE(data.isNull());
    EXPECT_TRUE(QFileInfo::exists(target));
    // Reads the target from disk rather than the returned bytes, so the replacement of the old
    // content is checked as well.
    OvmxArchiveReader reader(target);
    EXPECT_EQ(reader.files(), QStringList {QStringLiteral("document/mindmap.xml")});
    EXPECT_EQ(reader.extractMindMapDocument(), mindMapXml);
    EXPECT_TRUE(reader.extractSlidesDocument().isNull());
}
