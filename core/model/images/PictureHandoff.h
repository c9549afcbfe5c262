#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>

// Pictures a conversion has just encoded, by their bytes, as decoding those bytes gives them.
// The map opened from the conversion's result then takes them from here rather than decoding
// every picture a second time. Offered and taken only while a handoff lives, on the thread that
// made it; taking may happen on several threads at once while nothing is offered.
class PictureHandoff
{
public:
    PictureHandoff();
    ~PictureHandoff();
    PictureHandoff(const PictureHandoff &) = delete;
    PictureHandoff &operator=(const PictureHandoff &) = delete;

    // The handoff the calling thread made that lives now, or nullptr.
    static PictureHandoff *current();

    // Held until the handoff ends, within a budget of decoded bytes.
    void offer(const QByteArray &bytes, const QImage &image);
    // The picture offered with exactly these bytes, or a null picture.
    QImage decoded(const QByteArray &bytes) const;

private:
    PictureHandoff *m_previous = nullptr;
    QHash<QByteArray, QImage> m_pictures;
    qint64 m_heldBytes = 0;
};
