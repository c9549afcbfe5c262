#pragma once

#include <QWidget>

#include <memory>

class StyleSheet;

// What a style-sheet grid tells its page.
class StyleSheetBrowserDelegate
{
public:
    virtual ~StyleSheetBrowserDelegate() = default;
    virtual void applyStyleSheet(const std::shared_ptr<StyleSheet> &sheet) = 0;
    virtual void updateButtonsState() = 0;
};

// A view of the style manager's ordered sheets with one selected sheet and an edit (reorder)
// mode. Indexes are indexes into the style manager's ordered list.
class StyleSheetBrowserBase : public QWidget
{
public:
    StyleSheetBrowserBase(StyleSheetBrowserDelegate *delegate, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_delegate(delegate)
    { }

    StyleSheetBrowserDelegate *delegate() const { return m_delegate; }
    bool editing() const { return m_editing; }

    virtual qsizetype selectedStyleSheetIndex() const { return -1; }
    virtual void selectStyleSheet(const std::shared_ptr<StyleSheet> &) { }
    virtual void reloadData() { }
    virtual void setEditing(bool editing) { m_editing = editing; }

private:
    StyleSheetBrowserDelegate *m_delegate;
    bool m_editing = false;
};
