#pragma once

#include "app/window/HistoryList.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The maps the user left, newest first; one per process, kept between runs in
// "navigation-history.bin".
class RecentHistoryList : public HistoryList
{
public:
    static constexpr qsizetype maximumCount = 20;

    static RecentHistoryList &instance();
    // Tests only: the next instance() starts empty.
    static void resetInstance();
    // "navigation-history.bin" in the store's application-support folder; null without one.
    static QString historyFilePath();

    // Null is ignored; an equal point moves to the front; the oldest go beyond the limit.
    void addPoint(const std::shared_ptr<HistoryPoint> &point);

    // Writes the two ids of every point, in list order; selections are not kept. The file is
    // replaced atomically; false when it cannot be written (the reason is logged).
    bool saveNavigationHistory(const QString &path) const;
    // Replaces the items with the file's points in file order; a missing file changes nothing.
    // A damaged file is logged and changes nothing; entries without both ids are skipped.
    // Neither validates nor shortens the list.
    void loadNavigationHistory(const QString &path);

    // The file form, and its reading: null when the data is damaged (the reason in error).
    static QByteArray encodePoints(const Items &points);
    static std::optional<Items> decodePoints(const QByteArray &data, QString *error = nullptr);
};
