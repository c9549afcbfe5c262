/*
 * Shows one misspelled word at a time with the checker's guesses and turns button clicks into
 * signals, leaving the search and the replacement to whatever is connected. A new word refills the
 * guess list and the correction field; picking a guess overwrites the field, and Change sends the
 * text the field then holds. Choosing a language goes straight to the checker. Closing is reported
 * to a single observer, stored with an owner pointer that serves as its key.
 */
#include "app/editor/text/SpellingPanel.h"

#include "platform/foundation/Localized.h"
#include "platform/system/SpellChecker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

void SpellingPanel::setCloseObserver(const void *owner, std::function<void()> observer)
{
    m_observerOwner = owner;
    m_closeObserver = std::move(observer);
}

void SpellingPanel::removeCloseObserver(const void *owner)
{
    // A late removal by an earlier owner does nothing: if A sets an observer and then B does, A's
    // removal finds B stored and B's observer stays.
    if (owner != m_observerOwner)
        return;
    m_observerOwner = nullptr;
    m_closeObserver = nullptr;
}

void SpellingPanel::panelWillClose()
{
    // The observer may remove itself while it runs.
    const std::function<void()> observer = m_closeObserver;
    if (observer)
        observer();
}

SpellingPanelWindow::SpellingPanelWindow(SpellChecker *checker, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , m_checker(checker ? checker : &SpellChecker::sharedSpellChecker())
    , m_correction(new QLineEdit(this))
    , m_guesses(new QListWidget(this))
    , m_languages(new QComboBox(this))
{
    setWindowTitle(localized("spelling_panel_title"));
    auto *findNext = new QPushButton(localized("spelling_panel_find_next"), this);
    auto *change = new QPushButton(localized("spelling_panel_change"), this);
    auto *ignore = new QPushButton(localized("spelling_panel_ignore"), this);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(change);
    buttons->addWidget(findNext);
    buttons->addWidget(ignore);
    buttons->addStretch();
    auto *lists = new QVBoxLayout;
    lists->addWidget(m_correction);
    lists->addWidget(m_guesses);
    auto *top = new QHBoxLayout;
    top->addLayout(lists, 1);
    top->addLayout(buttons);
    auto *language = new QFormLayout;
    language->addRow(localized("spelling_panel_language"), m_languages);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(language);

    fillLanguages();
    connect(m_guesses, &QListWidget::currentTextChanged, m_correction, &QLineEdit::setText);
    connect(findNext, &QPushButton::clicked, this, &SpellingPanelWindow::findNextRequested);
    connect(change, &QPushButton::clicked, this, [this] { Q_EMIT changeRequested(correction()); });
    connect(ignore, &QPushButton::clicked, this, [this] { Q_EMIT ignoreRequested(m_word); });
    connect(m_languages, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!name.isEmpty())
            m_checker->setLanguage(name);
    });
}

SpellingPanelWindow *SpellingPanelWindow::sharedSpellingPanel()
{
    // A top-level window of the application; Qt closes it with the others at exit.
    static QPointer<SpellingPanelWindow> shared;
    // The pointer turns null when the window is destroyed, so a later call makes a new one.
    if (!shared) {
        shared = new SpellingPanelWindow;
        shared->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return shared;
}

void SpellingPanelWindow::fillLanguages()
{
    // Adding items to an empty combo box makes the first one current; unblocked, a refill could
    // set that language before the checker's own is read below.
    const QSignalBlocker blocker(m_languages);
    m_languages->clear();
    m_languages->addItems(m_checker->availableLanguages());
    m_languages->setCurrentText(m_checker->language());
}

void SpellingPanelWindow::orderFront()
{
    show();
    raise();
}

void SpellingPanelWindow::updateSpellingPanelWithMisspelledWord(const QString &word)
{
    m_word = word;
    m_guesses->clear();
    if (!word.isEmpty())
        m_guesses->addItems(m_checker->guessesForWord(word));
    // Set last, because clearing a list that has a current row emits an empty text, which the
    // constructor's connection writes into this field. Without guesses the word itself is offered.
    m_correction->setText(m_guesses->count() > 0 ? m_guesses->item(0)->text() : word);
}

QString SpellingPanelWindow::correction() const
{
    return m_correction->text();
}

void SpellingPanelWindow::closeEvent(QCloseEvent *event)
{
    // The observer runs before this close hides the window.
    panelWillClose();
    QWidget::closeEvent(event);
}
