// Starting a program detached from the browser, and hearing how its start went. The program runs
// in a new session under a short-lived watcher: the browser's own child ends at once (and is
// reaped at once), the watcher is adopted by the system and reports the program's exit status
// through a close-on-exec pipe. Between fork and exec only async-signal-safe calls are made, as
// the browser has threads of its own (Qt's).
#pragma once

#include <functional>
#include <string>
#include <vector>

// How the started program ended: its exit code, or -1 when a signal ended it or nothing could be
// learned. 127: it could not be executed.
using TLaunchExit = std::function<void(int exitCode, long long elapsedMs)>;

// Starts `program` (an absolute path) with `arguments` (argv[0] is added) in `workingDir`
// (unchanged when empty). False when the process could not be created. onExit, when set, runs on
// the calling thread's Qt event loop once the program has ended; without a running
// QCoreApplication it is never called.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDir, TLaunchExit onExit);
