#pragma once

#include <QDialog>

#include <functional>

class QStackedWidget;
class QToolBar;
class QActionGroup;

// The preferences window: its pages as tabs of a tool bar. Pages are registered by the code
// that builds them; the window builds every registered page in registration order.
class PreferencesWindow : public QDialog
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *()>;
    struct Page
    {
        QString identifier;
        QString titleKey;
        PageFactory factory;
    };
    // Adds a page to every window made later.
    static void registerPage(const Page &page);
    static QList<Page> &registeredPages();

    static constexpr int MinimumContentWidth = 515;

    explicit PreferencesWindow(QWidget *parent = nullptr);

    // Shows the page with the identifier; false when there is none.
    bool selectPage(const QString &identifier);
    QString selectedPage() const;
    int pageCount() const;

private:
    QToolBar *m_tabs;
    QStackedWidget *m_pages;
    QActionGroup *m_group;
    QStringList m_identifiers;
};
