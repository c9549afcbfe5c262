// In-map search of MindMap: evaluating the criteria over topics and labels, keeping the ordered
// match list and stepping through it.

#include "core/model/MindMap.h"
#include "core/model/MindMapSearchData.h"
#include "core/model/elements/ContainedElement.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/icons/IconContainer.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/model/interfaces/SearchMatchListener.h"

#include <algorithm>

namespace {

bool containsText(const QString &haystack, const QString &needle)
{
    return haystack.contains(needle, Qt::CaseInsensitive);
}

// Days are compared where the user lives: a topic dated late on 10 March is on 10 March.
QDate localDay(const QDateTime &date)
{
    return date.toLocalTime().date();
}

// Whole local days are compared, so with 10 March as reference and DateOnOrBefore, a topic dated
// 23:30 that day passes and one dated 00:10 on 11 March fails.
bool dateMatches(const MindMapSearchData &data, const QDateTime &nodeDate)
{
    const QDate reference = localDay(data.date());
    const QDate day = localDay(nodeDate);
    switch (data.dateMode()) {
    case MindMapSearchData::DateAny:
        return true;
    case MindMapSearchData::DateOnOrBefore:
        return day <= reference;
    case MindMapSearchData::DateSameDay:
        return day == reference;
    case MindMapSearchData::DateOnOrAfter:
        return day >= reference;
    // Mode 0, which default-constructed criteria hold, ends here and lets no topic pass.
    default:
        return false;
    }
}

// Evaluates one topic and sets its flags; the criteria are tested in a fixed order and the
// first that fails decides.
bool evaluateTopic(const MindMapSearchData &data, MindMapNode *node)
{
    const quint64 scope = data.scope();
    bool noteMatch = false;
    bool linkMatch = false;
    bool passes = scope != 0;
    if (passes && (scope & MindMapSearchData::ScopeText)) {
        const QString &text = data.searchText();
        // Note and link are both tested even if the first one hits, because each result feeds a
        // flag of its own below.
        noteMatch = node->hasNote() && containsText(node->noteAsPlainText(), text);
        linkMatch = node->diagramLink() && containsText(node->diagramLink()->linkID(), text);
        // The plain form of the text is what the topic shows, and unlike the drawn text it is
        // current before the topic was first measured.
        passes = noteMatch || linkMatch || containsText(node->textAsPlainText(), text);
    }
    // A topic must show its checkbox to pass. Mode 3 has both bits and takes states 0 and 1; a
    // state other than these passes in no mode.
    if (passes && (scope & MindMapSearchData::ScopeCheckbox)) {
        const qint64 checked = node->checkedState();
        const quint64 mode = data.checkboxMode();
        passes = node->showCheckbox()
            && ((checked == 0 && (mode & MindMapSearchData::CheckboxUnchecked))
                || (checked == 1 && (mode & MindMapSearchData::CheckboxChecked)));
    }
    // Icon mode 1 accepts a topic with any icon; every other mode needs the given icon in the
    // topic's container.
    if (passes && (scope & MindMapSearchData::ScopeIcon)) {
        passes = node->hasIcon()
            && (data.iconMode() == 1
                || (node->iconContainer() && node->iconContainer()->containsIcon(data.icon())));
    }
    if (passes && (scope & MindMapSearchData::ScopeDate))
        passes = node->hasDate() && dateMatches(data, node->date());

    // The flags are written on failure too, so what an earlier search left is replaced. The note
    // and link flags depend on the final result: a note that holds the text sets nothing if the
    // checkbox criterion then fails.
    node->setSearchMatch(passes);
    node->setNoteSearchMatch(passes && noteMatch);
    node->setLinkSearchMatch(passes && linkMatch);
    return passes;
}

// Compares by identity, not content. A null focus ends the loop before its first step and gives
// NotFound.
qsizetype indexOfMatch(const QList<std::shared_ptr<MindMapElement>> &matches,
                       const MindMapElement *focused)
{
    for (qsizetype i = 0; focused && i < matches.size(); ++i) {
        if (matches.at(i).get() == focused)
            return i;
    }
    return NotFound;
}

} // namespace

bool MindMap::searching() const
{
    return !m_searchData->isEmpty();
}

void MindMap::setSearchData(const MindMapSearchData *searchData)
{
    if (searchData) {
        // Equality looks only at the values the scope uses, so a difference in an unused one
        // neither starts a search nor gets stored.
        if (searchData->isEqual(*m_searchData))
            return;
        m_searchData->assign(*searchData);
    } else {
        if (m_searchData->isEmpty())
            return;
        m_searchData->clear();
    }
    updateSearchMatches();
}

