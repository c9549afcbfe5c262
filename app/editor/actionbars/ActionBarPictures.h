#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QColor;
class QPainter;

// The small pictures of the action-bar segments, drawn in code at 16 x 16 points in the
// palette's text colour of the moment (the disabled text colour for a disabled picture). Names are
// those the bars use ("copy", "arrow.up", "send_to_back"...).
class ActionBarPictures
{
public:
    // A null icon for an unknown name.
    static QIcon picture(const QString &name);
    // A 16 x 16 point icon at both pixel ratios, drawn by `draw` with the text colour's round pen.
    static QIcon drawnIcon(const std::function<void(QPainter &, const QColor &)> &draw);
    // The colour a drawn picture takes in that mode under the application's palette.
    static QColor inkForMode(QIcon::Mode mode);
};
