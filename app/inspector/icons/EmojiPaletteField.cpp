/*
 * Builds a small tool window with a hint above a line edit, and sends the entered text on when
 * Return is pressed. An empty field sends nothing.
 */
#include "app/inspector/icons/EmojiPaletteField.h"

#include "platform/foundation/Localized.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EmojiPaletteField::EmojiPaletteField(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("emojiPaletteField"));
    setWindowTitle(localized("action_add_emojis"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(localized("emoji_palette_field_hint"), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    m_field = new QLineEdit(this);
    m_field->setDragEnabled(true);
    QFont font = m_field->font();
    // The emoji font comes first, with the field's own family as the fallback for characters it
    // lacks.
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_field->setFont(font);
    layout->addWidget(hint);
    layout->addWidget(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_field->text();
        if (text.isEmpty())
            return;
        Q_EMIT textSubmitted(text);
        // Cleared only after the signal, ready for the next entry.
        m_field->clear();
    });
    resize(260, sizeHint().height());
}