// Builds the list anew. Its order is what stepping follows: topics in tree order, each followed by
// its own labels and those on the line to its parent, then the labels of cross-links.
void MindMap::updateSearchMatches()
{
    m_searchMatches.clear();
    if (searching()) {
        // Qt knows no per-user calendar preference; the default calendar is the user's.
        m_calendar = QCalendar();
        for (const auto &theme : std::as_const(m_centralThemes))
            searchNode(theme.get());
        if (m_searchData->scope() & MindMapSearchData::ScopeDate) {
            // Only topics pass a date criterion, so every match so far is a topic.
            std::stable_sort(m_searchMatches.begin(), m_searchMatches.end(),
                             [](const auto &first, const auto &second) {
                                 // The casts rely on labels staying out of the list whenever the
                                 // date bit is set, which searchContainedElements ensures. If
                                 // labels could match a date search, they would break here.
                                 const auto *a = static_cast<const MindMapNode *>(first.get());
                                 const auto *b = static_cast<const MindMapNode *>(second.get());
                                 // The full time counts here, not the day: 09:00 comes before
                                 // 17:00 on the same date. Equal times are ordered by text, and
                                 // equal texts keep their tree order.
                                 if (a->date() != b->date())
                                     return a->date() < b->date();
                                 return QString::localeAwareCompare(a->textAsPlainText(),
                                                                    b->textAsPlainText())
                                     < 0;
                             });
        }
        // Walked after the sort. In a date search this adds no match, but it still resets the
        // labels' flags.
        for (const auto &crossLink : std::as_const(m_crossLinks)) {
            if (crossLink->hasContainedElements())
                searchContainedElements(crossLink.get());
        }
    }
    // These are told even when the criteria are empty, since the list has just been cleared and
    // what they show of it is out of date.
    if (m_nodeEditor)
        m_nodeEditor->mindMapChanged();
    if (m_searchListener)
        m_searchListener->searchMatchesChanged();
    hierarchyChanged();
}

void MindMap::searchNode(MindMapNode *root)
{
    // Depth first, pre-order, without recursion: chains may be very deep.
    QList<MindMapNode *> pending {root};
    while (!pending.isEmpty()) {
        MindMapNode *node = pending.takeLast();
        if (evaluateTopic(*m_searchData, node))
            m_searchMatches.append(node->shared_from_this());
        if (node->hasContainedElements())
            searchContainedElements(node);
        if (ParentRelation *relation = node->parentRelation()) {
            if (relation->hasContainedElements())
                searchContainedElements(relation);
        }
        // The list is taken from its end, so children go in reversed: for A, B, C the push order
        // is C, B, A. A is then taken first, and its whole subtree comes before B.
        const QList<MindMapNode *> &children = node->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
}

void MindMap::searchContainedElements(CompositeElement *composite)
{
    // This tests for equality, not for the bit: with text and checkbox together the scope is 5 and
    // no label matches, as labels are tested for text alone.
    const bool textOnly = m_searchData->scope() == MindMapSearchData::ScopeText;
    for (const auto &element : composite->containedElements()) {
        if (element->elementType() != ElementTypeText)
            continue;
        const auto *label = static_cast<const MindMapText *>(element.get());
        const bool match
            = textOnly && containsText(label->displayText().string(), m_searchData->searchText());
        // Set for a label that fails as well, which removes the mark of an earlier search.
        element->setSearchMatch(match);
        if (match)
            m_searchMatches.append(element);
    }
}

void MindMap::selectNextMatch()
{
    if (m_searchMatches.isEmpty())
        return;
    const qsizetype index = indexOfMatch(m_searchMatches, selectedElement());
    // Wraps at the end: with 3 matches, index 2 leads to (2 + 1) % 3 = 0. If the focused element
    // is no match, stepping starts at the first.
    const qsizetype next = index == NotFound ? 0 : (index + 1) % m_searchMatches.size();
    scrollMatch(m_searchMatches.at(next).get());
}

void MindMap::selectPreviousMatch()
{
    if (m_searchMatches.isEmpty())
        return;
    const qsizetype index = indexOfMatch(m_searchMatches, selectedElement());
    // The first match steps back to the last: with 3 matches, index 0 leads to 2.
    const qsizetype previous = index > 0 ? index - 1 : m_searchMatches.size() - 1;
    scrollMatch(m_searchMatches.at(previous).get());
}

void MindMap::scrollMatch(MindMapElement *element)
{
    // Keep the match alive while selection and visibility changes report to the editors.
    const std::shared_ptr<MindMapElement> keep = element->shared_from_this();
    setSelectedElement(element);
    forceElementVisible(element);
    if (m_nodeEditor)
        m_nodeEditor->scrollElementVisible(element, true);
}
