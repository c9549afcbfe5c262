/*
 * Runs a resumable spelling search over the texts of a map. The position is an element plus a
 * character offset; checkSpelling moves it to the next misspelled word and shows that word in the
 * map and the panel, and changeSpelling or ignoreSpelling then acts on the word found. The element
 * list is rebuilt on each use, because the map can change between two commands. Every way a check
 * ends goes through stopSpellingCheck, which gives back the auto-focus mode, the spell document
 * tag and the panel.
 */
#include "app/editor/text/MindMapSpellChecker.h"

#include "app/editor/text/SpellingPanel.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/CrossLink.h"
#include "core/model/elements/ElementTypes.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/MindMapText.h"
#include "core/model/elements/ParentRelation.h"
#include "core/model/interfaces/MindMapNodeEditor.h"
#include "core/text/RichTextSpanParser.h"
#include "core/text/TextFormatConverter.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UndoManager.h"

#include <QSet>

namespace {

// Auto-focus mode of a running check: the selection in focus, the rest dimmed.
constexpr int SpellCheckAutoFocusMode = 1;

// The callers here pass state 0 for a completed check and 1 when a correction could not be
// applied.
void showMessage(const char *key, quint64 state)
{
    FeedbackCenter::feedbackCenter().showEditorMessage(localized(key), state);
}

// The styled text with one range replaced; the replacement takes the attributes of the first
// replaced character (or of the character before an empty range).
StyledText replacedStyledText(const StyledText &text, const SpellRange &range,
                              const QString &replacement)
{
    QString string = text.string();
    string.replace(range.location, range.length, replacement);
    StyledText result(string);
    const qsizetype shift = replacement.size() - range.length;
    // Taken from the old text, since the result starts out without attributes. For an empty range
    // at 0 the index is held at 0 instead of becoming -1.
    const StyledText::Run model = text.runAt(
        range.length > 0 ? range.location : std::max<qsizetype>(range.location - 1, 0));
    const StyledText::Attribute attributes[] = {
        StyledText::FontAttribute,           StyledText::ForegroundColorAttribute,
        StyledText::UnderlineStyleAttribute, StyledText::StrikethroughStyleAttribute,
        StyledText::SuperscriptAttribute,
    };
    // A run that lies wholly on one side of the range gives a zero or negative length for the
    // other side, which is skipped here. Properties a run does not set stay unset in the result.
    auto apply = [&](const QTextCharFormat &format, qsizetype start, qsizetype length) {
        if (length <= 0)
            return;
        for (StyledText::Attribute attribute : attributes)
            if (format.hasProperty(attribute))
                result.setAttribute(attribute, format.property(attribute), start, length);
    };
    for (const StyledText::Run &run : text.runs()) {
        const qsizetype runEnd = run.start + run.length;
        // The part before the range keeps its place, the part after moves by the shift.
        apply(run.format, run.start, std::min(runEnd, range.location) - run.start);
        // With "quik" at 4 to 8 in "The quik fox" replaced by "quick", the shift is 1: a single
        // run over all 12 characters is applied to 0 to 4 and then, from 8, to the 4 characters at
        // 9.
        const qsizetype afterStart = std::max(run.start, range.end());
        apply(run.format, afterStart + shift, runEnd - afterStart);
    }
    apply(model.format, range.location, replacement.size());
    return result;
}

} // namespace

MindMapSpellChecker::MindMapSpellChecker(MindMapSpellCheckHost *host, SpellingPanel *panel,
                                         SpellChecker *spellChecker)
    : m_host(host)
    , m_panel(panel)
    , m_spellChecker(spellChecker ? spellChecker : &SpellChecker::sharedSpellChecker())
{
    m_mindMap = m_host ? m_host->spellCheckedMindMap() : nullptr;
}

MindMapSpellChecker::~MindMapSpellChecker()
{
    // This returns early when no check is running, so the observer is also removed explicitly
    // below: its callback captures this checker, and the panel outlives it.
    stopSpellingCheck();
    if (m_panel)
        m_panel->removeCloseObserver(this);
}

// Takes only direct children that are text elements. A null composite adds nothing, so callers can
// pass a parent relation without testing it. The list holds raw pointers and must not be kept
// across changes to the map.
void MindMapSpellChecker::collectLabels(QList<MindMapElement *> &list,
                                        const CompositeElement *composite)
{
    if (!composite)
        return;
    for (const auto &contained : composite->containedElements())
        if (contained->elementType() == ElementTypeText)
            list.append(contained.get());
}

QList<MindMapElement *> MindMapSpellChecker::collectElements() const
{
    QList<MindMapElement *> elements;
    if (!m_mindMap)
        return elements;
    QSet<const MindMapNode *> visited;
    auto walk = [&](MindMapNode *start) {
        // The visited set keeps a node from being listed twice and ends the walk if the chain
        // leads back to a node already seen.
        for (MindMapNode *node = start; node && !visited.contains(node); node = node->nextNode()) {
            visited.insert(node);
            elements.append(node);
            collectLabels(elements, node);
            collectLabels(elements, node->parentRelation());
        }
    };
    // Document order runs from the first central theme across all of them; a theme that the
    // walk did not reach still gets its turn.
    for (const auto &theme : m_mindMap->centralThemes())
        walk(theme.get());
    for (const auto &crossLink : m_mindMap->crossLinks())
        collectLabels(elements, crossLink.get());
    return elements;
}

