#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>

#include <memory>

class EpsPaintEngine;

// A paint device that records what a QPainter draws as Encapsulated PostScript (EPSF-3.0), one
// point per device unit, y down as on every Qt device. Paths, fills, clips and dashed lines keep
// their shapes; text arrives as glyph outlines; pictures become colour images with their alpha
// composited over white, since PostScript has no transparency. Colours with alpha are blended
// over white the same way.
class EpsPaintDevice : public QPaintDevice
{
public:
    explicit EpsPaintDevice(const QSizeF &size, const QByteArray &title = QByteArray());
    ~EpsPaintDevice() override;
    EpsPaintDevice(const EpsPaintDevice &) = delete;
    EpsPaintDevice &operator=(const EpsPaintDevice &) = delete;

    QPaintEngine *paintEngine() const override;
    // The complete file; call after the painter has ended.
    QByteArray data() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF m_size;
    QByteArray m_title;
    std::unique_ptr<EpsPaintEngine> m_engine;
};
