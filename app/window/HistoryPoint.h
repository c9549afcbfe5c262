#pragma once

#include <QString>

#include <memory>

class SelectionParcel;

// A place in a map: the provider's id, the map's id within it and, optionally, the selection
// there. Only the two ids are ever written to the history file.
class HistoryPoint
{
public:
    HistoryPoint(const QString &provider, const QString &mindMap);
    static std::shared_ptr<HistoryPoint> historyPoint(const QString &provider,
                                                      const QString &mindMap);

    const QString &provider() const { return m_provider; }
    const QString &mindMap() const { return m_mindMap; }
    void setMindMap(const QString &mindMap) { m_mindMap = mindMap; }
    const std::shared_ptr<SelectionParcel> &selectionParcel() const { return m_selectionParcel; }
    void setSelectionParcel(const std::shared_ptr<SelectionParcel> &parcel)
    {
        m_selectionParcel = parcel;
    }

    // Both ids present on both sides, provider ids equal exactly and map ids equal ignoring
    // case (paths on a file system that ignores case name one map).
    bool isEqualToPoint(const HistoryPoint *point) const;
    bool isEqualTo(const QString &provider, const QString &mindMap) const;

private:
    QString m_provider;
    QString m_mindMap;
    std::shared_ptr<SelectionParcel> m_selectionParcel;
};
