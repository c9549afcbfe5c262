#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

class FontSelectorView;
class QFontDialog;

class FontSelectorViewDelegate
{
public:
    virtual ~FontSelectorViewDelegate() = default;
    virtual void fontSelectorView(FontSelectorView *view, const QFont &font) = 0;
};

// A well that shows a sample text in a font. Focusing it brings the shared, non-modal font
// dialog forward showing that font; fonts picked there go to the well that last took the focus,
// while it is still the focus widget of its window. The focus ring follows the window's activity.
class FontSelectorView : public QWidget
{
    Q_OBJECT

public:
    explicit FontSelectorView(QWidget *parent = nullptr);
    ~FontSelectorView() override;

    QFont selectorFont() const { return m_font; }
    // An equal font changes nothing.
    void setSelectorFont(const QFont &font);
    void setText(const QString &text);
    void setDelegate(FontSelectorViewDelegate *delegate) { m_delegate = delegate; }

    // What the font dialog sends while this well takes its picks.
    void changeFont(const QFont &font);

    // The dialog every well shares, made on first use; hidden until a well asks for it.
    static QFontDialog *sharedFontPanel();
    static void orderFrontFontPanel();
    static void closeFontPanel();
    // The well the dialog's picks go to, if it still has its window's focus.
    static FontSelectorView *receivingWell();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QFont m_font;
    QString m_text;
    FontSelectorViewDelegate *m_delegate = nullptr;
};
