/*
 * Checks how links to a page of a PDF are parsed and how the preview window opens, changes page
 * and shows an outline. The tests write their PDFs into a temporary folder, using Qt where no
 * outline is needed and Ghostscript or hand-made objects where one is. Opened links go through the
 * manager, which keeps one window per file and is shared by the tests, so the test that opens
 * windows through it closes them to bring the count back to 0. The outline tests construct their
 * windows directly.
 */
#include "TestSupport.h"
#include "app/importexport/PdfPreviewManager.h"

#include "HandMadePdf.h"
#include "app/importexport/PdfPreviewWindowController.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

#include <limits>

#include <gtest/gtest.h>

namespace {

// A PDF of that many pages, written with Qt (which writes no outline).
void writePdf(const QString &path, int pages)
{
    // The painter is declared after the writer so that it is destroyed first and ends the document
    // while the writer still exists. Painting starts on a first page that is already open, so
    // three pages take two calls of newPage().
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(page));
    }
}

// A PDF with a nested outline, through Ghostscript's pdfmark.
bool writeOutlinedPdf(const QString &folder, const QString &path)
{
    const QString postscript = folder + QStringLiteral("/outline.ps");
    QFile file(postscript);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // "/Count 1" makes the entry that follows a child of "Part one", so the three entries give two
    // rows at the top level.
    file.write("%!PS\n"
               "[/Count 1 /Page 1 /Title (Part one) /OUT pdfmark\n"
               "[/Page 2 /Title (Chapter two) /OUT pdfmark\n"
               "[/Page 3 /Title (Part three) /OUT pdfmark\n"
               "/Helvetica findfont 20 scalefont setfont\n"
               "72 720 moveto (one) show showpage\n"
               "72 720 moveto (two) show showpage\n"
               "72 720 moveto (three) show showpage\n");
    file.close();
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dBATCH"),
                                    QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                                    QStringLiteral("-sDEVICE=pdfwrite"),
                                    QStringLiteral("-sOutputFile=") + path, postscript});
    // False when gs cannot be started, runs longer than 60 seconds or exits with an error. The
    // caller asserts on the result, so without Ghostscript its test fails instead of being
    // skipped.
    return gs.waitForFinished(60000) && gs.exitCode() == 0 && QFile::exists(path);
}

} // namespace

TEST(PdfPreviewTest, PageLinksAreRecognisedInEveryForm)
{
    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("Guide.PDF"));
    const QString spaced = dir.filePath(QStringLiteral("with space.pdf"));
    writePdf(guide, 3);
    writePdf(spaced, 3);
    const QString folder = dir.path();
    const struct
    {
        QString link;
        QString path; // empty: not a PDF page link
        // The number comes from the link alone and is not compared with the document: guide has 3
        // pages, yet "#page=7" gives 7. A marker without digits gives 0, and a number too large
        // for an int gives the largest int.
        int page;
    } cases[] = {
        {guide + QStringLiteral("#PAGE=2"), guide, 2}, // markers ignore letter case
        {folder + QStringLiteral("/with%20space.pdf#page=2"), spaced, 2},
        {QUrl::fromLocalFile(guide).toString() + QStringLiteral("#page=7"), guide, 7},
        {QStringLiteral("https://example.org/Guide.PDF#page=7"), QString(), 0},
        {guide + QStringLiteral("?page=3"), guide, 3},
        {guide + QStringLiteral("#page="), guide, 0},
        {guide + QStringLiteral("#page=99999999999999"), guide, std::numeric_limits<int>::max()},
        {guide + QStringLiteral("#zoom=2"), QString(), 0},
        {folder + QStringLiteral("/missing.pdf#page=1"), QString(), 0},
        {folder + QStringLiteral("/with%2space.pdf#page=1"), QString(), 0}, // broken escape
        {guide, QString(), 0},
    };
    for (const auto &c : cases) {
        const std::optional<PdfLinkParams> params
            = PdfPreviewManager::extractFilePdfLinkParams(c.link);
        EXPECT_EQ(params.has_value(), !c.path.isEmpty()) << c.link.toStdString();
        if (params && !c.path.isEmpty()) {
            EXPECT_EQ(params->path, c.path) << c.link.toStdString();
            EXPECT_EQ(params->pageNumber, c.page) << c.link.toStdString();
        }
    }
    EXPECT_FALSE(PdfPreviewManager::openPdfLink(folder + QStringLiteral("/missing.pdf#page=1")));
    EXPECT_EQ(PdfPreviewManager::instance().controllerCount(), 0);
}

