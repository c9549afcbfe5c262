#pragma once

#include <QString>

extern const QString markdownSyntaxSupportChangedNotification;

// Holds whether Markdown markers are interpreted. The value itself is process-wide and starts
// on, so texts are interpreted even where this object is never created; the object ties it to
// the "markDownSyntaxEnabled" user default.
class MarkdownSettingsNexus
{
public:
    static MarkdownSettingsNexus &instance();
    // Tests only: drops the object (and its binding); the process-wide value stays as it is.
    static void resetInstance();

    MarkdownSettingsNexus();
    ~MarkdownSettingsNexus();
    MarkdownSettingsNexus(const MarkdownSettingsNexus &) = delete;
    MarkdownSettingsNexus &operator=(const MarkdownSettingsNexus &) = delete;

    static bool markDownSyntaxEnabled();
    // Posts markdownSyntaxSupportChangedNotification when the value changes.
    void setMarkDownSyntaxEnabled(bool enabled);
};
