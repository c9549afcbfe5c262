#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QMenu;

// What the explorer hands in: a folder's caption and path.
struct BreadcrumbBarPathItem
{
    QString caption;
    QString path;
};

class BreadcrumbBarListener
{
public:
    virtual ~BreadcrumbBarListener() = default;
    virtual void navigateToBreadcrumbPath(const QString &path) = 0;
};

// The path bar above a folder list: the root button, then one button per folder down to the
// folder shown. Buttons that do not fit hide behind a back arrow whose menu lists them. Drawn
// and hit-tested by the bar itself (by x alone).
class BreadcrumbBar : public QWidget
{
    Q_OBJECT

public:
    enum Kind : quint32 { Root = 0, BackArrow = 1, LastPath = 2, Path = 3 };
    struct Button
    {
        double textWidth = 0;
        double width = 0;
        quint32 kind = Path;
        QString caption;
        QString path;
    };
    static constexpr double RootWidth = 26;
    static constexpr double BackArrowWidth = 10;

    explicit BreadcrumbBar(QWidget *parent = nullptr);
    ~BreadcrumbBar() override;

    void setRootPath(const QString &path) { m_rootButton.path = path; }
    void setRootCaption(const QString &caption) { m_rootButton.caption = caption; }
    void setRootImage(const QImage &image);
    void setNavigationListener(BreadcrumbBarListener *listener) { m_listener = listener; }
    void setPathItems(const QList<BreadcrumbBarPathItem> &items);
    bool isBarEnabled() const { return m_enabled; }
    void setBarEnabled(bool enabled);
    bool isRtl() const { return m_rtl; }

    const QList<Button> &pathButtons() const { return m_pathButtons; }
    // The buttons drawn, in drawing order (the back arrow first when it shows).
    const QList<const Button *> &visibleButtons() const { return m_visibleButtons; }
    void updateVisibleButtons();
    // The visible button under x, or null beyond the last one.
    const Button *buttonAtX(double x) const;
    double measureWidth(const QString &text) const;
    // The back arrow's menu, built anew: hidden folders deepest first, then the root.
    std::unique_ptr<QMenu> makeBackArrowMenu();

    QSize sizeHint() const override { return {200, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void invokeBackArrowMenu();
    void navigate(const QString &path);
    void updateColors();

    bool m_rtl = false;
    QList<Button> m_pathButtons;
    QList<const Button *> m_visibleButtons;
    Button m_rootButton;
    Button m_backArrowButton;
    double m_textHeight = 0;
    bool m_mouseDown = false;
    QPointF m_mousePoint;
    bool m_enabled = false;
    QImage m_rootImage;
    BreadcrumbBarListener *m_listener = nullptr;
    QColor m_buttonColor;
    QColor m_buttonTextColor;
    QColor m_pressedButtonColor;
    QColor m_buttonFrameColor;
    QMenu *m_backArrowMenu = nullptr;
};
