/*
 * Checks how a map is filled, emptied and written out. A saved map serves as input for reads in
 * native form, and an OPML export is read back in the same way. A recording editor shows which
 * load notifications a map sends, while other checks cover what a load must leave behind: the
 * enabled flag, identity, selection and undo registration. Failed reads go through the same cycle
 * but end with an empty, disabled map.
 */
#include "core/model/ModelFakes.h"

#include "core/formats/MindMapFormats.h"
#include "core/model/DocumentInformation.h"
#include "core/model/MindMapExportOptions.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the load notifications, so other editor calls do not disturb the comparisons. The
// number in an entry does not count themes: a read logs 2, newMindMap logs 1 with or without a
// theme, and clearing logs 0.
QStringList loads(const CallLog &log)
{
    return log.filter(QStringLiteral("editor.loaded"));
}

// A saved map of a main theme with two children, the second one focused.
QByteArray savedMap()
{
    // Gives four nodes under two themes: Main with a and b, and second. The native read test
    // relies on these counts.
    MindMap map;
    map.newMindMap(QStringLiteral("file-guid"), true, QStringLiteral("Main"));
    MindMapNode *theme = map.centralThemes().constFirst().get();
    addChild(map, theme, QStringLiteral("a"));
    addChild(map, theme, QStringLiteral("b"));
    addTheme(map, QStringLiteral("second"));
    map.setSelectedElement(nullptr);
    return map.dataOfType(ImportFormatNativeXML);
}

} // namespace

TEST(MindMapLoadTest, NativeReadTellsTheEditorOnceAndFocusesTheMainTheme)
{
    const QByteArray data = savedMap();
    ASSERT_FALSE(data.isEmpty());
    CallLog log;
    RecordingNodeEditor editor(&log);
    MindMap map;
    map.setNodeEditor(&editor);
    // An empty identity lets the guid stored in the data through, so the map ends up with
    // file-guid.
    ASSERT_TRUE(map.readFromData(data, QStringLiteral(""), ImportFormatNativeXML));
    EXPECT_EQ(loads(log), QStringList {"editor.loaded 2"});
    EXPECT_TRUE(map.enabled());
    EXPECT_EQ(map.loadingState(), 0u);
    EXPECT_EQ(map.documentInformation()->guid(), QStringLiteral("file-guid"));
    ASSERT_EQ(map.nodes().size(), 4);
    ASSERT_EQ(map.centralThemes().size(), 2);
    EXPECT_EQ(map.selectedElement(), map.mainCentralTheme());
    EXPECT_EQ(map.mainCentralTheme()->textAsPlainText(), QStringLiteral("Main"));
    EXPECT_FALSE(map.needsLayout());
    // Building the nodes must not leave undo steps behind, although registration is on again once
    // the read is done.
    EXPECT_FALSE(map.undoManager()->canUndo());
    EXPECT_TRUE(map.undoManager()->isUndoRegistrationEnabled());

    // An explicit identity wins over the file's.
    MindMap other;
    ASSERT_TRUE(other.readFromData(data, QStringLiteral("explicit"), ImportFormatNativeXML));
    EXPECT_EQ(other.documentInformation()->guid(), QStringLiteral("explicit"));
}

TEST(MindMapLoadTest, FailedReadsLeaveTheMapClearedAndDisabled)
{
    CallLog log;
    RecordingNodeEditor editor(&log);
    MindMap map;
    map.setNodeEditor(&editor);
    map.newMindMap(QString(), true, QString());
    // newMindMap has already notified the editor; without clearing, its entry would mix with those
    // of the failed read.
    log.clear();

    // Zip containers are unpacked before the map sees them: no reader, no error object.
    Error error;
    EXPECT_FALSE(map.readFromData(savedMap(), QStringLiteral("x"), ImportFormatNativeZip, &error));
    EXPECT_TRUE(error.isNull());
    // Even a read that fails announces a load first, then the clearing that follows it. The editor
    // therefore ends on the empty map and not on the content from before.
    EXPECT_EQ(loads(log), (QStringList {"editor.loaded 2", "editor.loaded 0"}));
    EXPECT_FALSE(map.enabled());
    EXPECT_TRUE(map.nodes().isEmpty());
    // The identity passed in, x, is not kept after the failure.
    EXPECT_EQ(map.documentInformation()->guid(), QStringLiteral(""));

    // Damaged native data fails with the reader's error.
    log.clear();
    EXPECT_FALSE(map.readFromData("<nonsense", QString(), ImportFormatNativeXML, &error));
    EXPECT_FALSE(map.enabled());
    EXPECT_EQ(loads(log), (QStringList {"editor.loaded 2", "editor.loaded 0"}));
    // Loading switches undo registration off, so the failure path has to switch it on again;
    // otherwise later edits could not be undone.
    EXPECT_TRUE(map.undoManager()->isUndoRegistrationEnabled());
}

