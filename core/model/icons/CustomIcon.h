#pragma once

#include "core/model/icons/NodeIcon.h"

#include <QPointF>

class NodeIconOwner;

// An icon showing a picture of the map's image store, named "#" followed by the picture's hash.
class CustomIcon : public NodeIcon
{
public:
    // At least one character after the prefix.
    static bool isCustomIconImageName(const QString &imageName);
    // Margins: width left and right, height above and below the picture.
    static std::shared_ptr<CustomIcon> create(NodeIconOwner *node, const QString &imageName,
                                              const QSizeF &margins = QSizeF(0, 0));

    // Null without a name.
    virtual QString imageHash() const;
    // Display scale relative to cDeviceScaleFactor.
    virtual double getScale() const;
    double customScale() const override { return m_customScale; }
    void setCustomScale(double scale) override;
    bool hasCustomScale() const override { return m_customScale > 0.01; }
    // Largest side, in points, the picture is shown at.
    virtual qreal getMaxBoxSize() const;
    void updateSize();
    void notifyIconChanged();
    void updateImage() override;
    // Operation 0: the picture was added to the store, 1: deleted.
    void customImagesChanged(const QString &hash, qint64 operation);
    void setClipping(quint64 clipping);
    quint64 clipping() const { return m_clipping; }
    // Offset of the visible square inside the scaled picture for square clippings.
    QPointF clipOffset() const { return m_clipOffset; }
    NodeIconOwner *node() const { return m_node; }

protected:
    CustomIcon(NodeIconOwner *node, const QSizeF &margins);
    // Runs once the object is complete, before the picture is loaded.
    virtual void initialize();
    // The last step of every factory.
    void loadImageNamed(const QString &imageName);

private:
    NodeIconOwner *m_node = nullptr;
    double m_customScale = NoIconCustomScale;
    quint64 m_clipping = 0;
    QPointF m_clipOffset;
};
