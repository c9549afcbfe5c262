#include "app/storage/library/MindMapStoreItem.h"

#include "app/storage/library/MindMapStore.h"
#include "app/storage/library/MindMapStoreFolder.h"

#include <QCollator>

namespace {

// Names sort as a file manager sorts them: by the user's locale, digits by numeric value.
const QCollator &nameCollator()
{
    static const QCollator collator = [] {
        // The C locale compares code points and ignores the numeric mode.
        const QLocale system = QLocale::system();
        QCollator made(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

} // namespace

MindMapStoreItem::MindMapStoreItem(MindMapStoreFolder *parent, const QString &guid)
    : m_guid(guid)
{
    // Made first, then inserted by whoever holds it; only the library is taken over here.
    if (parent)
        m_store = parent->store();
}

MindMapStoreItem::~MindMapStoreItem() = default;

MindMapStoreItem *MindMapStoreItem::childAtIndex(qsizetype) const
{
    return nullptr;
}

void MindMapStoreItem::setTitle(const QString &title)
{
    if (title.isNull() || title == m_title)
        return;
    m_title = title;
    reportChange();
}

QString MindMapStoreItem::singleLineTitle() const
{
    QString title = m_title;
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title;
}

void MindMapStoreItem::setParent(MindMapStoreFolder *folder)
{
    if (folder == m_parent)
        return;
    for (const MindMapStoreItem *ancestor = folder; ancestor; ancestor = ancestor->parent()) {
        if (ancestor == this)
            return;
    }
    // Held while it moves: its old folder may be its only owner.
    const std::shared_ptr<MindMapStoreItem> self = shared_from_this();
    if (m_parent)
        m_parent->removeChild(this);
    if (folder)
        folder->insertChild(self);
}

int MindMapStoreItem::compare(const MindMapStoreItem &other) const
{
    if (isFolder() != other.isFolder())
        return isFolder() ? -1 : 1;
    return nameCollator().compare(singleLineTitle(), other.singleLineTitle());
}

int MindMapStoreItem::compareDate(const MindMapStoreItem &other) const
{
    return compare(other);
}

void MindMapStoreItem::reportChange() const
{
    if (m_store)
        m_store->mindMapStoreChanged();
}
