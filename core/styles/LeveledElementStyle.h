#pragma once

#include "core/styles/ElementStyleListener.h"

#include <QList>

#include <memory>

// A style sheet's per-level styles: entry i has level i, no parent and the container as listener.
// Levels past the last entry use the last entry.
template<class Base, class Entry>
class LeveledElementStyle : public Base, public ElementStyleListener
{
public:
    using Base::isPropDefined;

    LeveledElementStyle() { setNumberOfLevels(1); }
    ~LeveledElementStyle() override
    {
        // An entry someone else still holds must not report to a dead container.
        for (const auto &entry : m_styles)
            entry->setListener(nullptr);
    }

    qint64 numberOfLevels() const { return m_styles.size(); }

    // Counts below 1 are ignored; new entries start reset.
    void setNumberOfLevels(qint64 count)
    {
        if (count < 1 || count == m_styles.size())
            return;
        this->beginUpdate();
        while (m_styles.size() > count) {
            m_styles.last()->setListener(nullptr);
            m_styles.removeLast();
        }
        while (m_styles.size() < count) {
            auto entry = std::make_shared<Entry>();
            entry->setListener(this);
            m_styles.append(std::move(entry));
        }
        for (qsizetype index = 0; index < m_styles.size(); ++index)
            m_styles.at(index)->setLevel(index);
        this->changed();
        this->endUpdate();
    }

    // Later levels move down by value; an index at or past the last entry (or negative) drops the
    // last level.
    bool deleteLevelAtIndex(qint64 index)
    {
        const qsizetype count = m_styles.size();
        if (count < 2)
            return false;
        this->beginUpdate();
        if (index >= 0) {
            for (qint64 k = index; k <= count - 2; ++k)
                m_styles.at(k)->assign(m_styles.at(k + 1).get());
        }
        setNumberOfLevels(count - 1);
        this->endUpdate();
        return true;
    }

    const std::shared_ptr<Entry> &styleForLevel(qint64 level) const
    {
        const quint64 last = quint64(m_styles.size() - 1);
        return m_styles.at(qsizetype(std::min(quint64(level), last)));
    }

    const QList<std::shared_ptr<Entry>> &styles() const { return m_styles; }

    bool isPropDefined(quint64 mask, qint64 level) const override
    {
        return styleForLevel(level)->isPropDefined(mask);
    }

    bool isStored() const override
    {
        for (const auto &entry : m_styles) {
            if (entry->isStored())
                return true;
        }
        return false;
    }

    // Only a container of the same kind is taken over.
    void assign(const Base *style) override
    {
        const auto *other = dynamic_cast<const LeveledElementStyle *>(style);
        if (!other || other == this)
            return;
        this->beginUpdate();
        setNumberOfLevels(other->numberOfLevels());
        for (qsizetype index = 0; index < m_styles.size(); ++index)
            m_styles.at(index)->assign(other->m_styles.at(index).get());
        this->endUpdate();
    }

    void reset() override
    {
        this->beginUpdate();
        setNumberOfLevels(1);
        m_styles.first()->reset();
        this->endUpdate();
    }

    void styleChanged(ElementStyle * /*style*/) override { this->changed(); }

private:
    QList<std::shared_ptr<Entry>> m_styles;
};
