#pragma once

#include "app/inspector/EmbeddedNotePanelController.h"
#include "app/inspector/icons/IconPickerPanelDelegate.h"
#include "app/inspector/style/StyleSelectorViewController.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class InspectorPageViewController;
class MindMap;
class MindMapEditor;
class QImage;
class QStackedWidget;
class SegmentedControl;
class StyleSheet;

// What the inspector needs of its window controller, which owns the collapsible pane.
class InspectorWindowHost
{
public:
    virtual ~InspectorWindowHost() = default;
    virtual MindMapEditor *mindMapEditor() const = 0;
    virtual bool isInspectorVisible() const = 0;
    virtual void hideInspectorPanel(QObject *sender) = 0;
    virtual void showInspectorPanel() = 0;
    // The inspector segments of the window's toolbar; null without a toolbar.
    virtual SegmentedControl *inspectorTabBar() const { return nullptr; }
};

// The right-hand pane of an editor window: six pages (Outline, Note, Icon, Stylesheet, Style,
// Slides) in a stack, switched from a select-one segmented control, menu commands and shortcuts.
// It shows, hides and toggles pages, keeps the toolbar segments in step, hands read-only state
// and window set-up to the pages, and serves the icon and style-sheet pages.
class InspectorViewController : public QWidget,
                                public EmbeddedNotePanelControllerDelegate,
                                public IconPickerPanelDelegate,
                                public StyleSheetSelectorDelegate
{
    Q_OBJECT

public:
    static const QStringList &pageIdentifiers();

    // The host is not owned. Pages not built yet are empty InspectorPageViewControllers; a page
    // given here replaces the empty one of its identifier.
    explicit InspectorViewController(InspectorWindowHost *editorWindowController,
                                     QWidget *parent = nullptr);
    ~InspectorViewController() override;

    QStackedWidget *inspectorTabs() const { return m_inspectorTabs; }
    // Replaces the page of the identifier; the inspector owns it.
    void setPage(const QString &identifier, InspectorPageViewController *page);
    // The page of the identifier is made the first time it is asked for or shown: costly pages
    // stay out of the window's opening.
    void setPageMaker(const QString &identifier,
                      std::function<InspectorPageViewController *()> maker);
    InspectorPageViewController *page(const QString &identifier) const;
    // Whether a real page stands for the identifier, made already or when first needed.
    bool hasRealPage(const QString &identifier) const
    {
        return m_builtPages.contains(identifier) || m_pageMakers.contains(identifier);
    }
    // The identifier of the selected page, empty when none is.
    QString selectedIdentifier() const;
    // The tooltip of the page's segment: its title and shortcut.
    QString pageToolTip(const QString &identifier) const;

    MindMapEditor *mindMapEditor() const override;
    MindMap *getActiveMindMap() const override;
    void setupCompletedInWindow(QWidget *window);

    // A new control with one segment per page; only the toolbar's (not the palette's) acts.
    SegmentedControl *buildInspectorSegments(bool forPalette);
    void inspectorSegmentsChanged(SegmentedControl *sender);
    bool showInspectorPanelWithIdentifier(const QString &identifier);
    bool toggleInspectorPanelWithIdentifier(const QString &identifier);

    void toggleOutlinerPanel();
    void startOutlinerSearch();
    void toggleNotePanel();
    void showNotePanel();
    void toggleStyleSelectorPanel();
    void showStyleSelectorPanel();
    void toggleIconPickerPanel();
    void showIconPickerPanel();
    void toggleStyleInspectorPanel();
    void showStyleInspectorPanel();
    void toggleSlidesPanel();

    void hideInspectorPanel();
    void showInspectorPanel();
    bool isInspectorVisible() const;
    void setReadOnly(bool readOnly);
    void updateInspectorVisibility();
    void syncInspectorSegments();

    // Served to the icon page: a picked icon by name, or a picture turned into an icon.
    void iconPickerIconPicked(const QString &iconName, bool append) override;
    void addIconFromImage(const QImage &image, double customScale, bool append) override;
    // Served to the style-sheet page.
    std::shared_ptr<StyleSheet> getSelectedStyleSheet() const override;
    void applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet) override;

private:
    int indexOf(const QString &identifier) const;
    void focusPage(const QString &identifier);
    // Makes the page of the identifier if it is still to be made.
    void makePendingPage(const QString &identifier) const;

    InspectorWindowHost *m_editorWindowController;
    QStackedWidget *m_inspectorTabs = nullptr;
    // Pages made on first use change these from const accessors.
    mutable QList<InspectorPageViewController *> m_pages;
    mutable QSet<QString> m_builtPages;
    mutable QHash<QString, std::function<InspectorPageViewController *()>> m_pageMakers;
    // What the pages were told so far, for a page made later.
    QPointer<QWidget> m_setupWindow;
    bool m_readOnlyKnown = false;
    bool m_readOnly = false;
};
