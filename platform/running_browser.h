// Ending the browser that runs now, so that another can start on another disc (the browser keeps
// to one running copy). The browser holds an flock on its lock file for its whole run; the
// kernel's lock table names the process that holds it. The browser takes SIGTERM as a normal
// end: its settings are written as they change, and it asks nothing.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// The browser process of this user that holds the lock on lockPath, if one does.
std::optional<pid_t> RunningBrowser(const std::string& lockPath);

// Asks that browser to end and waits up to timeoutMs for its lock to be free. True when no
// browser holds the lock any more (or none did).
bool EndRunningBrowser(const std::string& lockPath, int timeoutMs);
