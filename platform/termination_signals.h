// The signals that end a program from outside (SIGTERM from the desktop's logout or `kill`,
// SIGHUP when its terminal goes, SIGINT from Ctrl+C) end the running event loops instead of the
// process at once, so that what the program set up (a disc image it mounted) is taken down as at
// a normal end. A second such signal ends the process at once, should that tear-down hang.
#pragma once

#include <functional>

// Installs the handlers; call once, after the application object exists. The event loop then
// exits with 128 + the signal's number.
void QuitOnTerminationSignals();

// For a program that runs without an event loop (a command of a command-line tool): the three
// signals are blocked in every thread and a thread of its own waits for them; when one comes, it
// runs the cleanup set last (SetTerminationCleanup) and ends the process with 128 + the signal's
// number. SIGPIPE is blocked too, so that a write to a closed pipe (`| head`) fails with EPIPE
// and the run ends as usual, cleanup included. Call first in main, before any thread starts
// (threads inherit the blocked signals; programs started through RunHelper get them back).
void EndOnTerminationSignals();

// The cleanup for EndOnTerminationSignals (empty: none). It waits while the signal thread runs
// the one set before.
void SetTerminationCleanup(std::function<void()> cleanup);

// Holds off the end by a signal while it lives: a mount being made is noted (its cleanup set)
// before the signal thread may act, and a cleanup run by the program itself is not run twice.
class TTerminationHold {
 public:
  TTerminationHold();
  ~TTerminationHold();
  TTerminationHold(const TTerminationHold&) = delete;
  TTerminationHold& operator=(const TTerminationHold&) = delete;
};

// Runs cleanup should the process end through exit() while this lives, past the destructors of
// main's own objects: Qt ends a program whose X server went away so.
class TExitCleanup {
 public:
  explicit TExitCleanup(std::function<void()> cleanup);
  ~TExitCleanup();
  TExitCleanup(const TExitCleanup&) = delete;
  TExitCleanup& operator=(const TExitCleanup&) = delete;
};
