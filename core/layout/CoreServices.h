#pragma once

// Registers the core's own implementations of the model's service interfaces (the layout engine,
// the formats' reading and writing, the undo snapshots, checked in debug builds against changes
// that forgot to mark their topic) and the opening of voice memos kept with the map.
// Every program and test executable that uses the core calls it once at start-up; calling it
// again is harmless.
void registerCoreServices();
