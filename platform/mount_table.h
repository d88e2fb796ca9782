// The host's table of mounted filesystems, read from /proc/self/mountinfo. The disc location, the
// label lookup and the drive box use it to tell which filesystem holds a path and whether that
// filesystem is a disc (iso9660, udf, or a medium mounted under /media, /run/media or /mnt).
// Format: proc(5), "/proc/[pid]/mountinfo"; names carry octal escapes (\040 for a space).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TMountEntry {
  int MountId = 0;
  int ParentId = 0;
  std::string Root;        // the directory of the filesystem mounted here ("/" unless a bind mount)
  std::string MountPoint;  // absolute, without a trailing '/' except for "/" itself
  std::string FsType;
  std::string Source;      // the device or other source ("/dev/sr0", "tmpfs")
};

using TMountTable = std::vector<TMountEntry>;

// Parses the text of a mountinfo file; malformed lines are skipped.
TMountTable ParseMountInfo(std::string_view text);
// The table of the running process; empty when /proc is not readable.
TMountTable ReadMountTable();

// The mount whose filesystem holds an absolute, normalised path: the longest mount point that is
// a whole-component prefix of it, the last mounted one when several share a point. Null when the
// table holds none (an empty table, a relative path).
const TMountEntry* FindMountOf(const TMountTable& table, std::string_view path);

// True for a filesystem that is a disc as the browser sees it: iso9660 or udf anywhere, any
// filesystem mounted under /media, /run/media or /mnt.
bool IsDiscMount(const TMountEntry& entry);
bool IsDiscFsType(std::string_view fsType);
