// The commands of vexa-disc. Each gets the arguments after its name and returns the exit status
// (0 success, 1 failure or nothing found, 2 usage error).
#pragma once

#include <string>
#include <vector>

using TArgs = std::vector<std::string>;

int CmdBuild(const TArgs& args);
int CmdDump(const TArgs& args);
int CmdSearch(const TArgs& args);
int CmdOptions(const TArgs& args);
int CmdUnzip(const TArgs& args);
int CmdZipinfo(const TArgs& args);
int CmdInfo(const TArgs& args);
// info on a disc image mounted at MountPoint for the command (args name the folder on it): the
// places are given inside the image, IMAGE:/..., as the mount ends with the command.
int CmdInfoOnImage(const std::string& image, const std::string& mountPoint, const TArgs& args);
int CmdCheck(const TArgs& args);
int CmdShelf(const TArgs& args);
