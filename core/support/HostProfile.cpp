/*
 * Holds one process-wide HostProgram in an atomic, Application until set.
 */
#include "core/support/HostProfile.h"

#include <atomic>

namespace {

std::atomic<HostProgram> currentProgram {HostProgram::Application};

} // namespace

HostProgram hostProgram()
{
    return currentProgram.load();
}

void setHostProgram(HostProgram program)
{
    currentProgram.store(program);
}

bool hostIsExtension()
{
    // Whatever is not Application counts, MetadataImporter included.
    return hostProgram() != HostProgram::Application;
}
