// The check of a program's folder as the directory copy would walk it, without copying: what the
// copy leaves out (a link to a file off the disc: /etc/passwd, /proc/self/environ, a file in the
// user's home; a fifo, socket or device node; a folder that repeats a folder above it, as the
// looping directory records of a damaged image make it) and a folder it cannot read.
#pragma once

#include "tools/vexa-disc/disc_check.h"

#include <map>
#include <string>
#include <vector>

// The problems of the folder hostDir (with a trailing '/') on the disc whose root is discRoot,
// each naming its path below hostDir; empty when the copy would take every entry.
std::vector<TDiscFinding> ProgramFolderProblems(const std::string& hostDir,
                                                const std::string& discRoot);

// The same for the folders of many programs, each folder walked once.
class TProgramFolders {
 public:
  const std::vector<TDiscFinding>& Problems(std::string hostDir, const std::string& discRoot);

 private:
  std::map<std::string, std::vector<TDiscFinding>> FProblems;
};
