#pragma once

// What every program that paints maps runs once at start-up, before anything is painted: loads
// the cloud outline. Later calls do nothing.
void initRendering();
