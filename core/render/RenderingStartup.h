#pragma once

// What every program that paints maps runs once at start-up, before anything is painted: loads
// the cloud outline, fills the stock icon registries and registers the off-screen renderer.
void initRendering();
