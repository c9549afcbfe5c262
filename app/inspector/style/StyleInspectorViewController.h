/*
 * Declares the inspector page that edits the style of the selected element. It keeps two lists of
 * sections beside typed pointers to single ones, so callers can walk the lists or go straight to
 * one section. The section classes are only forward-declared here, so a source file that calls
 * into a section must include that section's own header.
 */
#pragma once

#include "app/inspector/InspectorPageViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class ColorStyleViewController;
class EditorWindowPaneHost;
class FontStyleViewController;
class GroupStyleViewController;
class ImageStyleViewController;
class LabelStyleViewController;
class MapStyleViewController;
class MindMapEditor;
class MindMapElement;
class RelationStyleViewController;
class SegmentedControlItem;
class ShapeStyleViewController;
class SizeStyleViewController;
class StyleInspectorSubViewController;
class ToolbarBackground;
class QVBoxLayout;

// The Style page of the inspector: a tool strip (presets, copy, paste and clearing of styles)
// over a stack of sections chosen by the type of the first selected element. The set of sections
// is rebuilt only when that type changes; on every update tick of the window the visible sections
// refresh their values.
class StyleInspectorViewController : public InspectorPageViewController
{
    Q_OBJECT

public:
    explicit StyleInspectorViewController(EditorWindowPaneHost *controller,
                                          QWidget *parent = nullptr);
    ~StyleInspectorViewController() override;

    void setupCompletedInWindow(QWidget *window) override;
    void setHidden(bool hidden) override;
    void setReadOnly(bool readOnly) override;

    void windowDidUpdate();
    void windowDidResignMain();
    void selectionChanged(MindMapElement *element);
    void showViewControllers(const QList<StyleInspectorSubViewController *> &controllers);
    bool isColorWellActive() const;

    // The reference is to the live list, so a loop over it must not run code that changes the set
    // of sections. Take a copy first if it might.
    const QList<StyleInspectorSubViewController *> &styleViewControllers() const
    {
        return m_styleViewControllers;
    }
    const QList<StyleInspectorSubViewController *> &visibleViewControllers() const
    {
        return m_visibleViewControllers;
    }
    // The item is borrowed from m_toolbarItem. The pointer is null before the item is made and
    // stays valid only while some shared_ptr holds the item.
    SegmentedControlItem *toolbarItem() const { return m_toolbarItem.get(); }
    int elementType() const { return m_elementType; }

    // This pointer and those of the other sections start as null, so callers must allow for a
    // section that has not been created.
    FontStyleViewController *fontStyleController() const { return m_fontStyleController; }
    ShapeStyleViewController *shapeStyleController() const { return m_shapeStyleController; }
    LabelStyleViewController *labelStyleController() const { return m_labelStyleController; }
    GroupStyleViewController *groupStyleController() const { return m_groupStyleController; }
    ColorStyleViewController *colorStyleController() const { return m_colorStyleController; }
    SizeStyleViewController *sizeStyleController() const { return m_sizeStyleController; }
    ImageStyleViewController *imageStyleViewController() const
    {
        return m_imageStyleViewController;
    }
    RelationStyleViewController *relationStyleController() const
    {
        return m_relationStyleController;
    }
    MapStyleViewController *mapStyleController() const { return m_mapStyleController; }

private:
    void viewDidLoad();
    void setupToolbar();
    void addSection(StyleInspectorSubViewController *section);
    void layoutToolbar();
    // Being private does not stop Qt from calling this, since the call goes through the virtual
    // function of QWidget.
    void resizeEvent(QResizeEvent *event) override;

    // This member and m_editor have no default value, unlike the pointers below, so the
    // constructor must set both before anything reads them.
    EditorWindowPaneHost *m_controller;
    MindMapEditor *m_editor;
    QList<StyleInspectorSubViewController *> m_styleViewControllers;
    QList<StyleInspectorSubViewController *> m_visibleViewControllers;
    FontStyleViewController *m_fontStyleController = nullptr;
    ShapeStyleViewController *m_shapeStyleController = nullptr;
    LabelStyleViewController *m_labelStyleController = nullptr;
    GroupStyleViewController *m_groupStyleController = nullptr;
    ColorStyleViewController *m_colorStyleController = nullptr;
    SizeStyleViewController *m_sizeStyleController = nullptr;
    ImageStyleViewController *m_imageStyleViewController = nullptr;
    RelationStyleViewController *m_relationStyleController = nullptr;
    MapStyleViewController *m_mapStyleController = nullptr;
    // Stays 0, and elementType() reports 0, until a type is stored.
    int m_elementType = 0;
    bool m_isMindMap = false;
    bool m_rtl = false;
    ToolbarBackground *m_toolbar = nullptr;
    QWidget *m_container = nullptr;
    QVBoxLayout *m_containerLayout = nullptr;
    std::shared_ptr<SegmentedControlItem> m_toolbarItem;
    // Turns null by itself when the window is destroyed, so test it before each use.
    QPointer<QWidget> m_window;
};
