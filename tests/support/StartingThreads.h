// Every program that links GoogleTest returns from main only once each of its
// other threads has started: under 32-bit Wine, a process that ends while one
// of its threads is still starting is brought down by SIGSEGV, after its tests
// passed. GoogleTest starts such a thread (the watcher of its thread-local
// values) the first time a test traces or reports a failure, which may be the
// last thing the process does.
#pragma once

namespace tessel::test {

// Whether some other thread of the process has not yet run its start-up
// notifications (a thread that has just been created, or one created suspended).
bool threadsStillStarting();

// Waits until no thread is still starting, for 30 s at most: a thread kept
// suspended must not hold the process forever.
void waitForStartingThreads();

} // namespace tessel::test
