#include "core/support/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks up to this size come from the heap, where freed ones are reused.
constexpr int MappedBlockMinimum = 32 * 1024 * 1024;
// Free memory at the top of the heap is kept up to this much; beyond, it goes back to the system.
constexpr int KeptHeapTop = 128 * 1024 * 1024;

} // namespace

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, MappedBlockMinimum);
    mallopt(M_TRIM_THRESHOLD, KeptHeapTop);
#endif
}
