#pragma once

#include <QDialog>

class PreferencesPage;
class QActionGroup;
class QStackedWidget;
class QToolBar;

// The preferences window: its pages as checkable tabs of a tool bar over the page stack. Made
// once and kept; it takes the size of the page shown, never narrower than the minimum width.
class PreferencesWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinimumContentWidth = 515;

    explicit PreferencesWindow(QWidget *parent = nullptr);

    // Shows the page with the identifier; false when there is none.
    bool selectPage(const QString &identifier);
    QString selectedPage() const;
    PreferencesPage *page(const QString &identifier) const;
    QToolBar *tabs() const { return m_tabs; }

protected:
    void hideEvent(QHideEvent *event) override;
    // The tab pictures are drawn in the palette's colours: a new appearance redraws them.
    void changeEvent(QEvent *event) override;

private:
    void showPage(int index);

    QToolBar *m_tabs;
    QStackedWidget *m_pages;
    QActionGroup *m_group;
    QList<PreferencesPage *> m_pageList;
};
