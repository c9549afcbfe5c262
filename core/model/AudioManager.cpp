/*
 * Routes a voice memo link by its protocol: cloud links go to the registered opener, and links
 * that cannot be used end in an editor notification. The opener is shared by the whole process and
 * has to be registered before cloud playback does anything.
 */
#include "core/model/AudioManager.h"

#include "core/model/FeedbackCenter.h"
#include "core/support/ProtocolUtils.h"
#include "platform/foundation/Localized.h"

namespace {

// Editor notification state of a failure.
constexpr quint64 VoiceMemoErrorState = 2;

// A function-local static is built on first use, so registration works even during static
// initialization.
AudioManager::CloudLinkOpener &cloudLinkOpener()
{
    static AudioManager::CloudLinkOpener opener;
    return opener;
}

} // namespace

AudioManager &AudioManager::instance()
{
    static AudioManager manager;
    return manager;
}

void AudioManager::setCloudLinkOpener(CloudLinkOpener opener)
{
    cloudLinkOpener() = std::move(opener);
}

void AudioManager::playbackVoiceMemoLink(const QString &link, MindMapStorage *storage)
{
    if (!storage || link.isEmpty())
        return;
    QString protocol;
    QString document;
    // Both outputs are used only after a successful conversion; a failed one reports the raw link.
    if (!ProtocolUtils::convertLink(link, &protocol, &document)) {
        voiceMemoLinkError(link);
        return;
    }
    if (protocol.compare(QLatin1String("local-audio"), Qt::CaseInsensitive) == 0) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("audio_playback_error"), QStringLiteral("Voice memo is not stored in cloud."),
            VoiceMemoErrorState);
        return;
    }
    if (protocol.compare(QLatin1String("cloud"), Qt::CaseInsensitive) == 0) {
        // An empty std::function tests false; calling it would throw, so without an opener the
        // request ends silently.
        if (const CloudLinkOpener &opener = cloudLinkOpener())
            opener(storage, document);
        return;
    }
    voiceMemoLinkError(link);
}

void AudioManager::voiceMemoLinkError(const QString &link)
{
    FeedbackCenter::feedbackCenter().showEditorNotification(localized("audio_playback_error"), link,
                                                            VoiceMemoErrorState);
}
