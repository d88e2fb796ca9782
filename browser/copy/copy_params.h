// The parameters one copy hands from the command to its two windows: what is copied, where to,
// and how many bytes. The copy is modal, so one set exists at a time; the command fills
// CopySource and CopyTarget, the target dialog sets CopySize and the accepted CopyTarget, and the
// copy window reads all three. Host paths (UTF-8, '/'); directories end with '/'.
#pragma once

#include <cstdint>
#include <string>

struct TCopyParams {
  // A disc directory, or the full path of a ZIP archive on the disc to unpack.
  std::string CopySource;
  // While the target dialog is open: the program's TargetDir (UTF-8); after it closed with OK:
  // the accepted target directory.
  std::string CopyTarget;
  // Bytes to write: the size of the directory tree or the archive's uncompressed total. Kept
  // after the copy.
  std::int64_t CopySize = 0;
  // False when CopySource is not on the disc (missing, or a link leading off the disc): it only
  // names the place for the message, and nothing is read from it.
  bool SourceOnDisc = true;
  // The disc's root (trailing '/'): a directory copy follows no link that leads off it. Empty:
  // no such rule (a source that is no disc).
  std::string DiscRoot = {};
};
