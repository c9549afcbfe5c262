#pragma once

#include <QMenu>
#include <QVariant>

#include <functional>

class MindMap;

// Answers the map of the document a menu serves (null without one). The document is not kept
// alive by the menu.
using StylingMenuMapSource = std::function<MindMap *()>;

// A menu of style values that sends the chosen value as a styling command ("changeLineStyle:")
// with the value (an int tag, or a float width) in place of a sender. The application's action
// dispatch connects actionSent to the first responder. Made with create() so that the items are
// built after construction.
class ElementStylingMenu : public QMenu
{
    Q_OBJECT

public:
    QString action() const { return m_action; }

    virtual void defineItems();
    virtual void setupMenuItems();
    // Items without a command of their own send the menu's command with their tag.
    void hookActionToItems();
    void menuItemClicked(QAction *item);

Q_SIGNALS:
    void actionSent(const QString &action, const QVariant &value);

protected:
    explicit ElementStylingMenu(const QString &action, QWidget *parent = nullptr);
    // Before the menu opens.
    virtual void menuNeedsUpdate();
    // Marks an item as sending the menu's command with the value.
    static void hookItem(QAction *item, const QVariant &value);

    template<class Menu, class... Arguments> static Menu *build(Arguments &&...arguments)
    {
        auto *menu = new Menu(std::forward<Arguments>(arguments)...);
        menu->setupMenuItems();
        return menu;
    }

private:
    QString m_action;
};

// Border widths of topics (type 0), groups (1) or relation lines (2), following the selection.
class StrokeWidthMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static StrokeWidthMenu *create(StylingMenuMapSource document, QWidget *parent = nullptr);

    quint64 strokeWidthType() const { return m_strokeWidthType; }
    void setupMenuItems() override;
    static QList<float> strokeWidths(quint64 type);

protected:
    StrokeWidthMenu(StylingMenuMapSource document, QWidget *parent);
    void menuNeedsUpdate() override;

private:
    friend class ElementStylingMenu;
    void loadWidths(quint64 type);

    StylingMenuMapSource m_document;
    quint64 m_strokeWidthType = 0;
};

// Relation line styles while a relation is selected, else the border dash styles.
class LineStyleMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static LineStyleMenu *create(StylingMenuMapSource document, QWidget *parent = nullptr);

    bool isRelation() const { return m_isRelation; }
    void defineItems() override;

protected:
    LineStyleMenu(StylingMenuMapSource document, QWidget *parent);
    void menuNeedsUpdate() override;

private:
    friend class ElementStylingMenu;
    StylingMenuMapSource m_document;
    bool m_isRelation = false;
};

// Group border styles while a group is selected, else topic border shapes.
class BorderStyleMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static BorderStyleMenu *create(StylingMenuMapSource document, QWidget *parent = nullptr);

    bool isNodeBorder() const { return m_isNodeBorder; }
    void defineItems() override;

protected:
    BorderStyleMenu(StylingMenuMapSource document, QWidget *parent);
    void menuNeedsUpdate() override;

private:
    friend class ElementStylingMenu;
    StylingMenuMapSource m_document;
    bool m_isNodeBorder = false;
};

class TextAlignmentMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static TextAlignmentMenu *create(QWidget *parent = nullptr);
    void defineItems() override;

protected:
    explicit TextAlignmentMenu(QWidget *parent);

private:
    friend class ElementStylingMenu;
};

class SourceArrowStyleMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static SourceArrowStyleMenu *create(QWidget *parent = nullptr);
    void defineItems() override;

protected:
    explicit SourceArrowStyleMenu(QWidget *parent);

private:
    friend class ElementStylingMenu;
};

class TargetArrowStyleMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static TargetArrowStyleMenu *create(QWidget *parent = nullptr);
    void defineItems() override;

protected:
    explicit TargetArrowStyleMenu(QWidget *parent);

private:
    friend class ElementStylingMenu;
};

// Path styles and the clear-path item, which keeps its own command.
class RelationPathStyleMenu : public ElementStylingMenu
{
    Q_OBJECT

public:
    static RelationPathStyleMenu *create(QWidget *parent = nullptr);
    void defineItems() override;

protected:
    explicit RelationPathStyleMenu(QWidget *parent);

private:
    friend class ElementStylingMenu;
};
