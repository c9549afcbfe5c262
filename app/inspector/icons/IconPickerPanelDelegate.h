#pragma once

#include <QImage>
#include <QString>

class MindMapEditor;

// What the Icon page asks of its host, the inspector: the editor it serves, and the icons the
// user picked, which the host applies to the selected topics.
class IconPickerPanelDelegate
{
public:
    virtual ~IconPickerPanelDelegate() = default;
    virtual MindMapEditor *mindMapEditor() const = 0;
    // An empty name removes the icons.
    virtual void iconPickerIconPicked(const QString &iconName, bool append) = 0;
    virtual void addIconFromImage(const QImage &image, double customScale, bool append) = 0;
};
