/*
 * Exercises the translation between pasteboard types and desktop clipboard data at three levels. A
 * writer and a reader pasteboard first share one QMimeData, which shows that the bytes survive for
 * each listed type. QMimeData objects filled by hand then stand in for browsers, file managers,
 * paint programs and colour pickers, and only the reading side runs. Finally the application
 * clipboard itself is written, overwritten from outside and emptied, with the change count
 * followed along the way.
 */
#include "app/kit/ClipboardPasteboard.h"

#include "core/formats/OvmxMindMapWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

// Writes each UTF-16 code unit low byte first, with no byte order mark or terminator, so "A"
// becomes 41 00. Shifting and masking keeps the result the same on hosts of either byte order.
QByteArray utf16le(const QString &text)
{
    QByteArray data;
    for (QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

QByteArray smallPng()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// What one program writes, the next read gets back under the same type.
TEST(ClipboardPasteboardTest, EveryTypeSurvivesTheTripThroughMimeData)
{
    const QString mapType = QString::fromLatin1(MindMapPasteboardType);
    const QString sheetType = QString::fromLatin1(StyleSheetRefPasteboardType);
    // The multi-line values matter here: a URL carries its title after a newline, and file URLs
    // are separated by CRLF. The last entry is a type without a constant of its own.
    const std::pair<QString, QByteArray> cases[] = {
        {mapType, QByteArray("<orvella-mindmaps/>")},
        {sheetType, QByteArray("sheet-key")},
        {PasteboardTypeString, QString::fromUtf8("Grüße\nline").toUtf8()},
        {PasteboardTypeRTF, QByteArray("{\\rtf1 x}")},
        {PasteboardTypeHTML, QByteArray("<b>bold</b>")},
        {PasteboardTypePNG, smallPng()},
        {PasteboardTypeColor, QByteArray("#80ff0000")},
        {PasteboardTypeURL, QString::fromUtf8("https://example.org/ä\nA title").toUtf8()},
        {PasteboardTypeURLName, QByteArray("A title")},
        {PasteboardTypeFileURL, QByteArray("file:///tmp/a%20b.png\r\nhttps://example.org/")},
        {QStringLiteral("Some private type"), QByteArray("private")},
    };
    for (const auto &[type, data] : cases) {
        MimeDataPasteboard writer;
        // A fresh writer for each case keeps data of an earlier type from satisfying a later
        // check. The type is declared before its data is set.
        writer.declareTypes({type});
        writer.setData(data, type);
        // A second pasteboard over the same QMimeData stands for the reading program.
        MimeDataPasteboard reader(writer.mimeData());
        EXPECT_TRUE(reader.types().contains(type)) << type.toStdString();
        // The comparison is byte for byte, so a PNG that was decoded and encoded again on the way
        // could fail even with equal pixels.
        EXPECT_EQ(reader.dataForType(type), data) << type.toStdString();
    }
    EXPECT_EQ(mimeTypeForPasteboardType(mapType), QStringLiteral("application/x-orvella-mindmap"));
    EXPECT_EQ(mimeTypeForPasteboardType(PasteboardTypeString), QStringLiteral("text/plain"));
    // Parameters after the MIME type must not hinder the reverse mapping.
    EXPECT_EQ(pasteboardTypeForMimeType(QStringLiteral("text/plain;charset=utf-8")),
              PasteboardTypeString);
}

// Drops and pastes from browsers, file managers and paint programs use the desktop's forms.
TEST(ClipboardPasteboardTest, ReadsWhatOtherProgramsOffer)
{
    QMimeData browser;
    browser.setData(QStringLiteral("text/x-moz-url"),
                    utf16le(QStringLiteral("https://example.org/page\nThe page")));
    browser.setText(QStringLiteral("https://example.org/page"));
    MimeDataPasteboard fromBrowser(&browser);
    // The plain text holds the address alone, so getting the title as well proves that the
    // text/x-moz-url data was used.
    EXPECT_EQ(fromBrowser.stringForType(PasteboardTypeURL),
              QStringLiteral("https://example.org/page\nThe page"));
    EXPECT_EQ(fromBrowser.stringForType(PasteboardTypeURLName), QStringLiteral("The page"));
    EXPECT_TRUE(fromBrowser.types().contains(PasteboardTypeString));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one two.pdf")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    MimeDataPasteboard fromFiles(&files);
    EXPECT_EQ(fromFiles.stringForType(PasteboardTypeFileURL),
              QStringLiteral("file:///tmp/one%20two.pdf\r\nfile:///tmp/b.png"));
    // The first address doubles as the URL, as the core's paste reads it.
    EXPECT_EQ(fromFiles.stringForType(PasteboardTypeURL),
              QStringLiteral("file:///tmp/one%20two.pdf"));
    // A file list has no title, and none is made up from the file name.
    EXPECT_TRUE(fromFiles.stringForType(PasteboardTypeURLName).isEmpty());

    QMimeData paint;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // This stores a QImage, not PNG bytes, so the pasteboard has to offer the PNG type and do the
    // encoding itself.
    paint.setImageData(image);
    MimeDataPasteboard fromPaint(&paint);
    ASSERT_TRUE(fromPaint.types().contains(PasteboardTypePNG));
    EXPECT_EQ(QImage::fromData(fromPaint.dataForType(PasteboardTypePNG)).pixelColor(1, 1),
              QColor(Qt::blue));

    // Colour pickers of other toolkits send four 16-bit channels.
    QMimeData picker;
    // The channels are in host byte order: 0xFFFF becomes 255, 0x8080 becomes 128, and the last
    // one is an opaque alpha.
    const quint16 channels[4] = {0xFFFF, 0x8080, 0, 0xFFFF};
    picker.setData(PasteboardTypeColor,
                   QByteArray(reinterpret_cast<const char *>(channels), sizeof channels));
    MimeDataPasteboard fromPicker(&picker);
    EXPECT_EQ(colorFromPasteboardData(fromPicker.dataForType(PasteboardTypeColor)),
              QColor(255, 128, 0));
    QMimeData qtColor;
    qtColor.setColorData(QColor(Qt::green));
    EXPECT_EQ(
        colorFromPasteboardData(MimeDataPasteboard(&qtColor).dataForType(PasteboardTypeColor)),
        QColor(Qt::green));
    EXPECT_FALSE(colorFromPasteboardData("not a colour").isValid());
}

TEST(ClipboardPasteboardTest, TheClipboardCarriesEveryWrittenTypeAndCountsForeignChanges)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ClipboardPasteboard pasteboard(clipboard);
    const QString mapType = QString::fromLatin1(MindMapPasteboardType);

    // The clipboard is shared by the whole process, so counts are compared with this starting
    // value. Declaring two types and filling both counts as one change: from 5 to 6, not 8.
    const qint64 before = pasteboard.changeCount();
    pasteboard.declareTypes({mapType, PasteboardTypeString});
    pasteboard.setData("<map/>", mapType);
    pasteboard.setString(QStringLiteral("outline"), PasteboardTypeString);
    EXPECT_EQ(pasteboard.changeCount(), before + 1);
    EXPECT_EQ(pasteboard.types(), (QStringList {mapType, PasteboardTypeString}));
    EXPECT_EQ(pasteboard.dataForType(mapType), QByteArray("<map/>"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("outline"));

    // Another program copies: our types are gone and the count moves.
    clipboard->setText(QStringLiteral("from elsewhere"));
    EXPECT_GT(pasteboard.changeCount(), before + 1);
    EXPECT_EQ(pasteboard.types(), QStringList {PasteboardTypeString});
    EXPECT_EQ(pasteboard.stringForType(PasteboardTypeString), QStringLiteral("from elsewhere"));

    // Declaring no types also drops the text that came from elsewhere.
    pasteboard.declareTypes({});
    EXPECT_TRUE(pasteboard.types().isEmpty());

    registerClipboardPasteboard();
    EXPECT_NE(dynamic_cast<ClipboardPasteboard *>(&Pasteboard::generalPasteboard()), nullptr);
    // The registration is global, so it is reset before other tests run.
    ServiceRegistry<Pasteboard>::reset();
}
