// Giving the memory the program has freed back to the system. The allocator keeps what is
// freed for reuse, in the part of the heap of the thread that freed it: a walk's helpers, a
// background task's thread and a closed report of a million directories leave tens of
// megabytes there that the program may never use again. Called where much has just been
// freed: at the end of a background task's work and of a scan run, and when a report or
// comparison window has gone.
#pragma once

namespace mox {

// Now: a millisecond or two for a heap of a hundred megabytes.
void ReturnFreedMemory();
// At the next pass of the message loop, once what is being destroyed now has gone.
void ReturnFreedMemorySoon();

}  // namespace mox