// Ranges and offsets of a check count characters of exactly this string, so replaceWord has to
// edit the same form of the text. Other element types give an empty string.
QString MindMapSpellChecker::checkedText(const MindMapElement *element)
{
    if (!element)
        return {};
    if (element->elementType() == ElementTypeNode) {
        const auto *node = static_cast<const MindMapNode *>(element);
        return node->textFormat() == RichMarkupTextFormat ? node->displayText().string()
                                                          : node->text();
    }
    if (element->elementType() == ElementTypeText) {
        const auto *label = static_cast<const MindMapText *>(element);
        return label->textFormat() == RichMarkupTextFormat ? label->displayText().string()
                                                           : label->text();
    }
    return {};
}

// May return null; m_mindMap is then null as well, and collectElements yields an empty list.
MindMap *MindMapSpellChecker::followViewMap()
{
    MindMap *map = m_host ? m_host->spellCheckedMindMap() : nullptr;
    if (map != m_mindMap) {
        stopSpellingCheck();
        m_mindMap = map;
    }
    return map;
}

void MindMapSpellChecker::checkSpelling()
{
    MindMap *map = followViewMap();
    if (!map)
        return;
    QList<MindMapElement *> elements = collectElements();
    std::shared_ptr<MindMapElement> current = m_currentElement.lock();
    // The flag tells an expired element from one that was never set, as both lock to null. A lost
    // position ends the check, and the block below starts a new one at the first element.
    if (m_hasCurrentElement && (!current || !elements.contains(current.get()))) {
        stopSpellingCheck();
        current.reset();
    }

    if (!m_busy) {
        m_busy = true;
        m_undoCaptured = false;
        // Saved only when a check starts; on a later call this would read back the mode the check
        // itself has set.
        m_saveAutoFocusMode = m_host->autoFocusMode();
        m_host->setAutoFocusMode(SpellCheckAutoFocusMode);
        current = elements.isEmpty() ? nullptr : elements.first()->shared_from_this();
        m_currentLocation = 0;
        m_spellingTag = m_spellChecker->uniqueSpellDocumentTag();
    }

    // Without elements the start equals the list's size, so the loop is skipped and the check
    // completes at once.
    const qsizetype start = current ? elements.indexOf(current.get()) : elements.size();
    for (qsizetype i = std::max<qsizetype>(start, 0); i < elements.size(); ++i) {
        MindMapElement *element = elements.at(i);
        m_currentElement = element->shared_from_this();
        m_hasCurrentElement = true;
        const QString text = checkedText(element);
        // The text may have been shortened by hand since the last search.
        if (m_currentLocation > text.size())
            m_currentLocation = 0;
        const SpellRange found = m_spellChecker->checkSpellingOfString(
            text, m_currentLocation, QString(), false, m_spellingTag);
        if (found.found()) {
            assureSpellingPanelVisible();
            m_misspelled = text.mid(found.location, found.length);
            m_correctionRange = found;
            // The next call resumes behind the word, so calling again without a correction skips
            // it: a word at 4 of length 4 resumes at 8.
            m_currentLocation = found.end();
            map->forceElementVisible(element);
            map->setSelectedElement(element);
            if (MindMapNodeEditor *editor = map->nodeEditor())
                editor->scrollElementToCenter(element, true);
            if (m_panel)
                m_panel->updateSpellingPanelWithMisspelledWord(m_misspelled);
            return;
        }
        m_currentLocation = 0;
    }

    // Reached when nothing misspelled is left between the position and the end of the list. The
    // search does not wrap around; the next call begins a new check.
    if (m_panel)
        m_panel->updateSpellingPanelWithMisspelledWord(QString());
    showMessage("spell_check_complete", 0);
    stopSpellingCheck();
}

