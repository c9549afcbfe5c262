#pragma once

#include "app/editor/MindMapChangedListener.h"
#include "app/inspector/InspectorPageViewController.h"
#include "core/model/interfaces/IconSelectorTarget.h"

#include <QPointer>

class CustomIconViewController;
class EmojiIconViewController;
class IconBrowserViewController;
class IconHistoryViewController;
class IconPickerPanelDelegate;
class IconPickerToolbarController;
class QStackedWidget;
class SegmentedControl;
class StockIconViewController;

// The Icon page of the inspector: four icon browsers (recent and map icons, stock icons, emoji,
// the user's pictures) switched by a segmented control, each below its tool strip. Picks go to
// the host while a topic of a writable map is selected.
class EmbeddedIconPickerController : public InspectorPageViewController,
                                     public IconSelectorTarget,
                                     public MindMapChangedListener
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 150;
    // Identifier of the last selected tab.
    static constexpr char SelectedTabKey[] = "iconPicker.SelectedTabIdent";
    enum Tab { HistoryTab, StockIconsTab, EmojiTab, MyIconsTab, TabCount };

    // The delegate is not owned and outlives the page.
    explicit EmbeddedIconPickerController(IconPickerPanelDelegate *delegate,
                                          QWidget *parent = nullptr);
    ~EmbeddedIconPickerController() override;

    QStackedWidget *tabs() const { return m_tabs; }
    SegmentedControl *tabSegments() const { return m_tabSegments; }
    // The identifiers of the tab items, in tab order.
    static QString tabIdentifier(int index);

    IconPickerToolbarController *historyToolbar() const { return m_historyToolbar; }
    IconPickerToolbarController *stockIconToolbar() const { return m_stockIconToolbar; }
    IconPickerToolbarController *emojisToolbar() const { return m_emojisToolbar; }
    IconHistoryViewController *historyIconPicker() const { return m_historyIconPicker; }
    StockIconViewController *stockIconPicker() const { return m_stockIconPicker; }
    EmojiIconViewController *emojiIconPicker() const { return m_emojiIconPicker; }
    CustomIconViewController *customIconPicker() const { return m_customIconPicker; }

    void tabSegmentClicked();
    void selectTab(int index);

    void setupCompletedInWindow(QWidget *window) override;
    void windowDidUpdate();
    // Whether picks are passed on; named apart from the widget's enabled state.
    bool enabled() const { return m_enabled; }
    void setPickerEnabled(bool enabled);

    void stockIconSelected(const QString &name, bool append) override;
    void customIconSelected(const QImage &image, double customScale, bool append) override;
    void clearButtonClicked();

    void setHidden(bool hidden) override;
    void mindMapChanged(MindMap *mindMap) override;
    // A click on a topic's icon names it; the page shows the same icons whatever was clicked.
    void selectIconAtIndex(qsizetype index);

private:
    void viewDidLoad();
    void createHistoryPickerInTab(QWidget *tab);
    void createStockIconsPickerInTab(QWidget *tab);
    void createEmojiPickerInTab(QWidget *tab);
    void createCustomIconPickerInTab(QWidget *tab);
    IconPickerToolbarController *createToolbarInTab(QWidget *tab);
    void insertBrowser(IconBrowserViewController *browser, IconPickerToolbarController *toolbar,
                       QWidget *tab);
    void setupTabSwitch();
    void tabViewDidSelectTabViewItem(int index);
    QList<IconBrowserViewController *> browsers() const;

    IconPickerPanelDelegate *m_delegate = nullptr;
    QStackedWidget *m_tabs = nullptr;
    SegmentedControl *m_tabSegments = nullptr;
    IconPickerToolbarController *m_historyToolbar = nullptr;
    IconPickerToolbarController *m_stockIconToolbar = nullptr;
    IconPickerToolbarController *m_emojisToolbar = nullptr;
    IconPickerToolbarController *m_customIconToolbar = nullptr;
    IconHistoryViewController *m_historyIconPicker = nullptr;
    StockIconViewController *m_stockIconPicker = nullptr;
    EmojiIconViewController *m_emojiIconPicker = nullptr;
    CustomIconViewController *m_customIconPicker = nullptr;
    QPointer<QWidget> m_window;
    bool m_enabled = false;
};
