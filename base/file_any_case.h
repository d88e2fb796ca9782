// Finding the disc's own files ("vexa.dat", "snd.dll", help files) whose names a disc may carry
// in any letter case. Only a..z and A..Z are taken as equal, which is all these names need.
#pragma once

#include <string>
#include <string_view>

// The path of the file called name in dir (a host directory, UTF-8): dir + name when that
// exists, else the first directory entry whose name equals name ignoring a..z / A..Z case, else
// dir + name (which does not exist). A '/' is put between dir and name when dir lacks one.
std::string FindFileAnyCase(const std::string& dir, std::string_view name);
