#pragma once

// What every program that paints maps runs once at start-up, before anything is painted:
// registers the core's services (the layout engine and the off-screen renderer), loads the cloud
// outline and fills the stock icon registries. Later calls do nothing.
void initRendering();
