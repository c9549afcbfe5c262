#pragma once

#include "app/shell/OVDocumentController.h"

// Stand-in controller of either window style until the styles' own controllers are built:
// documents open in their own windows, and a launch that opened nothing shows a new map.
class ShellDocController : public OVDocumentController
{
    Q_OBJECT
public:
    explicit ShellDocController(bool singleWindow)
        : m_singleWindow(singleWindow)
    { }

    bool isSingleWindowApp() const override { return m_singleWindow; }
    void postApplicationDidFinishLaunching() override;

private:
    bool m_singleWindow;
};
