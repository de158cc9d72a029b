// SIGINT, SIGTERM and SIGHUP end moxtally-report at once, whatever it is doing: walking,
// ordering or writing a report, reading or comparing reports, or waiting on a pipe or FIFO.
// The handler itself ends the process: it removes the temporary file of a save in progress
// (files/SaveInterruption.h), says "moxtally-report: interrupted; nothing written" and exits
// with 130, so no loop of the program needs to look for an interrupt. Once a save has put
// its file in place, or while it does so, a signal ends nothing: the run finishes as it
// would have, and says what it wrote.
// Caller: main. Relies on POSIX signals and the writer's sections.
#pragma once

namespace mox::cli {

// Catches the three signals for the rest of the run.
void EndOnTerminationSignals();

// Whether the progress line is on standard error now: the handler clears it first.
void SetProgressLineShown(bool shown);

}  // namespace mox::cli
