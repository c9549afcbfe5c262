/*
 * Checks the outline export from two ends: the options panel that turns presets, check boxes and
 * stored defaults into a bit mask, and the generator that turns a mind map and such a mask into a
 * PDF. The PDF tests build a small map, generate the bytes, read them back as text page by page
 * and search that text without its white space. The panel test writes to the shared user defaults,
 * so it clears its two keys both before and after.
 */
#include "app/importexport/PdfOutlineGenerator.h"
#include "app/panels/OutlineOptionsViewController.h"
#include "core/model/MindMap.h"
#include "core/model/ModelFakes.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Without white space: Qt Pdf sometimes reads a short page's line one character a line.
QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The text of each page of a PDF, read back through Qt Pdf, without white space.
QStringList pageTexts(const QByteArray &pdf)
{
    // The buffer is declared before the document so that it outlives it: the document reads from
    // the device without owning it. Data that does not load leaves a page count of 0, which gives
    // an empty list.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages.append(squeezed(document.getAllText(page).text()));
    return pages;
}

// A map with the central topic Trip, its children Packing (with Shoes, Socks and a topic without
// text) and Route. The pointers are shortcuts into the tree that map holds.
struct OutlineMap
{
    OutlineMap()
    {
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Trip"));
        theme = map.centralThemes().constFirst().get();
        packing = addChild(map, theme, QStringLiteral("Packing"));
        shoes = addChild(map, packing, QStringLiteral("Shoes"));
        // Shoes and Socks both carry a checkbox, but only Shoes is set to 100, which is what
        // separates the filters 0x100 and 0x300 below.
        shoes->setShowCheckbox(true);
        shoes->setProgress(100);
        socks = addChild(map, packing, QStringLiteral("Socks"));
        socks->setShowCheckbox(true);
        empty = addChild(map, packing, QString());
        route = addChild(map, theme, QStringLiteral("Route\nnorth"));
        route->setNote(QStringLiteral("  Take the coast road.  "), 0);
        map.validateElementStates();
    }
    MindMap map;
    MindMapNode *theme = nullptr;
    MindMapNode *packing = nullptr;
    MindMapNode *shoes = nullptr;
    MindMapNode *socks = nullptr;
    MindMapNode *empty = nullptr;
    MindMapNode *route = nullptr;
};

// White space is removed before the pages are joined with a line break, so a squeezed search word
// cannot match across a page boundary.
QString outlineText(OutlineMap &fixture, quint64 options)
{
    return pageTexts(PdfOutlineGenerator::pdfOutlineDataWithMindMap(&fixture.map, false, options,
                                                                    3))
        .join(QLatin1Char('\n'));
}

// The texts in the order they appear.
QStringList inOrder(const QString &text, const QStringList &words)
{
    // Only the first position of a word counts, and a word that is not found is dropped. Comparing
    // the result with the full list thus fails for a missing word as well as for a wrong order. In
    // "TripPackingShoes" the positions are 0, 4 and 11.
    QList<std::pair<qsizetype, QString>> found;
    for (const QString &word : words) {
        const qsizetype at = text.indexOf(squeezed(word));
        if (at >= 0)
            found.append({at, word});
    }
    std::sort(found.begin(), found.end());
    QStringList order;
    for (const auto &entry : found)
        order.append(entry.second);
    return order;
}

} // namespace

TEST(OutlineOptionsTest, PresetsStoredValuesAndTheFilterDependency)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("OutlineOptions.Options1"));
    defaults.removeObjectForKey(QStringLiteral("OutlineOptions.PageFormat"));
    {
        OutlineOptionsViewController options(false);
        EXPECT_EQ(options.outlineOptions(), 0x6bu);
        EXPECT_EQ(options.pageFormat(), 3u);
        EXPECT_FALSE(options.selectionOnly());
        EXPECT_FALSE(options.checks().at(9)->isEnabled()); // open checkboxes need the filter
        const struct
        {
            int preset;
            quint64 result;
        } presets[] = {{2, 0xea}, {0, 0x6b}, {3, 0x166}, {1, 0x6b}, {4, 0x47a}};
        for (const auto &preset : presets) {
            // Starting again from 0x6b keeps a result independent of the preset before it. Preset
            // 2 turns 0x6b into 0xea, dropping bit 0x1 and adding 0x80; presets 0 and 1 end on the
            // starting value.
            options.setOutlineOptions(0x6b);
            options.outlinePresetSelected(preset.preset);
            EXPECT_EQ(options.outlineOptions(), preset.result) << preset.preset;
            EXPECT_EQ(options.outlinePresetPopup()->currentIndex(), 0);
        }
        options.setOutlineOptions(0x100);
        options.checks().at(9)->click();
        EXPECT_EQ(options.outlineOptions(), 0x300u);
        options.checks().at(8)->click(); // the checkbox filter off takes the open one along
        EXPECT_EQ(options.outlineOptions(), 0u);
        EXPECT_FALSE(options.checks().at(9)->isEnabled());
    }
    // Stored bits above the lowest eleven are dropped on reading: 0xfffff comes back as 0x7ff.
    defaults.setInteger(0xfffff, QStringLiteral("OutlineOptions.Options1"));
    defaults.setInteger(11, QStringLiteral("OutlineOptions.PageFormat"));
    OutlineOptionsViewController stored(true);
    EXPECT_EQ(stored.outlineOptions(), 0x7ffu);
    EXPECT_EQ(stored.pageFormatPopup()->currentText(), QLatin1String("JIS-B5"));
    defaults.removeObjectForKey(QStringLiteral("OutlineOptions.Options1"));
    defaults.removeObjectForKey(QStringLiteral("OutlineOptions.PageFormat"));
}

