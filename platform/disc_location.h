// Where the disc is: the program directory AppDir (the directory holding the catalogue
// "vexa.dat", in any letter case) and the disc root DriveRoot against which catalogue paths are
// resolved. Both are host paths with a trailing '/'. The browser and vexa-disc find them alike:
//   AppDir: the DISC argument when one is given; else the program's own directory when it holds
//           the catalogue; else the first mounted medium whose root holds it, iso9660 and udf
//           volumes first, then mounts under /media, /run/media and /mnt.
//   DriveRoot: the mount point of the filesystem holding AppDir when that filesystem is a disc's
//           own (iso9660, udf); otherwise AppDir itself: a disc copied into a folder, on any
//           medium, a USB stick or an external disk under /media included.
#pragma once

#include "base/result.h"
#include "platform/mount_table.h"

#include <optional>
#include <string>

struct TDiscLocation {
  std::string AppDir;
  std::string DriveRoot;
};

// The text shown (and the error's Message) when no disc is found.
extern const char* const kNoDiscMessage;

// The catalogue's file name is kCatalogueFileName (base/disc_files.h); looked for in any letter
// case.

// The rules above over a given mount table and program directory (what tests drive).
TResult<TDiscLocation> FindDiscLocation(const std::optional<std::string>& argument,
                                        const std::string& programDir, const TMountTable& mounts);
// The rules over the running system: /proc/self/exe's directory and /proc/self/mountinfo.
TResult<TDiscLocation> FindDiscLocation(const std::optional<std::string>& argument);

// DriveRoot of an AppDir by the rule above.
std::string DriveRootOf(const std::string& appDir, const TMountTable& mounts);
// The host path of the catalogue in a directory, when the directory holds one.
std::optional<std::string> FindCatalogueFile(const std::string& dir);
