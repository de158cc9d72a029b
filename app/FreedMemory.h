// Giving the memory the program has freed back to the system. The allocator keeps what is
// freed for reuse, in the part of the heap of the thread that freed it: a walk's helpers, a
// background task's thread and a closed report of a million directories leave tens of
// megabytes there that the program may never use again. Called where much has just been
// freed: once a report's lines are ordered (on the ordering's thread) and at the end of a scan
// run, and when a report or comparison window has gone. Not after reading a report file: what
// the reader freed is used again at once, by the window or the comparison made of it, and pages
// given back would have to be taken again.
#pragma once

namespace mox {

// Now: a millisecond or two for a heap of a hundred megabytes.
void ReturnFreedMemory();
// At the next pass of the message loop, once what is being destroyed now has gone.
void ReturnFreedMemorySoon();

}  // namespace mox
