/*
 * Keeps each stock or custom pick with its arguments in a list of its own, in call order, so that
 * a test can compare them afterwards; the order between the two kinds is not recorded.
 */
#pragma once

// A recording icon target for the icon sources and the picker pages.

#include "core/model/interfaces/IconSelectorTarget.h"

#include <QImage>
#include <QList>
#include <QString>

class RecordingIconTarget : public IconSelectorTarget
{
public:
    struct StockPick
    {
        QString name;
        bool append;
    };
    struct CustomPick
    {
        QImage image;
        double customScale;
        bool append;
    };

    void stockIconSelected(const QString &name, bool append) override
    {
        stockPicks.append({name, append});
    }
    void customIconSelected(const QImage &image, double customScale, bool append) override
    {
        customPicks.append({image, customScale, append});
    }

    QList<StockPick> stockPicks;
    QList<CustomPick> customPicks;
};
