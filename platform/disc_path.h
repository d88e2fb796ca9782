// The disc path resolver: every file of the disc is opened through it. Catalogue paths are
// relative to the disc root, in code page 1250, with '\' separators, in any letter case, and end
// with '\' when they name a directory ("PROGRAMY\GRY\SETUP.EXE", "PROGRAMY\GRY\"). The resolver
// turns one into a host path under the root by matching it component by component against the
// directory entries (read as bytes): the exact name first, then the name ignoring letter case
// (Unicode case folding after NFC normalisation; entry names that are not UTF-8 are read as code
// page 1250). When a case-insensitive match leads into a dead end, the other candidates are tried;
// a directory reached again with the same components left is not walked again, so the work grows
// with the path's length, not with the number of ways to spell it.
// Components "..", "." (and any name of dots only), drive designators ("C:") and names holding a
// NUL are refused. Links on the disc are followed while their target lies inside the root; an
// entry whose link leads outside it counts as missing. So no catalogue path reaches anything
// outside the root.
#pragma once

#include <string>
#include <string_view>

enum class TDiscPathOutcome {
  Found,
  FileMissing,       // every directory of the path exists, its last component does not
  DirectoryMissing,  // a directory of the path does not exist
  Refused,           // a "..", "." or drive component: treated as a missing directory
};

struct TDiscPath {
  TDiscPathOutcome Outcome = TDiscPathOutcome::DirectoryMissing;
  // Found: the host path of the entry, with a trailing '/' when the disc path had one. Otherwise
  // the best host spelling for messages: the matched directories followed by the rest as written.
  std::string HostPath;
  bool Found() const { return Outcome == TDiscPathOutcome::Found; }
};

// root: a host directory with a trailing '/' (DriveRoot, AppDir). discPath: code page 1250.
// An empty disc path names the root itself.
TDiscPath ResolveDiscPath(const std::string& root, std::string_view discPath);
// The same for a path that is UTF-8 already ('\' and '/' both separate components).
TDiscPath ResolveHostRelativePath(const std::string& root, std::string_view utf8Path);

// A path written in a file of directory `dir` inside `root` (a slide show's picture list): names
// that are valid UTF-8 are taken as UTF-8, others as code page 1250. "." and ".." are read by
// name, as the disc's original system reads them ("..\ZRZUTY\A.JPG" from "root/SLAJDY/" is
// "root/ZRZUTY/A.JPG"); a path climbing above root is Refused. Otherwise as ResolveDiscPath,
// bounded by root.
TDiscPath ResolveWrittenPath(const std::string& root, const std::string& dir,
                             std::string_view path);

// The ShellOpen failure code of an outcome that is not Found: 2 file missing, 3 directory
// missing or refused.
int DiscPathErrorCode(TDiscPathOutcome outcome);

// True when two file names are equal ignoring letter case (UTF-8; case folding after NFC).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