void MindMapSpellChecker::changeSpelling(const QString &correction)
{
    if (!m_hasCurrentElement)
        return;
    MindMap *map = m_host ? m_host->spellCheckedMindMap() : nullptr;
    std::shared_ptr<MindMapElement> current = m_currentElement.lock();
    // Tested first and without ending the check, so the position survives and the search can still
    // go on.
    if (map && map == m_mindMap && map->readOnly()) {
        showMessage("spell_check_read_only_mind_map_error", 1);
        return;
    }
    // A live pointer is not enough: a shared pointer elsewhere may keep an element alive after it
    // has left the map.
    if (!map || map != m_mindMap || !current || !collectElements().contains(current.get())) {
        showMessage("spell_check_current_position_lost_and_restarting", 1);
        stopSpellingCheck();
        m_mindMap = map;
        return;
    }

    const QString text = checkedText(current.get());
    const SpellRange range = m_correctionRange;
    // The word must still stand at its recorded place. Text typed in front of it moves it, and
    // replacing by the old range would then overwrite other characters.
    if (!range.found() || range.end() > text.size()
        || text.mid(range.location, range.length) != m_misspelled) {
        stopSpellingCheck();
        showMessage("spell_check_text_modified_while_busy", 1);
        return;
    }

    UndoManager *undo = map->undoManager().get();
    // Later corrections share the first snapshot as long as the undo count is unchanged. Without
    // an undo manager only the first correction of a check prepares one.
    if (!m_undoCaptured || (undo && undo->undoCount() != m_undoDepthAfterCapture)) {
        map->prepareUndoableOperation(localized("action_check_spelling"));
        m_undoCaptured = true;
        m_undoDepthAfterCapture = undo ? undo->undoCount() : -1;
        // Taking the snapshot ends editor modes, which may commit a running edit.
        if (checkedText(current.get()) != text) {
            stopSpellingCheck();
            showMessage("spell_check_text_modified_while_busy", 1);
            return;
        }
    }

    map->beginUpdate();
    replaceWord(current.get(), correction);
    map->elementInvalidated(current.get());
    map->markModified();
    map->endUpdate();
    map->validateElementStates();
    // Replaces the offset behind the old word, so that the correction itself is not searched:
    // "quik" at 4 corrected to "quick" resumes at 9, not 8.
    m_currentLocation = range.location + correction.size();
}

bool MindMapSpellChecker::replaceWord(MindMapElement *element, const QString &correction)
{
    const SpellRange range = m_correctionRange;
    // Generic because nodes and labels offer the same text calls but are handled as separate
    // types.
    auto replaceIn = [&](auto *textElement, const QFont &font, unsigned effects) {
        if (textElement->textFormat() == RichMarkupTextFormat) {
            // The range counts displayed characters, not markup, so the styled text is edited and
            // the markup is built from it again. The converter's isPlain result decides which
            // format is stored.
            const StyledText replaced
                = replacedStyledText(textElement->displayText(), range, correction);
            bool isPlain = false;
            const QString markup
                = RichTextSpanParser::attributedStringToMarkup(replaced, font, effects, &isPlain);
            textElement->setText(markup, isPlain ? PlainTextFormat : RichMarkupTextFormat);
        } else {
            QString text = textElement->text();
            text.replace(range.location, range.length, correction);
            textElement->setText(text, textElement->textFormat());
        }
    };
    if (element->elementType() == ElementTypeNode) {
        auto *node = static_cast<MindMapNode *>(element);
        replaceIn(node, node->font().value_or(QFont()), node->fontEffects());
        return true;
    }
    if (element->elementType() == ElementTypeText) {
        auto *label = static_cast<MindMapText *>(element);
        replaceIn(label, label->font(), label->fontEffects());
        return true;
    }
    return false;
}

void MindMapSpellChecker::ignoreSpelling(const QString &word)
{
    // The tag belongs to a running check, so there is nothing to record the word under otherwise.
    // The position does not move; checkSpelling goes on from it.
    if (!m_busy)
        return;
    m_spellChecker->ignoreWord(word.isEmpty() ? m_misspelled : word, m_spellingTag);
}

// Can be called at any time, also repeatedly: the position is always cleared, while the mode, tag
// and panel are released only if a check was running.
void MindMapSpellChecker::stopSpellingCheck()
{
    m_currentElement.reset();
    m_hasCurrentElement = false;
    m_misspelled.clear();
    m_correctionRange = {};
    m_currentLocation = 0;
    if (!m_busy)
        return;
    // Cleared before the calls to the host and panel, so a nested call from one of them returns
    // early instead of releasing things twice.
    m_busy = false;
    m_undoCaptured = false;
    m_undoDepthAfterCapture = -1;
    if (m_host)
        m_host->setAutoFocusMode(m_saveAutoFocusMode);
    m_spellChecker->closeSpellDocumentWithTag(m_spellingTag);
    m_spellingTag = 0;
    if (m_panel) {
        // Removed before closePanel, so that closing the panel from here is not reported back as
        // the user closing it.
        m_panel->removeCloseObserver(this);
        if (m_panel->isPanelVisible())
            m_panel->closePanel();
    }
}

void MindMapSpellChecker::assureSpellingPanelVisible()
{
    if (!m_panel)
        return;
    // Runs for every word found, so the earlier registration is dropped before a new one is made.
    m_panel->removeCloseObserver(this);
    m_panel->orderFront();
    m_panel->setCloseObserver(this, [this] { spellingPanelClosed(); });
}

void MindMapSpellChecker::spellingPanelClosed()
{
    if (m_panel)
        m_panel->removeCloseObserver(this);
    // Closing the panel cancels the check, which also restores the auto-focus mode.
    stopSpellingCheck();
}
