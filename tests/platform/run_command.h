// Running a host tool from a test (xorriso, mke2fs, mount): its exit status and its output.
#pragma once

#include <string>
#include <vector>

struct TCommandResult {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr together
};

// Runs argv[0] found on PATH with the arguments as given (no shell); optionally in `workingDir`.
TCommandResult RunCommand(const std::vector<std::string>& argv, const std::string& workingDir = {});
