/*
 * A line edit that reports to one target and carries a search scope, titles or full text, picked
 * from a menu on its leading icon. Text changes go straight to the target. Scope changes pass
 * through setFullTextSearch, which refreshes the field, informs the target and stores the choice
 * if a key is set.
 */
#include "app/explorer/MindMapSearchField.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

// A magnifier with a small down arrow: the field's scope menu.
QIcon scopeIcon(const QColor &color)
{
    // Coordinates here are pixels, as the painter is not scaled; the ratio of 2 set at the end
    // makes the picture 16 points wide.
    QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.6));
    painter.drawEllipse(QRectF(4, 5, 15, 15));
    painter.drawLine(QPointF(17, 18), QPointF(22, 23));
    QPainterPath arrow;
    arrow.moveTo(22, 8);
    arrow.lineTo(30, 8);
    arrow.lineTo(26, 13);
    arrow.closeSubpath();
    painter.fillPath(arrow, color);
    painter.end();
    image.setDevicePixelRatio(2);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

MindMapSearchField::MindMapSearchField(QWidget *parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    m_scopeMenu = new QMenu(this);
    m_scopeAction = addAction(scopeIcon(palette().color(QPalette::PlaceholderText)),
                              QLineEdit::LeadingPosition);
    connect(m_scopeAction, &QAction::triggered, this, [this] {
        m_scopeMenu->popup(mapToGlobal(QPoint(0, height())));
    });
    // textChanged also fires for changes made by code, so clearing the field reaches the target
    // unless its signals are blocked.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_target)
            m_target->searchBarTextChange(this);
    });
    // Must come after the menu and the action are created, since it fills the one and sets the
    // tool tip of the other.
    searchModeChanged();
}

MindMapSearchField::~MindMapSearchField() = default;

QString MindMapSearchField::scopeText(bool fullText)
{
    return localized(fullText ? "search_scope_full_text_search" : "search_scope_search_titles");
}

void MindMapSearchField::searchModeChanged()
{
    setPlaceholderText(scopeText(m_fullTextSearch));
    m_scopeAction->setToolTip(placeholderText());
    m_scopeMenu->clear();
    for (const int tag : {int(TitlesTag), int(FullTextTag)}) {
        QAction *item = m_scopeMenu->addAction(scopeText(tag == FullTextTag));
        item->setData(tag);
        item->setCheckable(true);
        item->setChecked((tag == FullTextTag) == m_fullTextSearch);
        connect(item, &QAction::triggered, this,
                [this, tag] { setFullTextSearch(tag == FullTextTag); });
    }
}

void MindMapSearchField::setFullTextSearch(bool fullText)
{
    if (m_fullTextSearch == fullText)
        return;
    m_fullTextSearch = fullText;
    searchModeChanged();
    // The new scope is already in place, so the target can read it from the field. With no text
    // there is no search to repeat, and the target is not called.
    if (!text().isEmpty() && m_target)
        m_target->searchModeChanged(this);
    if (!m_searchModeAutoSaveKey.isEmpty())
        UserDefaults::standardUserDefaults().setBool(fullText, m_searchModeAutoSaveKey);
}

void MindMapSearchField::setSearchModeAutoSaveKey(const QString &key)
{
    if (m_searchModeAutoSaveKey == key)
        return;
    // An empty key ends the saving and keeps the current scope. Otherwise the stored value is
    // applied like a user's choice, so a target with text in the field is told when it differs.
    m_searchModeAutoSaveKey = key;
    if (!key.isEmpty())
        setFullTextSearch(UserDefaults::standardUserDefaults().boolForKey(key));
}
