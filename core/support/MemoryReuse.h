#pragma once

// A big map allocates and frees blocks of megabytes at every edit (snapshots, lists of topics,
// layouts). By default the C library maps such blocks afresh each time and hands the top of its
// heap back to the system, so every page costs a fault again the next time it is touched. Called
// once at the start of a program, before its threads: freed memory stays for reuse.
void keepFreedMemoryForReuse();
