#pragma once
// How the C library's heap serves a conversion that allocates hundreds of megabytes in small
// blocks.

namespace varnet::platform {

// Called first thing in main with main's argv. When an argument names a file of a few
// megabytes or more (a bill of thousands of positions), the heap is backed by the kernel's
// transparent huge pages on Linux with glibc: with 4 KB pages every first touch of a page is a
// fault, and those faults took a third of the time of a 10,000-position conversion. glibc
// takes that setting (GLIBC_TUNABLES "glibc.malloc.hugetlb") only when a program starts, so
// the program starts itself once more with it added (and with blocks of megabytes kept on the
// heap, whose pages are then used again instead of cleared anew), and then puts the user's
// environment back for the programs it starts. When GLIBC_TUNABLES names the setting already,
// whatever its value, or the new start fails, it goes on as it is. Nothing happens in a program
// linked with mimalloc, whose heap takes the place of glibc's, and elsewhere nothing beyond
// what the C library offers at run time.
void PrepareHeap(char** argv);

} // namespace varnet::platform
