#pragma once

// Which program the core runs in. Each program's main sets it once, before anything else; core
// operations that behave differently outside the application ask it instead of being compiled
// differently.
enum class HostProgram {
    Application,
    Thumbnailer,
    Previewer,
    MetadataImporter,
};

HostProgram hostProgram();
void setHostProgram(HostProgram program);
// True in the thumbnailer and the previewer: maps live for one request and are never edited.
bool hostIsExtension();
