#include "app/importexport/PdfConverter.h"
#include "app/importexport/PdfOutlineCheck.h"

#include "HandMadePdf.h"
#include "TestSupport.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// A PDF of the given pages made by Ghostscript from PostScript with outline marks.
QByteArray makePdf(int pages, const QByteArray &marks)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return QByteArray();
    QTemporaryDir folder;
    QFile source(folder.filePath(QStringLiteral("in.ps")));
    if (!source.open(QIODevice::WriteOnly))
        return QByteArray();
    source.write("%!PS\n/Helvetica findfont 20 scalefont setfont\n1 1 ");
    source.write(QByteArray::number(pages));
    source.write(" { 72 720 moveto 3 string cvs show showpage } for\n");
    source.write(marks);
    source.close();
    const QString output = folder.filePath(QStringLiteral("out.pdf"));
    QProcess process;
    process.start(gs,
                  {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                   QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                   QStringLiteral("-sOutputFile=") + output, source.fileName()});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    QFile result(output);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

// "text [type target]" of the topic and, indented, of its branch.
void describe(const MindMapNode *node, int depth, QStringList &lines)
{
    QString line = QString(depth * 2, QLatin1Char(' ')) + node->text();
    if (const DiagramLink *link = node->diagramLink())
        line += QStringLiteral(" [%1 %2]").arg(link->linkType()).arg(link->linkID());
    lines.append(line);
    for (const MindMapNode *child : node->children())
        describe(child, depth + 1, lines);
}

