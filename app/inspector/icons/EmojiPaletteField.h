#pragma once

#include <QWidget>

class QLineEdit;

// A small floating field standing in for the system's character palette: emoji typed or pasted
// into it are dragged from it onto the emoji browser, or handed over with Return.
class EmojiPaletteField : public QWidget
{
    Q_OBJECT

public:
    explicit EmojiPaletteField(QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

Q_SIGNALS:
    // Return was pressed with text in the field.
    void textSubmitted(const QString &text);

private:
    QLineEdit *m_field = nullptr;
};