TEST(MindMapLoadTest, NewAndClearedMaps)
{
    CallLog log;
    RecordingNodeEditor editor(&log);
    MindMap map;
    map.setNodeEditor(&editor);
    // The second argument decides whether a central theme is created. Without one the map is empty
    // but enabled, unlike a cleared map, and its title falls back to a localized text. A null
    // identity makes the map generate its own guid.
    map.newMindMap(QString(), false, QString());
    EXPECT_TRUE(map.enabled());
    EXPECT_TRUE(map.nodes().isEmpty());
    EXPECT_EQ(map.title(), localized("mindmap_empty_map"));
    EXPECT_FALSE(map.documentInformation()->guid().isEmpty());
    EXPECT_EQ(map.documentInformation()->loadedGuid(), map.documentInformation()->guid());

    map.newMindMap(QStringLiteral("g"), true, QString());
    ASSERT_EQ(map.centralThemes().size(), 1);
    EXPECT_EQ(map.selectedElement(), map.centralThemes().constFirst().get());
    EXPECT_EQ(map.centralThemes().constFirst()->textAsPlainText(),
              localized("mindmap_default_central_theme_text"));
    EXPECT_EQ(map.centralThemes().constFirst()->location(), QPointF(400, 400));

    map.clearAndDisableDiagram();
    EXPECT_FALSE(map.enabled());
    EXPECT_TRUE(map.nodes().isEmpty());
    EXPECT_EQ(map.selectedElement(), nullptr);
    EXPECT_EQ(loads(log), (QStringList {"editor.loaded 1", "editor.loaded 1", "editor.loaded 0"}));
}

TEST(MindMapLoadTest, LoadingCompletesTheStructure)
{
    MindMap map;
    // Loading by hand follows a fixed order: beginLoading, add nodes, link them to parents,
    // nodesLoadedFromIndex, loadingCompleted. Undo registration stays off until the last call.
    map.beginLoading();
    EXPECT_EQ(map.loadingState(), 1u);
    EXPECT_FALSE(map.undoManager()->isUndoRegistrationEnabled());
    MindMapNode *theme = map.addNodeLoadingAtLocation({10, 10});
    MindMapNode *child = map.addNodeLoadingAtLocation({50, 10});
    child->linkToParent(theme);
    // This link lacks its second end, as damaged data might. Completing the load drops it, so of
    // the two links added only the one between theme and child remains.
    addCrossLink(map, theme, nullptr);
    addCrossLink(map, theme, child);
    map.nodesLoadedFromIndex(0);
    map.loadingCompleted();
    EXPECT_EQ(map.crossLinks().size(), 1);
    EXPECT_EQ(map.centralThemes().size(), 1);
    EXPECT_EQ(map.selectedElement(), theme);
    EXPECT_TRUE(map.undoManager()->isUndoRegistrationEnabled());
    // Zero means that the updates opened while loading were closed again; a leftover one would
    // hold back later notifications.
    EXPECT_EQ(map.updateCount(), 0);

    // Renumbering has to carry the parent references along: the theme gets -100, and the child's
    // parentId must follow or it would point to an id that is gone.
    map.resetIdsForExistingNodes();
    EXPECT_EQ(theme->id(), -100);
    EXPECT_EQ(child->parentId(), -100);
}

TEST(MindMapLoadTest, FormatDispatch)
{
    MindMap map;
    map.newMindMap(QStringLiteral("g"), true, QStringLiteral("T"));
    Error error;
    // Type 2 cannot be exported, so the result is a null array and the reason is found only in the
    // error object.
    EXPECT_TRUE(map.dataOfType(2, &error).isNull());
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.localizedDescription(), localized("export_failed_error"));
    EXPECT_EQ(error.localizedFailureReason(), localized("share_handler_unsupported_format_error"));

    const QByteArray native = map.exportDataOfFormat(ExportFormatNative);
    EXPECT_EQ(native, map.dataOfType(ImportFormatNativeXML));
    EXPECT_EQ(MindMap::detectMindMapFormat(native), ImportFormatNativeXML);
    EXPECT_EQ(MindMap::detectMindMapFormat(QByteArray()), ImportFormatUnknown);
    // Zip data is recognized by its first four bytes. The hex escape ends at the r because that is
    // not a hex digit; a letter from a to f there would be read as part of the escape.
    EXPECT_EQ(MindMap::detectMindMapFormat("PK\x03\x04rest"), ImportFormatNativeZip);

    // OPML always covers the whole map, also for a selection-only export.
    addChild(map, map.mainCentralTheme(), QStringLiteral("child"));
    // With the child selected, an export that honoured the selection would differ from the whole
    // map, so the comparison below can tell the two apart.
    map.setSelectedElement(map.mainCentralTheme()->childAtIndex(0));
    const QByteArray opml = map.dataOfType(ImportFormatOPML);
    EXPECT_TRUE(opml.contains("T"));
    EXPECT_EQ(map.exportDataOfFormat(ExportFormatOPML,
                                     *MindMapExportOptions::exportOptionsSelectionOnly(true)),
              opml);

    // The outline readers run through the same load cycle.
    CallLog log;
    RecordingNodeEditor editor(&log);
    MindMap imported;
    imported.setNodeEditor(&editor);
    ASSERT_TRUE(imported.readFromData(opml, QString(), ImportFormatOPML));
    EXPECT_EQ(loads(log), QStringList {"editor.loaded 2"});
    EXPECT_EQ(imported.nodes().size(), 2);
    EXPECT_EQ(imported.mainCentralTheme()->textAsPlainText(), QStringLiteral("T"));
    // The first error object was already filled by the refused export above, so a fresh one is
    // needed to show that this read sets it.
    Error error2;
    EXPECT_FALSE(imported.readFromData("no outline", QString(), ImportFormatOPML, &error2));
    EXPECT_FALSE(imported.enabled());
    EXPECT_FALSE(error2.isNull());
}
