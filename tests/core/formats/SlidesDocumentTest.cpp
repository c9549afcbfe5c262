/*
 * Checks that slide lists survive the trip to their XML form and back, and what the reader does
 * with damaged or unexpected input. A fixture supplies a map with five topics, because slides
 * refer to topics by GUID and GUIDs the map does not have are dropped on reading. Tests build
 * slides with addSlide, pass them through SlidesFiler as bytes or as a file, and compare the
 * result as short strings made by describe. Loading adds to the target list, so a test that wants
 * only the loaded slides uses a new MapSlides on the same map.
 */
#include "core/formats/SlidesFiler.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/slides/MapSlide.h"
#include "core/model/slides/MapSlides.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromLatin1(item));
    return result;
}

// A map whose topics carry the GUIDs "a" to "e".
class SlidesDocumentTest : public ::testing::Test
{
protected:
    SlidesDocumentTest()
    {
        MindMapNode *parent = nullptr;
        for (const char *guid : {"a", "b", "c", "d", "e"}) {
            // The first topic is added with a null parent and each later one under the topic
            // before it, so the map is a single chain from "a" down to "e".
            parent = map.addMindMapNodeAsChild(parent, {});
            parent->setGuid(QString::fromLatin1(guid));
        }
    }

    void addSlide(MapSlides &target, const QStringList &guids, const QStringList &collapsed = {},
                  const QStringList &hidden = {})
    {
        target.add()->setStateGuids(guids, collapsed, hidden);
    }

    // Each slide as "guids|collapsed|hidden".
    static QStringList describe(const MapSlides &target)
    {
        QStringList result;
        // Both separators are written even for empty lists, so "c||" is a slide that focuses "c"
        // and collapses and hides nothing, and "||" is a slide with no topics at all.
        for (const auto &slide : target.slides()) {
            result.append(slide->guids().join(QLatin1Char(',')) + QLatin1Char('|')
                          + slide->collapsed().join(QLatin1Char(',')) + QLatin1Char('|')
                          + slide->hidden().join(QLatin1Char(',')));
        }
        return result;
    }

    QStringList read(const QByteArray &data)
    {
        // A new list for each call keeps the slides of one input out of the next result, while the
        // shared map lets the GUIDs "a" to "e" be found.
        MapSlides target(&map);
        SlidesFiler::loadSlidesFromData(&target, data);
        return describe(target);
    }

    // The map must stay declared before the slides: members are initialised in this order and
    // destroyed in reverse, and the slides hold the address of the map.
    MindMap map;
    MapSlides slides {&map};
};

TEST_F(SlidesDocumentTest, WritesAFixedDocumentAndReadsItBack)
{
    addSlide(slides, list({"b", "a"}), list({"c"}), list({"d", "e"}));
    addSlide(slides, {}, list({"a"}), list({"b"})); // focuses nothing: not written
    addSlide(slides, list({"c"}));
    addSlide(slides, list({"", "d"})); // an empty GUID leaves an empty topic element

    const QByteArray data = SlidesFiler::slidesData(&slides);
    // The text is compared byte for byte, so indentation, the space before "/>" and the final
    // newline are part of the format. Empty collapsed and hidden lists write no element.
    EXPECT_EQ(data.toStdString(),
              R"(<?xml version="1.0" encoding="UTF-8"?>
<slide-shows>
    <slide-show>
        <slides>
            <slide>
                <topics>
                    <topic guid="b" />
                    <topic guid="a" />
                </topics>
                <collapsed>
                    <topic guid="c" />
                </collapsed>
                <hidden>
                    <topic guid="d" />
                    <topic guid="e" />
                </hidden>
            </slide>
            <slide>
                <topics>
                    <topic guid="c" />
                </topics>
            </slide>
            <slide>
                <topics>
                    <topic />
                    <topic guid="d" />
                </topics>
            </slide>
        </slides>
    </slide-show>
</slide-shows>
)");

    // Four slides were added but three come back: the one without focused topics was not written,
    // and the empty GUID beside "d" is dropped on reading.
    EXPECT_EQ(read(data), list({"b,a|c|d,e", "c||", "d||"}));

    MapSlides reread(&map);
    SlidesFiler::loadSlidesFromData(&reread, data);
    // Writing what was read gives the same document, less the topic without a GUID.
    QByteArray expected = data;
    // The pattern holds the full indentation and the newline, so the whole line goes and no blank
    // line stays behind. Topics with a guid attribute do not match it.
    expected.replace("                    <topic />\n", "");
    EXPECT_EQ(SlidesFiler::slidesData(&reread).toStdString(), expected.toStdString());
}

TEST_F(SlidesDocumentTest, EmptyListWritesTheFrame)
{
    EXPECT_EQ(SlidesFiler::slidesData(&slides).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<slide-shows>\n    <slide-show>\n"
              "        <slides />\n    </slide-show>\n</slide-shows>\n");
}

