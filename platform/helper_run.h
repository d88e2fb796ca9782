// Running a helper program the disc-image mounting needs (fuseiso9660, fusermount, mount) and
// waiting for it: an argument list, never a shell command line; standard input from /dev/null;
// its output (both streams) kept for the error message. The helper gets none of the caller's
// other descriptors, so a daemon it leaves behind (a FUSE filesystem) holds no lock of ours.
#pragma once

#include <string>
#include <vector>

struct THelperResult {
  bool Started = false;  // false: the program could not be executed (missing, not executable)
  int ExitCode = -1;     // -1: ended by a signal or by the time limit
  std::string Output;
};

// Runs `program` (looked up on PATH) with `arguments` (argv[0] is added), killed after
// `timeoutMs`.
THelperResult RunHelper(const std::string& program, const std::vector<std::string>& arguments,
                        int timeoutMs = 30000);

// The full path of `program` on PATH, or empty.
std::string FindProgram(const std::string& program);
