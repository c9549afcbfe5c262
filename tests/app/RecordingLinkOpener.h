#pragma once

#include "app/kit/LinkOpeningPolicy.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop while it lives: records every address it is asked to open.
class RecordingLinkOpener : public LinkOpener
{
public:
    RecordingLinkOpener()
        : m_registration(this)
    { }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return succeed;
    }
    QList<QUrl> opened;
    bool succeed = true;

private:
    ScopedServiceRegistration<LinkOpener> m_registration;
};
