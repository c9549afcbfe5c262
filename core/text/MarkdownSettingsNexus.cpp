/*
 * Keeps one process-wide switch for Markdown interpretation in step with a user default. Creating
 * the object loads the stored value and starts observing the defaults; later changes pass through
 * the setter, which announces real changes to the rest of the program. Reading the switch needs no
 * object.
 */
#include "core/text/MarkdownSettingsNexus.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <atomic>

const QString markdownSyntaxSupportChangedNotification
    = QStringLiteral("MarkdownSyntaxSupportChangedNotification");

namespace {

const QString markDownSyntaxEnabledKey = QStringLiteral("markDownSyntaxEnabled");

// Read by conversions on any thread, hence atomic.
std::atomic<bool> syntaxEnabled {true};

MarkdownSettingsNexus *&sharedInstance()
{
    // Never destroyed: it lives until the process ends, past the notification centre's teardown.
    static MarkdownSettingsNexus *instance = nullptr;
    return instance;
}

} // namespace

MarkdownSettingsNexus &MarkdownSettingsNexus::instance()
{
    if (!sharedInstance())
        sharedInstance() = new MarkdownSettingsNexus;
    return *sharedInstance();
}

void MarkdownSettingsNexus::resetInstance()
{
    delete sharedInstance();
    sharedInstance() = nullptr;
}

MarkdownSettingsNexus::MarkdownSettingsNexus()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The default is registered before the read below, so that a preference nobody has set comes
    // out as on.
    defaults.registerDefaults({{markDownSyntaxEnabledKey, true}});
    // This first load bypasses the setter, so it posts no notification even if it turns the switch
    // off.
    syntaxEnabled = defaults.boolForKey(markDownSyntaxEnabledKey);
    // The binding: a preference control writing the user default changes the option directly.
    NotificationCenter::defaultCenter().addObserver(
        this, UserDefaultsDidChangeNotification, nullptr, [this](const Notification &note) {
            if (note.userInfo.value(QStringLiteral("key")).toString() != markDownSyntaxEnabledKey)
                return;
            setMarkDownSyntaxEnabled(
                UserDefaults::standardUserDefaults().boolForKey(markDownSyntaxEnabledKey));
        });
}

MarkdownSettingsNexus::~MarkdownSettingsNexus()
{
    // The observer's lambda holds this pointer and must not outlive the object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool MarkdownSettingsNexus::markDownSyntaxEnabled()
{
    return syntaxEnabled.load(std::memory_order_relaxed);
}

void MarkdownSettingsNexus::setMarkDownSyntaxEnabled(bool enabled)
{
    // The exchange swaps and reports the old value in one step, so when two threads set the same
    // new value only one of them posts.
    if (syntaxEnabled.exchange(enabled) == enabled)
        return;
    NotificationCenter::defaultCenter().postNotificationName(
        markdownSyntaxSupportChangedNotification);
}