TEST(PdfOutlineTest, TopicsInOrderWithNumbersNotesAndFilters)
{
    OutlineMap fixture;
    const QString empty = localized("outline_cell_empty_topic");
    const QString all = outlineText(fixture, 0x6b);
    // Depth first, a topic's line breaks on one line, an empty topic named, the note trimmed.
    EXPECT_EQ(inOrder(all, {QStringLiteral("Trip"), QStringLiteral("Packing"),
                            QStringLiteral("Shoes"), QStringLiteral("Socks"),
                            QStringLiteral("Route north"), QStringLiteral("Take the coast road.")}),
              (QStringList {QStringLiteral("Trip"), QStringLiteral("Packing"),
                            QStringLiteral("Shoes"), QStringLiteral("Socks"),
                            QStringLiteral("Route north"),
                            QStringLiteral("Take the coast road.")}));
    EXPECT_TRUE(all.contains(squeezed(empty))) << all.toStdString();
    EXPECT_TRUE(all.contains(fixture.packing->calcAutoNumberPath() + QStringLiteral("Packing")))
        << all.toStdString();

    // Each row gives a mask, the words that must appear and those that must not. With 0x0 the note
    // and the numbers go, so "1 Packing", searched for as "1Packing", must be absent while the
    // titles stay.
    const struct
    {
        quint64 options;
        QStringList shown;
        QStringList hidden;
    } filters[] = {
        {0x100, {"Shoes", "Socks"}, {"Packing", "Route"}},
        {0x300, {"Socks"}, {"Shoes", "Packing"}}, // a done checkbox is left out
        {0x80 | 0x8, {"Route north", "Take the coast road."}, {"Packing", "Socks"}},
        {0x0, {"Trip", "Route north"}, {"Take the coast road.", "1 Packing"}},
    };
    for (const auto &filter : filters) {
        const QString text = outlineText(fixture, filter.options);
        for (const QString &word : filter.shown)
            EXPECT_TRUE(text.contains(squeezed(word))) << filter.options << " " << word.toStdString();
        for (const QString &word : filter.hidden)
            EXPECT_FALSE(text.contains(squeezed(word)))
                << filter.options << " " << word.toStdString();
    }

    // Nothing passes the filters: one empty page.
    const QStringList none = pageTexts(
        PdfOutlineGenerator::pdfOutlineDataWithMindMap(&fixture.map, false, 0x400, 3));
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.constFirst().isEmpty());
}

TEST(PdfOutlineTest, ALongNoteFlowsOverPagesAndTopicsMoveWhole)
{
    OutlineMap fixture;
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1 of the long note.").arg(i));
    fixture.route->setNote(paragraphs.join(QLatin1Char('\n')), 0);
    addChild(fixture.map, fixture.theme, QStringLiteral("Afterwards"));
    // The fixture validated the map before the long note and the extra topic were added, so this
    // is repeated before the export.
    fixture.map.validateElementStates();
    const QStringList pages = pageTexts(
        PdfOutlineGenerator::pdfOutlineDataWithMindMap(&fixture.map, false, 0x6b, 3));
    ASSERT_GE(pages.size(), 2);
    // The note's paragraphs stay in order across the break.
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Paragraph1of")));
    EXPECT_FALSE(pages.at(0).contains(QStringLiteral("Paragraph120of")));
    EXPECT_TRUE(pages.constLast().contains(QStringLiteral("Paragraph120of")));
    EXPECT_TRUE(pages.constLast().contains(QStringLiteral("Afterwards")));
    const QString joined = pages.join(QString());
    for (int i = 1; i < 120; ++i) {
        // A missing paragraph fails too: indexOf() gives -1 for it, and the position of its
        // predecessor is not less than -1. The "of" ends the number, so "Paragraph1of" is not
        // found inside "Paragraph12of".
        EXPECT_LT(joined.indexOf(QStringLiteral("Paragraph%1of").arg(i)),
                  joined.indexOf(QStringLiteral("Paragraph%1of").arg(i + 1)))
            << i;
    }
}
