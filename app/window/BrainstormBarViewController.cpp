/*
 * Runs a small input bar over the map view: Return turns the typed text into a topic, and the
 * field is emptied for the next one. The bar is built lazily, placed in the map view by show() and
 * slid in and out by one timed animation that works on its geometry and opacity. A counter kept in
 * the user defaults follows how many topics were added and shortens the field's hint once its
 * limit is reached.
 */
#include "app/window/BrainstormBarViewController.h"

#include "app/editor/MindMapViewer.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/inspector/outline/SearchBarContainer.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

const QString BrainstormBarViewController::HintCounterDefaultsKey
    = QStringLiteral("BrainstormHint.counter");

// The animation timer takes m_clock, not the parameter, so it also gets the system clock when null
// was passed; m_clock must stay declared before m_animation for that.
BrainstormBarViewController::BrainstormBarViewController(MindMapViewer *editor, Clock *clock,
                                                         QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_clock(clock ? clock : Clock::systemClock())
    , m_animation(m_clock)
{ }

BrainstormBarViewController::~BrainstormBarViewController()
{
    // The observer's lambda captures this, so it must go before the object does.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A bar that was placed belongs to its parent; one that never got a parent is deleted here. If
    // the parent has already deleted it, the QPointer is null.
    if (m_view && !m_view->parent())
        delete m_view;
}

SearchBarContainer *BrainstormBarViewController::view()
{
    loadView();
    return m_view;
}

void BrainstormBarViewController::loadView()
{
    // The QPointer turns null when a parent deletes the bar, so a later call builds a fresh one
    // instead of using the dead view.
    if (m_view)
        return;
    m_view = new SearchBarContainer;
    m_view->setObjectName(QStringLiteral("brainstormBar"));
    auto *layout = new QHBoxLayout(m_view);
    layout->setContentsMargins(8, 6, 4, 6);
    m_iconView = new QLabel(m_view);
    m_iconView->setPixmap(ActionBarPictures::picture(QStringLiteral("lightbulb")).pixmap(16, 16));
    layout->addWidget(m_iconView);
    m_inputField = new QLineEdit(m_view);
    m_inputField->setMinimumWidth(240);
    // Lets eventFilter() see Escape before the field does.
    m_inputField->installEventFilter(this);
    connect(m_inputField, &QLineEdit::returnPressed, this,
            &BrainstormBarViewController::addButtonClick);
    layout->addWidget(m_inputField, 1);
    m_closeButton = new QToolButton(m_view);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(ActionBarPictures::picture(QStringLiteral("xmark")));
    m_closeButton->setToolTip(localized("close_button_title"));
    connect(m_closeButton, &QToolButton::clicked, this,
            &BrainstormBarViewController::closeButtonClick);
    layout->addWidget(m_closeButton);
    m_view->adjustSize();
    m_view->hide();

    // Limited to notifications of this bar, so cancelling another search bar does not close it.
    NotificationCenter::defaultCenter().addObserver(
        this, SearchBarContainer::CancelledNotification, m_view.data(),
        [this](const Notification &) { closeButtonClick(); });
    m_inputField->setPlaceholderText(localized("brainstorm_bar_hint_long"));
    // The full size is remembered here because the live geometry is no measure later: the slide-in
    // starts from height 0.
    m_originalSize = m_view->sizeHint();
    // setHintCounter() ignores values that are not above the current one. Starting from 0 lets a
    // stored 4 through, so the short hint shows at once, also on a rebuilt bar.
    m_hintCounter = 0;
    setHintCounter(int(UserDefaults::standardUserDefaults().integerForKey(HintCounterDefaultsKey)));
}

bool BrainstormBarViewController::isShown() const
{
    // A closed bar keeps its parent and is merely hidden, so both have to be checked.
    return m_view && m_view->parentWidget() && !m_view->isHidden();
}

void BrainstormBarViewController::show()
{
    loadView();
    if (!m_editor)
        return;
    if (isShown()) {
        m_inputField->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_view->parentWidget() != m_editor)
        m_view->setParent(m_editor);
    const QSize size = brainstormBarSize();
    const int top = int(std::round(m_editor->safeAreaRect().top()));
    // Flush with the right edge: a view 800 wide and a bar 300 wide put it at x = 500, below the
    // top of the safe area.
    const QRect end(m_editor->width() - size.width(), top, size.width(), size.height());
    // The session shows the bar first; the animation's first step then sets it to height 0 in the
    // same call, before control returns to the event loop.
    startSession();
    animate(QRect(end.topLeft(), QSize(size.width(), 0)), end, false);
}

void BrainstormBarViewController::startSession()
{
    loadView();
    m_inputField->clear();
    // The last close left the effect at opacity 0, and without this the bar would come back
    // invisible.
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
        fade->setOpacity(1);
    m_view->show();
    m_view->raise();
    m_inputField->setFocus(Qt::OtherFocusReason);
}

void BrainstormBarViewController::addButtonClick()
{
    MindMap *map = m_editor ? m_editor->mindMap() : nullptr;
    // Either the map or its view may forbid editing. Here and on the failures below the typed text
    // stays in the field.
    if (!map || map->readOnly() || m_editor->readOnly())
        return;
    const QString text = m_inputField->text().trimmed();
    if (text.isEmpty())
        return;
    MindMapNode *node = map->addBrainstormNodeWithText(text);
    if (!node)
        return;
    // Reached once the topic exists, so failed entries neither count towards the hint nor clear
    // the field.
    scrollElement(node);
    setHintCounter(m_hintCounter + 1);
    m_inputField->clear();
}

void BrainstormBarViewController::scrollElement(MindMapElement *element)
{
    MindMap *map = m_editor ? m_editor->mindMap() : nullptr;
    if (!map || !element)
        return;
    // Made visible before it is selected and scrolled to, so that both act on an element that is
    // shown.
    map->forceElementVisible(element);
    map->setSelectedElement(element);
    m_editor->scrollElementVisible(element, true);
}

void BrainstormBarViewController::setHintCounter(int counter)
{
    // The counter can only rise, up to 4: a fifth topic asks for 5, is cut to 4 and returns
    // without another write to the defaults. The step from 3 to 4 is the one that swaps the hint.
    counter = std::min(counter, HintCounterLimit);
    if (counter <= m_hintCounter)
        return;
    m_hintCounter = counter;
    UserDefaults::standardUserDefaults().setInteger(counter, HintCounterDefaultsKey);
    if (counter == HintCounterLimit && m_inputField)
        m_inputField->setPlaceholderText(localized("brainstorm_bar_hint_condensed"));
}

void BrainstormBarViewController::closeButtonClick()
{
    if (!m_view || m_view->isHidden())
        return;
    const QRect from = m_view->geometry();
    // The bar leaves upwards by its own height: from y = 10 with height 40 it ends at y = -30,
    // fading on the way, and is hidden at the end.
    animate(from, from.translated(0, -from.height()), true);
    if (m_editor)
        m_editor->setFocus(Qt::OtherFocusReason);
}

void BrainstormBarViewController::animate(const QRect &from, const QRect &to, bool hideAtEnd)
{
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect());
    // Made at the first close and kept on the view for later ones. A slide-in needs none, as it
    // stays at full opacity.
    if (hideAtEnd && !fade) {
        fade = new QGraphicsOpacityEffect(m_view);
        m_view->setGraphicsEffect(fade);
    }
    const double start = m_clock->now();
    const auto step = [this, from, to, hideAtEnd, start] {
        // The map view may delete the bar while the slide still runs.
        if (!m_view)
            return;
        // Progress comes from the clock, not from counted frames, so a late tick jumps ahead
        // instead of lengthening the slide. After 0.1 of 0.25 seconds it is 0.4, and a height
        // going from 0 to 40 stands at 16. The cap keeps a late tick from overshooting.
        const double progress = std::min(1.0, (m_clock->now() - start) / AnimationDuration);
        const auto mix = [progress](int a, int b) {
            return int(std::lround(a + (b - a) * progress));
        };
        m_view->setGeometry(mix(from.x(), to.x()), mix(from.y(), to.y()),
                            mix(from.width(), to.width()), mix(from.height(), to.height()));
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
            effect->setOpacity(hideAtEnd ? 1 - progress : 1);
        if (progress < 1)
            return;
        m_animation.stop();
        if (hideAtEnd)
            m_view->hide();
    };
    // Run once directly, so the bar takes its start position now rather than at the first tick.
    step();
    if (m_view && m_view->geometry() != to)
        m_animation.startRepeating(1.0 / 60, step);
}

bool BrainstormBarViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Escape with text clears the text; without text it goes on to the bar, which closes.
    if (watched == m_inputField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && !m_inputField->text().isEmpty()) {
        m_inputField->clear();
        // Swallowing the key keeps the same press from reaching the bar and closing it; a second
        // Escape finds the field empty and passes.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
