/*
 * Supplies the selection colour and the fixed segment width shared by segmented controls.
 */
#include "app/editor/UIStylingUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor UIStylingUtils::selectedSegmentedColor()
{
    return QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
}

void UIStylingUtils::applyDefaultSegmentedControlWidths(QWidget *segmentedControl)
{
    if (!segmentedControl)
        return;
    // Read the segments again after each one: a control may rebuild them on resize.
    for (qsizetype i = 0;; ++i) {
        const QList<QAbstractButton *> segments
            = segmentedControl->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
        // The size comes from the list just read, so a control that rebuilt itself with fewer
        // segments ends the loop instead of being indexed past its end.
        if (i >= segments.size())
            break;
        segments.at(i)->setFixedWidth(toolbarSegmentWidth());
    }
    segmentedControl->adjustSize();
}