TEST_F(SlidesDocumentTest, ReadingIsLenient)
{
    struct Case
    {
        const char *name;
        const char *xml;
        QStringList expected;
    };
    // Input that is not well-formed yields no slides at all, even when a complete topic precedes
    // the break. Elements count only at their exact place: in the case with unknown elements, "a"
    // sits inside a group and "c" in an item, so only "b" is focused. A slide with no usable
    // focused GUID in the XML is skipped, but one whose GUIDs are merely absent from the map is
    // kept as "||".
    const Case cases[] = {
        {"empty", "", {}},
        {"not well-formed", "<slide-shows><slide-show><slides><slide>", {}},
        {"truncated", "<slide-shows><slide-show><slides><slide><topics><topic guid=\"a\"/>", {}},
        {"other root",
         "<slide-show><slides><slide><topics><topic guid=\"a\"/></topics></slide>"
         "</slides></slide-show>",
         {}},
        {"root name differs in case",
         "<Slide-Shows><slide-show><slides><slide><topics><topic guid=\"a\"/></topics></slide>"
         "</slides></slide-show></Slide-Shows>",
         {}},
        {"no slide-show", "<slide-shows><slides/></slide-shows>", {}},
        {"no slides", "<slide-shows><slide-show><slide/></slide-show></slide-shows>", {}},
        {"topic without guid and empty guid",
         "<slide-shows><slide-show><slides><slide><topics><topic/><topic guid=\"\"/>"
         "<topic guid=\"c\"/></topics><hidden><topic/></hidden></slide></slides></slide-show>"
         "</slide-shows>",
         list({"c||"})},
        {"slide without focused topics is skipped",
         "<slide-shows><slide-show><slides><slide><collapsed><topic guid=\"a\"/></collapsed>"
         "</slide><slide><topics><topic guid=\"b\"/></topics></slide></slides></slide-show>"
         "</slide-shows>",
         list({"b||"})},
        {"only the first slide-show and slides",
         "<slide-shows><slide-show><slides><slide><topics><topic guid=\"a\"/></topics></slide>"
         "</slides><slides><slide><topics><topic guid=\"b\"/></topics></slide></slides>"
         "</slide-show><slide-show><slides><slide><topics><topic guid=\"c\"/></topics></slide>"
         "</slides></slide-show></slide-shows>",
         list({"a||"})},
        {"unknown elements and attributes",
         "<?xml version=\"1.0\"?><slide-shows x=\"1\"><meta/><slide-show><title>t</title>"
         "<slides><note/><slide id=\"7\"><preview/><topics><group><topic guid=\"a\"/></group>"
         "<topic guid=\"b\" extra=\"1\"/><item guid=\"c\"/></topics><hidden><topic guid=\"e\"/>"
         "</hidden></slide></slides></slide-show></slide-shows>",
         list({"b||e"})},
        {"missing topics are validated away",
         "<slide-shows><slide-show><slides><slide><topics><topic guid=\"gone\"/>"
         "<topic guid=\"a\"/></topics><collapsed><topic guid=\"gone\"/></collapsed></slide>"
         "<slide><topics><topic guid=\"gone\"/></topics></slide></slides></slide-show>"
         "</slide-shows>",
         list({"a||", "||"})},
        {"doctype with an entity is not expanded",
         "<!DOCTYPE slide-shows [<!ENTITY x \"a\">]><slide-shows><slide-show><slides><slide>"
         "<topics><topic guid=\"&x;\"/><topic guid=\"b\"/></topics></slide></slides>"
         "</slide-show></slide-shows>",
         list({"b||"})},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(read(QByteArray(test.xml)), test.expected);
    }
}

TEST_F(SlidesDocumentTest, ReadingAppendsAndFailuresLeaveTheListAlone)
{
    addSlide(slides, list({"e"}));
    SlidesFiler::loadSlidesFromData(&slides, "<other/>");
    // The length is given because the data contains a zero byte: 13 characters for the tag and 1
    // for the zero. Without it the byte array would end before the zero.
    SlidesFiler::loadSlidesFromData(&slides, QByteArray("<slide-shows>\0", 14));
    EXPECT_EQ(describe(slides), list({"e||"}));

    SlidesFiler::loadSlidesFromData(
        &slides,
        "<slide-shows><slide-show><slides><slide><topics><topic guid=\"a\"/></topics>"
        "</slide></slides></slide-show></slide-shows>");
    // The loaded slide comes after the one already there, so loading does not clear the target.
    EXPECT_EQ(describe(slides), list({"e||", "a||"}));

    // A null target or a null source must be tolerated. The first call has no result to compare,
    // so returning normally is the whole check.
    SlidesFiler::loadSlidesFromData(nullptr, SlidesFiler::slidesData(&slides));
    EXPECT_EQ(SlidesFiler::slidesData(nullptr), SlidesFiler::slidesData(nullptr));
}

TEST_F(SlidesDocumentTest, FilesAreWrittenAndReadOnlyWhenPlain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("slides.xml"));
    addSlide(slides, list({"a", "b"}), list({"c"}));

    SlidesFiler::saveSlides(&slides, QString());
    // An empty path must not create a file under some default name in the folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    SlidesFiler::saveSlides(&slides, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), SlidesFiler::slidesData(&slides));

    MapSlides loaded(&map);
    SlidesFiler::loadSlides(&loaded, path);
    EXPECT_EQ(describe(loaded), list({"a,b|c|"}));

    // Unreadable places change nothing: no path, a missing file, a folder, a link.
    const QString link = folder.filePath(QStringLiteral("link.xml"));
    // The link points to the valid file written above, so refusing it can only be due to its being
    // a link, not to its content.
    ASSERT_TRUE(QFile::link(path, link));
    for (const QString &source :
         {QString(), folder.filePath(QStringLiteral("missing.xml")), folder.path(), link}) {
        SlidesFiler::loadSlides(&loaded, source);
    }
    // Since loading appends, a source that was read after all would raise the count above the 1
    // slide loaded before the loop.
    EXPECT_EQ(loaded.count(), 1);

    // A write into a folder that does not exist fails quietly.
    SlidesFiler::saveSlides(&slides, folder.filePath(QStringLiteral("none/slides.xml")));
    // Saving must not create the missing parent folder either.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none"))));
}

} // namespace
