#pragma once

#include "platform/system/SpellChecker.h"

#include <QList>
#include <QString>

#include <memory>

class CompositeElement;
class MindMap;
class MindMapElement;
class SpellingPanel;

// What a map-wide check needs from its editor view.
class MindMapSpellCheckHost
{
public:
    virtual ~MindMapSpellCheckHost() = default;
    // The map the view shows now (null while it shows none). Read on every command, so a
    // check never touches a map the view has let go of.
    virtual MindMap *spellCheckedMindMap() const = 0;
    virtual int autoFocusMode() const = 0;
    virtual void setAutoFocusMode(int mode) = 0;
};

// The spell check of a whole map, one misspelled word at a time: topics in document order,
// each followed by its labels and the labels of its parent relation, then the labels of the
// cross-links. All corrections of one check are one undo step.
class MindMapSpellChecker
{
public:
    // The host and the panel outlive the checker; a null checker means the shared one.
    MindMapSpellChecker(MindMapSpellCheckHost *host, SpellingPanel *panel,
                        SpellChecker *spellChecker = nullptr);
    ~MindMapSpellChecker();
    MindMapSpellChecker(const MindMapSpellChecker &) = delete;
    MindMapSpellChecker &operator=(const MindMapSpellChecker &) = delete;

    // Starts a check or goes on to the next misspelled word.
    void checkSpelling();
    // Replaces the word found by the correction.
    void changeSpelling(const QString &correction);
    // Accepts the word (the one found when empty) for the rest of this check.
    void ignoreSpelling(const QString &word = QString());
    void cancelSpellCheck() { stopSpellingCheck(); }
    void stopSpellingCheck();

    QList<MindMapElement *> collectElements() const;
    static void collectLabels(QList<MindMapElement *> &list, const CompositeElement *composite);
    // The text a check reads: the display string of rich markup, else the stored text.
    static QString checkedText(const MindMapElement *element);

    bool isBusy() const { return m_busy; }
    MindMapElement *currentElement() const { return m_currentElement.lock().get(); }
    QString misspelled() const { return m_misspelled; }
    SpellRange correctionRange() const { return m_correctionRange; }

private:
    void assureSpellingPanelVisible();
    void spellingPanelClosed();
    // The view's map now; a different map than the check's ends the check first.
    MindMap *followViewMap();
    bool replaceWord(MindMapElement *element, const QString &correction);

    MindMapSpellCheckHost *m_host;
    SpellingPanel *m_panel;
    SpellChecker *m_spellChecker;
    MindMap *m_mindMap = nullptr;
    qint64 m_spellingTag = 0;
    qsizetype m_currentLocation = 0;
    SpellRange m_correctionRange;
    bool m_busy = false;
    int m_saveAutoFocusMode = 0;
    bool m_undoCaptured = false;
    // The undo manager's depth right after the check's snapshot: another step on top means
    // the next correction needs a snapshot of its own.
    qsizetype m_undoDepthAfterCapture = -1;
    // Not retained: an element that goes away simply ends its part of the check.
    std::weak_ptr<MindMapElement> m_currentElement;
    bool m_hasCurrentElement = false;
    QString m_misspelled;
};
