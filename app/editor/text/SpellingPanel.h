#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class SpellChecker;

// The panel of a map-wide spell check: shows the word found and its guesses, and offers Find
// Next, Change and Ignore. The check that shows it observes its closing.
class SpellingPanel
{
public:
    virtual ~SpellingPanel() = default;

    virtual void orderFront() = 0;
    virtual bool isPanelVisible() const = 0;
    virtual void closePanel() = 0;
    // An empty word clears the panel.
    virtual void updateSpellingPanelWithMisspelledWord(const QString &word) = 0;

    // One observer at a time: the check that showed the panel last. Removing takes effect only
    // for the owner that set it.
    void setCloseObserver(const void *owner, std::function<void()> observer);
    void removeCloseObserver(const void *owner);

protected:
    void panelWillClose();

private:
    const void *m_observerOwner = nullptr;
    std::function<void()> m_closeObserver;
};

// The panel as a tool window. Its buttons are signals; the editor view connects them to its
// check (findNext to checkSpelling, change to changeSpelling, ignore to ignoreSpelling).
class SpellingPanelWindow : public QWidget, public SpellingPanel
{
    Q_OBJECT

public:
    explicit SpellingPanelWindow(SpellChecker *checker = nullptr, QWidget *parent = nullptr);

    // The application's one panel, created on first use.
    static SpellingPanelWindow *sharedSpellingPanel();

    void orderFront() override;
    bool isPanelVisible() const override { return isVisible(); }
    void closePanel() override { close(); }
    void updateSpellingPanelWithMisspelledWord(const QString &word) override;

    // The correction the Change button hands on.
    QString correction() const;

Q_SIGNALS:
    void findNextRequested();
    void changeRequested(const QString &correction);
    void ignoreRequested(const QString &word);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillLanguages();

    SpellChecker *m_checker;
    QString m_word;
    QLineEdit *m_correction;
    QListWidget *m_guesses;
    QComboBox *m_languages;
};
