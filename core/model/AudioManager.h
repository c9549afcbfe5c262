#pragma once

#include <QString>

#include <functional>

class MindMapStorage;

// Plays voice memos attached to topics.
class AudioManager
{
public:
    // Hands an expanded cloud link to the storage's provider, which opens it.
    using CloudLinkOpener = std::function<void(MindMapStorage *storage, const QString &document)>;

    static AudioManager &instance();

    // Registered by the storage layer at start-up; without one cloud memos are not opened.
    static void setCloudLinkOpener(CloudLinkOpener opener);

    void playbackVoiceMemoLink(const QString &link, MindMapStorage *storage);
    void voiceMemoLinkError(const QString &link);
};
