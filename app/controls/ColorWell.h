#pragma once

#include <QColor>
#include <QToolButton>

class QColorDialog;

// A swatch button bound to one shared, non-modal colour dialog. Clicking a well makes it the
// active one (any other well lets go) and shows the dialog; each colour picked there goes to the
// active well, which reports it through colorSelected. Clicking the active well again, or
// closing the dialog, deactivates it. The shared clear colour is drawn as a crossed-out swatch.
class ColorWell : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget *parent = nullptr);
    ~ColorWell() override;

    QColor color() const { return m_color; }
    // Shows the colour without reporting it; answers whether the shown colour changed.
    bool setColor(const QColor &color);
    void setSupportsAlpha(bool supportsAlpha) { m_supportsAlpha = supportsAlpha; }

    bool isActive() const;
    void activate();
    void deactivate();

    // The dialog every well shares, made on first use; a top-level window of the application.
    static QColorDialog *sharedColorPanel();
    static ColorWell *activeWell();

Q_SIGNALS:
    void colorSelected();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void panelColorChanged(const QColor &color);

    QColor m_color;
    bool m_supportsAlpha = false;
};
