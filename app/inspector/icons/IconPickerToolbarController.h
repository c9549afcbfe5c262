#pragma once

#include <QWidget>

class QToolButton;
class SegmentedControl;
class ToolbarBackground;
struct Notification;

// Posted with the strip as object after the user switched the icon size.
inline constexpr char IconSizeChangedNotification[] = "IconSizeChangedNotification";
// Whether icons are inserted at the large size; shared by every strip of every window.
inline constexpr char IconPickerLargeIconSizeKey[] = "IconPicker.largeIconSize";

// What the strip asks of the browser below it.
class IconPickerToolbarDelegate
{
public:
    virtual ~IconPickerToolbarDelegate() = default;
    virtual void toggleEditing() = 0;
    virtual void addIcon() = 0;
    virtual void deleteIcon() = 0;
};

// The tool strip above an icon browser: outside edit mode an edit button, the clear button and
// the small/large size switch; in edit mode a done button with add and delete.
class IconPickerToolbarController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 30;

    explicit IconPickerToolbarController(QWidget *parent = nullptr);
    ~IconPickerToolbarController() override;

    // Puts the strip at the top of the tab's view, as wide as it.
    void insertInTabView(QWidget *view);

    void setEditing(bool editing);
    void toggleEditing();
    void addIcon();
    void deleteIcon();

    void iconSizeSegmentsChanged();
    void iconSizeChangedNotification(const Notification &notification);
    void restoreLargeIconSize();
    // Read by the browsers at the moment of a pick.
    bool largeSizeIcons() const;
    // Shows the size without storing or announcing it.
    void setLargeSizeIcons(bool large);

    bool deleteEnabled() const;
    void setDeleteEnabled(bool enabled);

    void removeEditButton();
    void removeSizeSelector();
    void removeAddButton();
    void removeDeleteButton();

    // Not owned.
    IconPickerToolbarDelegate *delegate() const { return m_delegate; }
    void setDelegate(IconPickerToolbarDelegate *delegate) { m_delegate = delegate; }

    QToolButton *editButton() const { return m_editButton; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QToolButton *clearIconButton() const { return m_clearIconButton; }
    SegmentedControl *sizeSegments() const { return m_sizeSegments; }

private:
    void viewDidLoad();

    ToolbarBackground *m_selectToolbar = nullptr;
    ToolbarBackground *m_editToolbar = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_doneButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_clearIconButton = nullptr;
    SegmentedControl *m_sizeSegments = nullptr;
    IconPickerToolbarDelegate *m_delegate = nullptr;
    bool m_editing = false;
};