// The map written by the converter, read back from its native XML, a line per topic.
std::string importedOutline(const QByteArray &pdf, const QString &path, bool isCloud)
{
    const QByteArray data = PdfConverter::ovmxDataFromPdf(pdf, path, isCloud);
    if (data.isEmpty())
        return "(nothing)";
    MindMap map(CustomImageStore::nullImageStore());
    if (!map.readFromData(data, QString(), 1))
        return "(unreadable)";
    QStringList lines;
    for (const auto &theme : map.centralThemes())
        describe(theme.get(), 0, lines);
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(PdfConverterTest, NestedBookmarksBecomeNestedTopicsLinkedToTheirPages)
{
    const QByteArray pdf = makePdf(4,
                                   "[/Count 2 /Page 1 /Title (Chapter 1) /OUT pdfmark\n"
                                   "[/Page 2 /Title (Section 1.1) /OUT pdfmark\n"
                                   "[/Count -1 /Page 3 /Title (Section 1.2) /OUT pdfmark\n"
                                   "[/Page 3 /Title (Deep) /OUT pdfmark\n"
                                   "[/Page 4 /Title (Chapter 2) /OUT pdfmark\n"
                                   "[/Title (Web) /Action << /Subtype /URI "
                                   "/URI (https://example.com) >> /OUT pdfmark\n");
    if (pdf.isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    // Document links (type 3) for the application, web-style links (type 1) otherwise; an entry
    // without a page in the document gets no link. Document links are kept from the root of the
    // map's folder.
    EXPECT_EQ(importedOutline(pdf, QStringLiteral("The Guide.pdf"), true),
              "The Guide [3 /The Guide.pdf]\n"
              "  Chapter 1 [3 /The Guide.pdf#page=1]\n"
              "    Section 1.1 [3 /The Guide.pdf#page=2]\n"
              "    Section 1.2 [3 /The Guide.pdf#page=3]\n"
              "      Deep [3 /The Guide.pdf#page=3]\n"
              "  Chapter 2 [3 /The Guide.pdf#page=4]\n"
              "  Web");
    EXPECT_TRUE(importedOutline(pdf, QStringLiteral("docs/g.v2.pdf"), false)
                    .starts_with("g.v2 [1 docs/g.v2.pdf]\n  Chapter 1 [1 docs/g.v2.pdf#page=1]\n"));
}

TEST(PdfConverterTest, APdfWithoutOutlineGivesTheCentralTopicAloneAndNoPdfGivesNothing)
{
    const QByteArray pdf = makePdf(1, QByteArray());
    if (pdf.isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    EXPECT_EQ(importedOutline(pdf, QStringLiteral("Plain.pdf"), true), "Plain [3 /Plain.pdf]");
    for (const QByteArray &data :
         {QByteArray(), QByteArray("%PDF-1.4\n%%EOF\n"), pdf.left(pdf.size() / 3)}) {
        SCOPED_TRACE(data.size());
        EXPECT_TRUE(PdfConverter::ovmxDataFromPdf(data, QStringLiteral("x.pdf"), true).isNull());
    }
}

TEST(PdfConverterTest, AnOutlineThatLoopsIsRefused)
{
    // One page; outline item 5 is its own first child (a) or its own next sibling's sibling (b).
    const auto pdf = [](const QByteArray &item) {
        return pdfWithOutlineItem(item);
    };
    const QByteArray fine = pdf("<< /Title (A) /Parent 4 0 R /Dest [3 0 R /Fit] >>");
    EXPECT_FALSE(PdfConverter::ovmxDataFromPdf(fine, QStringLiteral("x.pdf"), true).isEmpty());
    for (const QByteArray &item :
         {QByteArray("<< /Title (A) /Parent 4 0 R /First 5 0 R /Dest [3 0 R /Fit] >>"),
          QByteArray("<< /Title (A) /Parent 4 0 R /Next 6 0 R /Dest [3 0 R /Fit] >>")}) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_TRUE(
            PdfConverter::ovmxDataFromPdf(pdf(item), QStringLiteral("x.pdf"), true).isNull());
    }
    // A damaged file whose outline loops only as Qt's library rebuilds it (found by fuzzing):
    // refused, where building the outline would overflow the stack.
    QFile damaged(fixturePath(QStringLiteral("formats/damaged-outline.pdf")));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        PdfConverter::ovmxDataFromPdf(damaged.readAll(), QStringLiteral("x.pdf"), true).isNull());
}

TEST(PdfConverterTest, AnOutlineThatGrowsWithoutEndIsRefusedWithinTheProbesMemory)
{
    // Flat outlines whose second item is the first's next sibling and the other way round, but
    // only as Qt's library reads them: once through a cross-reference table that names an
    // earlier definition, once through an object hidden in a stream of a file whose table is
    // broken. The library's outline then grows until memory runs out.
    for (const char *name :
         {"formats/runaway-outline-xref.pdf", "formats/runaway-outline-stream.pdf"}) {
        SCOPED_TRACE(name);
        QFile file(fixturePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            PdfConverter::ovmxDataFromPdf(file.readAll(), QStringLiteral("x.pdf"), true).isNull());
    }
    // No child of this process (the probe is one) ever held much more than its limit.
    rusage usage {};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(qint64(usage.ru_maxrss) * 1024, qint64(3) << 29);
}

TEST(PdfConverterTest, AnOutlineQtsLibraryBuildsWithoutEndTakesMemoryOnlyForTheFilesSize)
{
    // The most memory a child of this process (the probe is one) has held.
    const auto childPeak = [] {
        rusage usage {};
        return ::getrusage(RUSAGE_CHILDREN, &usage) == 0 ? qint64(usage.ru_maxrss) * 1024 : -1;
    };
    ASSERT_FALSE(PdfConverter::ovmxDataFromPdf(
                     pdfWithOutlineItem("<< /Title (A) /Parent 4 0 R /Dest [3 0 R /Fit] >>"),
                     QStringLiteral("x.pdf"), true)
                     .isEmpty());
    const qint64 ordinary = childPeak();
    ASSERT_GT(ordinary, 0);
    // A row of entries under A whose last names "/First" twice: the check reads the first, a
    // leaf, and finds a tree; Qt's library reads the second, A itself, and builds A's row again
    // one level deeper, without end, until its memory or its stack runs out.
    QList<QByteArray> objects {"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                               "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                               "<< /Type /Outlines /First 5 0 R /Last 5 0 R >>",
                               "<< /Title (A) /Parent 4 0 R /First 7 0 R >>",
                               "<< /Title (leaf) >>"};
    constexpr int row = 2000;
    for (int index = 0; index < row; ++index) {
        objects.append("<< /Title (a" + QByteArray::number(index) + ") /Parent 5 0 R "
                       + (index + 1 < row ? "/Next " + QByteArray::number(8 + index) + " 0 R"
                                          : QByteArray("/First 6 0 R /First 5 0 R"))
                       + " >>");
    }
    const QByteArray pdf = handMadePdf(objects);
    ASSERT_TRUE(pdfOutlineIsTree(pdf));
    EXPECT_TRUE(PdfConverter::ovmxDataFromPdf(pdf, QStringLiteral("x.pdf"), true).isNull());
    // The probe may take 64 MB and a little for each byte of the file (170 KB) beyond what it
    // holds for a small one; the library alone would take a gigabyte.
    EXPECT_LT(childPeak() - ordinary, qint64(160) << 20);
}

TEST(PdfConverterTest, WhatQtsLibraryWouldWalkWithoutEndIsRefusedBeforeItIsGivenTheFile)
{
    // An update appended to the file, with its own table naming the new definition.
    const auto withUpdate = [](QByteArray pdf, int number, const QByteArray &object) {
        const QByteArray previous
            = pdf.mid(pdf.lastIndexOf("startxref") + 9).trimmed().split('\n').constFirst();
        const qsizetype offset = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n" + object + "\nendobj\n";
        const qsizetype table = pdf.size();
        pdf += "xref\n" + QByteArray::number(number) + " 1\n"
            + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \ntrailer\n<< /Size 7 "
            + "/Root 1 0 R /Prev " + previous + " >>\nstartxref\n" + QByteArray::number(table)
            + "\n%%EOF\n";
        return pdf;
    };
    const QByteArray loop("<< /Title (A) /Parent 4 0 R /Next 6 0 R /Dest [3 0 R /Fit] >>");
    const QByteArray fine("<< /Title (A) /Parent 4 0 R /Dest [3 0 R /Fit] >>");
    const auto fixture = [](const char *name) {
        QFile file(fixturePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Each page and each named destination is looked up by a walk of its tree per entry, which
    // doubles at every level where a node is the kid of two.
    const auto shared = [](const QByteArray &catalog, const QByteArray &root) {
        return handMadePdf({catalog, root, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>",
                            "<< /Type /Outlines /First 5 0 R /Last 5 0 R /Count 1 >>",
                            "<< /Title (A) /Parent 4 0 R /Dest (a) >>", "<< /Kids [7 0 R 7 0 R] >>",
                            "<< /Kids [8 0 R 8 0 R] >>", "<< /Names [(a) [3 0 R /Fit]] >>"});
    };
    const QByteArray catalog("<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R");
    // A file whose object 6 lies in a compressed object stream.
    const auto packed = [](const QByteArray &object) {
        const QByteArray data = qCompress("6 0 " + object).mid(4);
        return handMadePdf(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>",
             "<< /Type /ObjStm /N 1 /First 4 /Filter /FlateDecode /Length "
                 + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream"});
    };
    const struct
    {
        const char *name;
        QByteArray pdf;
        bool tree;
    } cases[] = {
        {"an ordinary book", fixture("formats/book.pdf"), true},
        {"an update that mends a loop", withUpdate(pdfWithOutlineItem(loop), 5, fine), true},
        {"an update that makes a loop", withUpdate(pdfWithOutlineItem(fine), 5, loop), false},
        // The table names the earlier of two definitions, the one that loops.
        {"a table naming an earlier definition", fixture("formats/runaway-outline-xref.pdf"),
         false},
        // What looks like a definition lies inside a stream of the given length.
        {"a definition inside a stream", fixture("formats/runaway-outline-stream.pdf"), false},
        {"a shared page tree node",
         shared(catalog + " >>", "<< /Type /Pages /Kids [6 0 R 6 0 R] /Count 4 >>"), false},
        {"a shared node of named destinations",
         shared(catalog + " /Names << /Dests 6 0 R >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
         false},
        {"trees of pages and named destinations",
         shared(catalog + " /Names << /Dests 8 0 R >> >>",
                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
         true},
        // The check would hold a thousand times the file.
        {"an object stream that inflates beyond any real one", packed(QByteArray(20 << 20, ' ')),
         false},
        {"an object stream", packed("<< /Title (A) >>"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.pdf.isEmpty());
        EXPECT_EQ(pdfOutlineIsTree(c.pdf), c.tree);
    }
}

TEST(PdfConverterTest, AnOutlineDeeperThanTheLimitIsCutAtTheLimit)
{
    QByteArray marks;
    const int depth = PdfConverter::MaximumOutlineDepth + 6;
    for (int level = 0; level < depth; ++level)
        marks += "[/Count " + QByteArray(level + 1 < depth ? "1" : "0") + " /Page 1 /Title (L"
            + QByteArray::number(level) + ") /OUT pdfmark\n";
    const QByteArray pdf = makePdf(1, marks);
    if (pdf.isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    const QStringList lines
        = QString::fromStdString(importedOutline(pdf, QStringLiteral("Deep.pdf"), true))
              .split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1 + PdfConverter::MaximumOutlineDepth);
    EXPECT_TRUE(lines.last().trimmed().startsWith(
        QStringLiteral("L%1 ").arg(PdfConverter::MaximumOutlineDepth - 1)));
}

TEST(PdfConverterTest, TheOutlineIsReadInOrderUpToTheLimitsOfEntriesAndDepth)
{
    // A (A1 (A1a), A2), B; B leads to no page.
    const QByteArray pdf = handMadePdf({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Type /Outlines /First 5 0 R /Last 9 0 R /Count 2 >>",
        "<< /Title (A) /Parent 4 0 R /Next 9 0 R /First 6 0 R /Last 8 0 R /Count 2 "
        "/Dest [3 0 R /Fit] >>",
        "<< /Title (A1) /Parent 5 0 R /Next 8 0 R /First 7 0 R /Last 7 0 R /Count 1 "
        "/Dest [3 0 R /Fit] >>",
        "<< /Title (A1a) /Parent 6 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (A2) /Parent 5 0 R /Prev 6 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (B) /Parent 4 0 R /Prev 5 0 R >>",
    });
    struct Case
    {
        qsizetype items;
        int depth;
        const char *expected; // "depth title page" of each entry
        bool cut;
    };
    const Case cases[] = {
        {10, 64, "0 A 0|1 A1 0|2 A1a 0|1 A2 0|0 B -1", false},
        {3, 64, "0 A 0|1 A1 0|2 A1a 0", true},
        {10, 2, "0 A 0|1 A1 0|1 A2 0|0 B -1", false},
        {0, 64, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        PdfOutline outline;
        ASSERT_TRUE(readPdfOutline(pdf, c.items, c.depth, &outline));
        QStringList entries;
        for (const PdfOutlineItem &item : std::as_const(outline.items))
            entries.append(
                QStringLiteral("%1 %2 %3").arg(item.depth).arg(item.title).arg(item.page));
        EXPECT_EQ(entries.join(QLatin1Char('|')).toStdString(), c.expected);
        EXPECT_EQ(outline.cut, c.cut);
        EXPECT_EQ(outline.pageCount, 1);
    }
    // No PDF at all is no outline.
    PdfOutline none;
    EXPECT_FALSE(readPdfOutline("%PDF-1.4\n%%EOF\n", 10, 64, &none));
}
