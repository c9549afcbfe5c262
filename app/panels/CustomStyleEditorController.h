#pragma once

#include "app/kit/ActionDispatch.h"
#include "app/kit/ModalDialog.h"
#include "core/support/CommandTable.h"

#include <QList>
#include <QString>

#include <memory>

class ColorSchemeViewController;
class CustomStyleSheet;
class GeneralStyleOptionsController;
class NodeStyleFrame;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RelationStyleFrame;
class SegmentedToolbarItem;
class StyleSheet;
class TextStyleFrame;
class CustomStyleEditorController;

// A command of the style-sheet editor's own toolbar (saving the sheet).
using CustomStyleEditorCommand
    = Command<CustomStyleEditorController, QObject *, CustomStyleEditorController>;

// The modal style-sheet editor: an outline of sections and levels beside the page of the
// selected row. It edits a copy of a sheet and saves it as a custom sheet (".ovmstyle" in the
// documents folder), which every window's style-sheet page then lists. A built-in sheet is
// always saved under a new name; a custom one may be saved in place.
class CustomStyleEditorController : public ModalDialog, public ActionResponder
{
    Q_OBJECT

public:
    static constexpr int ClosedCode = -1000;
    enum Section {
        ColorPaletteSection = 0,
        GeneralSection,
        TopicsSection,
        RelationsSection,
        CrossLinksSection,
        LabelsSection,
        SectionCount
    };
    // The page shown while no level of the topic or relation lists is selected.
    static constexpr int EmptyPage = 6;

    // Runs an editor of the sheet modally; what was saved while it was open stays saved.
    static void editStyleSheet(const std::shared_ptr<StyleSheet> &sheet);

    explicit CustomStyleEditorController(QWidget *parent = nullptr);
    ~CustomStyleEditorController() override;

    const std::shared_ptr<CustomStyleSheet> &styleSheet() const { return m_styleSheet; }
    void loadFromStyleSheet(const StyleSheet *sheet);
    void commitCurrentTab();
    void commitToEditingStyleSheet();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path);
    void updateTitle();

    // Null when the name may be used, else the message that says why not.
    static QString isValidStyleName(const QString &name);
    // Asks for a name until a usable one is given; the full path, or null when cancelled.
    QString getNewFileName();
    void saveToFile(const QString &path);
    void saveStyle();
    void saveStyleAs();

    void addStyleLevel();
    void deleteStyleLevel();

    // Titles of the outline's rows.
    static QString sectionTitle(int section);
    QString levelTitle(int section, qint64 level) const;

    static const CommandTable<CustomStyleEditorCommand> &commands();
    bool respondsToAction(CommandId selector) const override;
    void performAction(CommandId selector, QObject *sender) override;
    bool validateUserInterfaceItem(const UIValidator &item, QAction *menuItem) override;

    // Asks whether to save an edited sheet; always lets the window close.
    bool windowShouldClose();
    void reject() override;

    QTreeWidget *navigationOutline() const { return m_navigationOutline; }
    QStackedWidget *tabView() const { return m_tabView; }
    QPushButton *addLevelButton() const { return m_addLevelButton; }
    QPushButton *deleteLevelButton() const { return m_deleteLevelButton; }
    SegmentedToolbarItem *saveItem() const { return m_saveItem.get(); }
    ColorSchemeViewController *colorSchemeEditor() const { return m_colorSchemeEditor; }
    GeneralStyleOptionsController *generalOptionsFrame() const { return m_generalOptionsFrame; }
    NodeStyleFrame *nodeStyleFrame() const { return m_nodeStyleFrame; }
    // The outline's row of a section, or of one of its levels (-1 for the section's own row).
    QTreeWidgetItem *rowItem(int section, qint64 level = -1) const;
    void selectRow(int section, qint64 level = -1);

private:
    void windowDidLoad();
    void windowWillClose();
    void reloadOutline();
    void outlineViewSelectionDidChange();
    qint64 numberOfLevels(int section) const;
    // The section and level of a row; level -1 for a section's own row.
    static std::pair<int, qint64> rowOf(const QTreeWidgetItem *item);

    std::shared_ptr<CustomStyleSheet> m_styleSheet;
    QList<int> m_sections;
    QString m_fileName;
    ColorSchemeViewController *m_colorSchemeEditor = nullptr;
    GeneralStyleOptionsController *m_generalOptionsFrame = nullptr;
    NodeStyleFrame *m_nodeStyleFrame = nullptr;
    RelationStyleFrame *m_parentRelationStyleFrame = nullptr;
    RelationStyleFrame *m_crossLinkStyleFrame = nullptr;
    TextStyleFrame *m_labelStyleFrame = nullptr;
    QTreeWidget *m_navigationOutline = nullptr;
    QStackedWidget *m_tabView = nullptr;
    QPushButton *m_addLevelButton = nullptr;
    QPushButton *m_deleteLevelButton = nullptr;
    std::unique_ptr<SegmentedToolbarItem> m_saveItem;
    // The level row whose style the topic or relation frame shows: committed before another
    // row is shown.
    int m_shownSection = -1;
    qint64 m_shownLevel = -1;
    // Raised while the editor rebuilds or selects outline rows itself.
    int m_changingSelection = 0;
    bool m_closing = false;
};
