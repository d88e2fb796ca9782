// The path rules of the copy command, kept free of any window: what a program's copy takes from
// the disc (its directory or a ZIP archive in it), the target the dialog proposes, and the check
// of a target path typed by the user. Host paths are UTF-8 with '/' separators; directories end
// with '/'. Catalogue fields stay in code page 1250 until the caller converts them.
#pragma once

#include "base/result.h"

#include <string>
#include <string_view>

// The messages of the target path check (UTF-8).
inline constexpr std::string_view kBadPathMessage = "Błędna ścieżka";
inline constexpr std::string_view kBadCharsMessage =
    "Nazwa katalogu nie może zawierać następujących znaków : \\/:*?\"<>|";

enum class TCopySourceKind { Directory, Archive };

// From a program's ArchiveName (code page 1250): an archive is unpacked when the name is not
// empty and contains ".ZIP" in any ASCII letter case. A name beginning with '1' marks an archive
// that is not unpacked: the program's directory is copied as it stands.
TCopySourceKind CopySourceKind(std::string_view archiveName);

// True when the file-name part of a host path (after its last '/') contains ".ZIP" in any ASCII
// letter case: the source is an archive to unpack, not a directory to copy.
bool IsArchivePath(std::string_view path);

// A program's TargetDir made a folder below the target base: split at '/' and '\', its empty,
// "." and ".." components dropped (so a leading separator goes too), the rest joined with '/'. A
// catalogue comes from the disc, and its TargetDir may not lead the copy out of the base.
std::string TargetDirBelowBase(std::string_view targetDir);
// True when TargetDir, taken as it stands, would name a folder outside the base: it begins with
// '/' or '\\', or has a "." or ".." component.
bool TargetDirLeavesBase(std::string_view targetDir);

// The target the dialog proposes: Base, a '/' when Base does not end with one,
// TargetDirBelowBase(TargetDir) and '/'. A TargetDir with nothing left gives two separators at the
// end, which CheckTargetPath refuses until the user edits the path.
std::string DefaultTarget(std::string_view base, std::string_view targetDir);

// Checks a target directory typed by the user. An empty path, a path that is not absolute and a
// path with a "." or ".." component fail with kBadPathMessage (a folder is named plainly, so the
// target is the one the text shows); "//", '\', '*', '?', '"', '<', '>', '|' or ':' fail with
// kBadCharsMessage. A missing trailing '/' is appended to Path (the caller keeps it). The
// directory need not exist: the copy creates it.
TStatus CheckTargetPath(std::string& path);
