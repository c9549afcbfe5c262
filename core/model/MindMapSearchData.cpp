/*
 * Holds the values of a search and normalises them on the way in, so that two searches can be
 * compared for what they would find. Text is lower-cased and an invalid date becomes the current
 * time.
 */
#include "core/model/MindMapSearchData.h"

// The scope stays 0, so the criteria count as empty until setScope is called.
MindMapSearchData::MindMapSearchData(const QString &searchText)
    : m_searchText(searchText.toLower())
    , m_icon(QStringLiteral(""))
    , m_date(QDateTime::currentDateTime())
{ }

void MindMapSearchData::setSearchText(const QString &text)
{
    if (text.isNull()) {
        m_searchText = QStringLiteral("");
        return;
    }
    m_searchText = text.toLower();
}

void MindMapSearchData::setIcon(const QString &icon)
{
    m_icon = icon.isNull() ? QStringLiteral("") : icon;
}

void MindMapSearchData::setDate(const QDateTime &date)
{
    if (!date.isValid()) {
        m_date = QDateTime::currentDateTime();
        return;
    }
    if (date == m_date)
        return;
    m_date = date;
}

// Copies through the setters, so the normalising applies here too.
void MindMapSearchData::assign(const MindMapSearchData &other)
{
    setScope(other.scope());
    setSearchText(other.searchText());
    setCheckboxMode(other.checkboxMode());
    setIcon(other.icon());
    setIconMode(other.iconMode());
    setDate(other.date());
    setDateMode(other.dateMode());
}

void MindMapSearchData::clear()
{
    m_searchText = QStringLiteral("");
    m_icon = QStringLiteral("");
    m_iconMode = 0;
    m_date = QDateTime::currentDateTime();
    m_dateMode = DateAny;
    m_checkboxMode = 0;
    m_scope = 0;
}

// Values outside the scope are ignored: two text searches with different icons are equal.
bool MindMapSearchData::isEqual(const MindMapSearchData &other) const
{
    if (m_scope != other.m_scope)
        return false;
    if ((m_scope & ScopeText) && m_searchText != other.m_searchText)
        return false;
    if (m_scope & ScopeIcon) {
        if (m_iconMode != other.m_iconMode)
            return false;
        // The icon matters only in mode 0; in mode 1 any icon matches, so its name makes no
        // difference.
        if (m_iconMode == 0 && m_icon != other.m_icon)
            return false;
    }
    if ((m_scope & ScopeCheckbox) && m_checkboxMode != other.m_checkboxMode)
        return false;
    if (m_scope & ScopeDate) {
        if (m_dateMode != other.m_dateMode)
            return false;
        // With DateAny the reference date has no effect. Otherwise the full time is compared, so
        // two times on one day count as different.
        if (m_dateMode != DateAny && m_date != other.m_date)
            return false;
    }
    return true;
}
