#pragma once

#include <QDateTime>
#include <QString>

// Search criteria of a map: which criteria apply (`scope`) and their values.
class MindMapSearchData
{
public:
    // Criteria bits of `scope`.
    static constexpr quint64 ScopeText = 1;
    static constexpr quint64 ScopeIcon = 2;
    static constexpr quint64 ScopeCheckbox = 4;
    static constexpr quint64 ScopeDate = 8;
    // Bits of `checkboxMode`.
    static constexpr quint64 CheckboxUnchecked = 1;
    static constexpr quint64 CheckboxChecked = 2;
    // Values of `dateMode`.
    static constexpr quint64 DateAny = 1;
    static constexpr quint64 DateOnOrBefore = 2;
    static constexpr quint64 DateSameDay = 3;
    static constexpr quint64 DateOnOrAfter = 4;

    // Every field 0 or null: an empty search.
    MindMapSearchData() = default;
    explicit MindMapSearchData(const QString &searchText);

    quint64 scope() const { return m_scope; }
    void setScope(quint64 scope) { m_scope = scope; }
    // Stored lower-cased.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    quint64 checkboxMode() const { return m_checkboxMode; }
    void setCheckboxMode(quint64 mode) { m_checkboxMode = mode; }
    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    quint64 iconMode() const { return m_iconMode; }
    void setIconMode(quint64 mode) { m_iconMode = mode; }
    QDateTime date() const { return m_date; }
    // An invalid date means now.
    void setDate(const QDateTime &date);
    quint64 dateMode() const { return m_dateMode; }
    void setDateMode(quint64 mode) { m_dateMode = mode; }

    void assign(const MindMapSearchData &other);
    void clear();
    bool isEmpty() const { return m_scope == 0; }
    // Compares only what the scope uses.
    bool isEqual(const MindMapSearchData &other) const;

private:
    quint64 m_scope = 0;
    QString m_searchText;
    quint64 m_checkboxMode = 0;
    QString m_icon;
    quint64 m_iconMode = 0;
    QDateTime m_date;
    quint64 m_dateMode = 0;
};
