/*
 * Builds a page of check boxes from a table whose rows give a title key, an optional hint key and
 * a settings key. All the work is done in the constructor; bindCheckBox ties each box to its
 * setting, so the page needs no handlers of its own.
 */
#include "app/preferences/AdvancedOptionsViewController.h"

#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

AdvancedOptionsViewController::AdvancedOptionsViewController(QWidget *parent)
    : PreferencesPage(parent)
{
    // Row order is both the order on the page and the order of m_checks, which callers of checks()
    // index by position. A null hint means that no label is added.
    const struct
    {
        const char *title;
        const char *hint;
        const char *key;
    } switches[] = {
        {"action_default_word_wrap", "global_style_options_default_word_wrap_message",
         "applyDefaultWordWrap"},
        {"general_options_restore_zoom_factor", "general_options_restore_zoom_factor_hint",
         "restoreZoomFactor"},
        {"option_center_connected_central_themes", nullptr, "centerConnectedCentralThemes"},
        {"option_auto_left_right_text_alignment", nullptr, "autoTextAlignment"},
        {"option_auto_hide_toolbar_in_full_screen_editing_mode", nullptr,
         "autoHideToolbarFullScreen2"},
    };
    auto *layout = new QVBoxLayout(this);
    for (const auto &entry : switches) {
        auto *check = new QCheckBox(localized(QLatin1String(entry.title)), this);
        bindCheckBox(check, QLatin1String(entry.key));
        layout->addWidget(check);
        m_checks.append(check);
        if (entry.hint) {
            auto *hint = new QLabel(localized(QLatin1String(entry.hint)), this);
            hint->setWordWrap(true);
            // A palette role instead of a fixed colour lets the hint follow a change of palette.
            hint->setForegroundRole(QPalette::PlaceholderText);
            // The left margin of 24 indents the hint beneath its check box, and 6 below parts it
            // from the next switch.
            hint->setContentsMargins(24, 0, 0, 6);
            layout->addWidget(hint);
        }
    }
    layout->addStretch();
}
