#pragma once

#include "app/inspector/InspectorPageViewController.h"
#include "app/inspector/style/StyleSheetBrowserBase.h"

#include <QPointer>

#include <memory>

class MindMap;
class QAction;
class QMenu;
class QPushButton;
class SegmentedControl;
class StyleSheet;
class StyleSheetCollectionViewBrowser;

// What the style-sheet page asks of the inspector.
class StyleSheetSelectorDelegate
{
public:
    virtual ~StyleSheetSelectorDelegate() = default;
    virtual MindMap *getActiveMindMap() const = 0;
    virtual std::shared_ptr<StyleSheet> getSelectedStyleSheet() const = 0;
    // Sets the sheet on a writable map.
    virtual void applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet) = 0;
};

// The inspector's Stylesheet page: every style sheet as a preview tile; a click applies the sheet
// to the window's map. A tool strip edits the selected sheet, deletes a custom one and holds the
// settings menu (colour mode, classic styles); an edit mode reorders the sheets by dragging.
class StyleSelectorViewController : public InspectorPageViewController,
                                    public StyleSheetBrowserDelegate
{
    Q_OBJECT

public:
    enum ToolSegment { EditSegment = 0, DeleteSegment, SettingsSegment };

    explicit StyleSelectorViewController(StyleSheetSelectorDelegate *delegate,
                                         QWidget *parent = nullptr);
    ~StyleSelectorViewController() override;

    StyleSheetCollectionViewBrowser *styleSheetBrowser() const { return m_styleSheetBrowser; }
    SegmentedControl *toolsSegments() const { return m_toolsSegments; }
    QPushButton *editModeButton() const { return m_editModeButton; }
    QMenu *settingsMenu() const { return m_settingsMenu; }
    QAction *automaticModeItem() const { return m_automaticModeItem; }
    QAction *lightModeItem() const { return m_lightModeItem; }
    QAction *darkModeItem() const { return m_darkModeItem; }
    QAction *classicStylesItem() const { return m_classicStylesItem; }
    bool editing() const { return m_editing; }

    void setupCompletedInWindow(QWidget *window) override;
    void setHidden(bool hidden) override;

    void selectStyleSheet(const std::shared_ptr<StyleSheet> &sheet);
    std::shared_ptr<StyleSheet> selectedStyleSheet() const;
    void applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet) override;
    void updateButtonsState() override;

    void toolsSegmentClicked(int segment);
    void editStyleSheet();
    void deleteCustomStyleSheet();
    void toggleEditMode();
    void setEditing(bool editing);
    void settingsButtonClicked();
    void menuNeedsUpdate();
    void changeStyleColorMode(QAction *item);
    void toggleClassicStyle();

    // Reloads the grid keeping the selected sheet, unless the notification is a removal.
    void styleManagerChangedNotify(const QString &notificationName);
    // Rebuilds the grid after the current event, once every sheet has taken the new options.
    void styleManagerStyleOptionsChangedNotify();
    void mindMapStylesheetChanged(const void *mindMap);

private:
    void viewDidLoad();
    void windowDidUpdate();

    StyleSheetSelectorDelegate *m_delegate;
    StyleSheetCollectionViewBrowser *m_styleSheetBrowser = nullptr;
    bool m_editing = false;
    bool m_selecting = false;
    bool m_reloadScheduled = false;
    QMenu *m_settingsMenu = nullptr;
    QAction *m_automaticModeItem = nullptr;
    QAction *m_lightModeItem = nullptr;
    QAction *m_darkModeItem = nullptr;
    QAction *m_classicStylesItem = nullptr;
    QWidget *m_containerView = nullptr;
    QWidget *m_toolbar = nullptr;
    QPushButton *m_editModeButton = nullptr;
    SegmentedControl *m_toolsSegments = nullptr;
    QPointer<QWidget> m_window;
};
