#pragma once

#include "app/inspector/outline/SearchBarContainer.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>

class MindMap;
class MindMapSearchData;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class SegmentedControl;

// The search bar above the outline: what the user types and picks becomes the map's search
// criteria after every change. The advanced mode adds a date and an icon filter. Escape and the
// clear button first clear an active search and then ask for the inspector to close; Down moves
// the focus to the outline.
class OutlinerSearchBarController : public QObject
{
    Q_OBJECT

public:
    static const QString CancelledNotification;
    static const QString FocusOutlineNotification;
    static const QString AdvancedSearchDefaultsKey;
    // The icon filter that matches any icon.
    static const QString AnyIconFilter;

    // The map is not owned.
    explicit OutlinerSearchBarController(MindMap *mindMap, QObject *parent = nullptr);
    ~OutlinerSearchBarController() override;

    // The bar, made on first use; the caller places it and owns it from then on.
    SearchBarContainer *view();

    void startSearch();
    void clearSearch();
    void setEnabled(bool enabled);
    bool advancedSearch() const { return m_advancedSearch; }
    void setAdvancedSearch(bool advanced);
    void toggleAdvancedSearch();
    void clearButtonClick();
    // The criteria from the controls, as they are handed to the map.
    MindMapSearchData searchCriteria() const;
    void searchCriteriaChanged();

    void dateFilterSelected(quint64 mode);
    // A null name clears the icon filter.
    void iconSelected(const QString &name, const QImage &image);
    // The menus the filter buttons pop up, filled afresh; the caller owns them.
    QMenu *dateFilterMenu();
    QMenu *iconFilterMenu();
    QMenu *searchMenu() const { return m_searchMenu; }
    // Tags of the search menu's recent-searches items: the title and the separator after the
    // searches, the place of the searches, the clear item.
    enum RecentsTag {
        RecentsTitleTag = 1000,
        RecentsPlaceholderTag = 1001,
        ClearRecentsTag = 1002
    };
    // At most this many searches are kept, the latest first.
    static constexpr int MaximumRecents = 10;
    // The searches the user ended with Return in this bar, the latest first.
    const QStringList &recentSearches() const { return m_recentSearches; }
    void recordRecentSearch(const QString &text);
    void clearRecentSearches();
    // Puts a recent search back into the field, which searches it again.
    void recentSearchSelected(const QString &text);

    QLineEdit *searchField() const { return m_searchField; }
    SegmentedControl *checkedModeSegments() const { return m_checkedModeSegments; }
    QToolButton *clearButton() const { return m_clearButton; }
    QToolButton *dateFilter() const { return m_dateFilter; }
    QDateEdit *datePicker() const { return m_datePicker; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadView();
    // Shows the recent searches in the search menu, or hides their items when there are none.
    void updateRecentsMenu();
    void updateDateFilter();
    void updateIconFilter(const QImage &image);
    void dateFilterClicked();
    void iconFilterClicked();

    MindMap *m_mindMap;
    bool m_advancedSearch = false;
    bool m_enabled = true;
    quint64 m_dateMode = 0;
    QString m_iconName;
    QStringList m_dateStrings;
    QPointer<SearchBarContainer> m_view;
    QLineEdit *m_searchField = nullptr;
    QMenu *m_searchMenu = nullptr;
    QStringList m_recentSearches;
    QList<QAction *> m_recentItems;
    SegmentedControl *m_checkedModeSegments = nullptr;
    QToolButton *m_clearButton = nullptr;
    QToolButton *m_advancedModeButton = nullptr;
    QToolButton *m_dateFilter = nullptr;
    QDateEdit *m_datePicker = nullptr;
    QLabel *m_iconLabel = nullptr;
    QToolButton *m_iconFilter = nullptr;
    QLabel *m_iconImageView = nullptr;
    QImage m_iconImage;
};
