/*
 * Numbers selectors in one registry shared by the whole process: the hash leads from string to
 * number, the deque from number back to string. The constructors go through resolve(), which adds
 * a selector it does not know; entries are not removed, so a number keeps its meaning.
 */
#include "core/support/CommandId.h"

#include <QHash>
#include <QReadWriteLock>

#include <deque>

namespace {

struct Registry
{
    QReadWriteLock lock;
    QHash<QString, qsizetype> indexes;
    // A deque keeps the strings in place as it grows: selector() hands out references.
    std::deque<QString> selectors;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

qsizetype resolve(const QString &selector)
{
    if (selector.isEmpty())
        return -1;
    Registry &known = registry();
    {
        QReadLocker reading(&known.lock);
        if (const auto found = known.indexes.constFind(selector); found != known.indexes.constEnd())
            return found.value();
    }
    // Another thread may have added the selector between the two locks, so it is looked up again;
    // otherwise one selector could get two numbers and compare unequal to itself.
    QWriteLocker writing(&known.lock);
    if (const auto found = known.indexes.constFind(selector); found != known.indexes.constEnd())
        return found.value();
    const auto index = qsizetype(known.selectors.size());
    known.selectors.push_back(selector);
    known.indexes.insert(selector, index);
    return index;
}

} // namespace

CommandId::CommandId(QStringView selector)
    : m_index(resolve(selector.toString()))
{ }

CommandId::CommandId(QLatin1String selector)
    : m_index(resolve(QString(selector)))
{ }

const QString &CommandId::selector() const
{
    static const QString none;
    if (m_index < 0)
        return none;
    Registry &known = registry();
    // The lock covers only the lookup: the returned reference outlives it, as stored strings are
    // neither changed nor moved.
    QReadLocker reading(&known.lock);
    return known.selectors[std::size_t(m_index)];
}

qsizetype CommandId::count()
{
    Registry &known = registry();
    QReadLocker reading(&known.lock);
    return qsizetype(known.selectors.size());
}
