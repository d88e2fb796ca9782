// The settings files' way to and from the disk, under TIniFile: a guarded read and an atomic
// replacement.
//
// Anything may stand where a settings file is expected, so a file is read only when it is a
// regular file of at most kMaxIniFileSize bytes: it is opened without blocking (a fifo without a
// writer would otherwise wait for good) and checked with fstat before a byte is read, and no more
// than the limit is read even from a file that grows meanwhile (a link to /dev/zero, say, is no
// regular file at all).
//
// A replacement writes the new text in full to a temporary file beside the target and renames it
// over the target, so the file is always either the old one or the whole new one. A link is
// written through to the file it names; a file its owner may not write (no write permission for
// the owner, or one access(W_OK) refuses) is not replaced.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/result.h"

// Far beyond any settings file of these programs (a few hundred bytes).
inline constexpr std::size_t kMaxIniFileSize = std::size_t{1} << 20;

// What reading a settings file found.
enum class TIniFileState {
  Read,        // a regular file, read whole
  Missing,     // there is no such file
  NotRegular,  // a directory, fifo, device or socket stands there: not read
  TooLarge,    // more than kMaxIniFileSize bytes: not read
  Unreadable,  // it could not be opened or read
};

struct TIniReadStatus {
  TIniFileState State = TIniFileState::Missing;
  TError Error;  // for the states after Missing: the file's path and the reason, in Polish

  // The file was read, or there is none: its keys take their defaults either way.
  bool Ok() const { return State == TIniFileState::Read || State == TIniFileState::Missing; }
};

struct TSettingsFileRead {
  std::string Content;  // the file's bytes when it was read
  TIniReadStatus Status;
};

// The file's bytes under the rules above.
TSettingsFileRead ReadSettingsFile(const std::filesystem::path& file);

// Replaces the file with content (its directory is made when missing). The error names the file
// and the system's reason; the file is then unchanged.
TStatus ReplaceSettingsFile(const std::filesystem::path& fileName, const std::string& content);