TEST(PdfPreviewTest, OneWindowPerFileGoesToThePageAsked)
{
    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("guide.pdf"));
    const QString other = dir.filePath(QStringLiteral("Guide.pdf")); // another file on Linux
    writePdf(guide, 4);
    writePdf(other, 2);
    PdfPreviewManager &manager = PdfPreviewManager::instance();

    ASSERT_TRUE(PdfPreviewManager::openPdfLink(guide + QStringLiteral("#page=3")));
    PdfPreviewWindowController *window = manager.controllerForFile(guide);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->currentPageNumber(), 3);
    EXPECT_FALSE(window->outlineView()); // no outline, no sidebar
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("guide.pdf")));

    // The same file by another way of writing it: the same window, at the new page.
    ASSERT_TRUE(PdfPreviewManager::openPdfLink(QUrl::fromLocalFile(guide).toString()
                                               + QStringLiteral("#page=4")));
    EXPECT_EQ(manager.controllerForFile(guide), window);
    EXPECT_EQ(window->currentPageNumber(), 4);
    // Pages that are not there leave it where it is.
    for (const char *page : {"#page=0", "#page=", "#page=9"}) {
        // The call still succeeds, as the file has its window; only the page is ignored. guide has
        // 4 pages, so 0, the missing number (parsed as 0) and 9 all lie outside 1 to 4.
        ASSERT_TRUE(PdfPreviewManager::openPdfLink(guide + QLatin1String(page)));
        EXPECT_EQ(window->currentPageNumber(), 4) << page;
    }
    EXPECT_EQ(manager.controllerCount(), 1);

    ASSERT_TRUE(PdfPreviewManager::openPdfLink(other + QStringLiteral("#page=1")));
    EXPECT_EQ(manager.controllerCount(), 2);
    EXPECT_NE(manager.controllerForFile(other), window);

    // The count is read right after these calls without running the event loop, so close() itself
    // has to take a window out of the manager's count.
    manager.controllerForFile(other)->close();
    window->close();
    EXPECT_EQ(manager.controllerCount(), 0);
}

TEST(PdfPreviewTest, AnOutlineShowsBesideThePagesAndAnUnreadableFileStillOpens)
{
    QTemporaryDir dir;
    const QString outlined = dir.filePath(QStringLiteral("outlined.pdf"));
    ASSERT_TRUE(writeOutlinedPdf(dir.path(), outlined));
    PdfPreviewWindowController window(outlined, 2);
    ASSERT_TRUE(window.outlineView());
    EXPECT_EQ(window.outlineView()->model()->rowCount(), 2); // "Part one" holds "Chapter two"
    EXPECT_EQ(window.currentPageNumber(), 2);
    // Picking an entry goes to its page.
    window.outlineView()->setCurrentIndex(window.outlineView()->model()->index(1, 0));
    EXPECT_EQ(window.currentPageNumber(), 3);

    const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 not really");
    file.close();
    // An unreadable file still gives a window object, with a null document, -1 as the page number
    // and the error text as its title.
    PdfPreviewWindowController unreadable(broken, 1);
    EXPECT_FALSE(unreadable.document());
    EXPECT_EQ(unreadable.currentPageNumber(), -1);
    EXPECT_EQ(unreadable.windowTitle(), localized("unable_to_open_document"));
}

TEST(PdfPreviewTest, AnOutlineThatLoopsShowsThePagesWithoutTheOutline)
{
    QTemporaryDir dir;
    const QString looping = dir.filePath(QStringLiteral("looping.pdf"));
    QFile file(looping);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Outline item 5 is its own first child: Qt's outline model would recurse without end.
    file.write(pdfWithOutlineItem("<< /Title (A) /Parent 4 0 R /First 5 0 R /Dest [3 0 R /Fit] >>"));
    file.close();
    PdfPreviewWindowController window(looping, 1);
    // Only the outline is left out: the document is set and page 1 is current, unlike the
    // unreadable file above, whose document is null.
    ASSERT_TRUE(window.document());
    EXPECT_FALSE(window.outlineView());
    EXPECT_EQ(window.currentPageNumber(), 1);

    // A damaged file whose outline loops only as Qt's library rebuilds it (found by fuzzing).
    PdfPreviewWindowController damaged(fixturePath(QStringLiteral("formats/damaged-outline.pdf")), 1);
    ASSERT_TRUE(damaged.document());
    EXPECT_FALSE(damaged.outlineView());
}
