// The file operations of copying a program from the disc: listing a directory, the size of a
// directory tree, creating a directory with its missing parents, and copying one file. Paths are
// host paths (UTF-8 bytes). The rules follow the disc's original system where Linux differs:
//   - hidden means a name beginning with '.': hidden files are listed, hidden directories are not;
//   - symbolic links to directories are never followed (no loops, nothing outside the tree);
//     only regular files (or links to them) and directories are listed, so a fifo or a device
//     on a disc is never opened; given the disc's root, a link to a file off the disc (the
//     user's own files, /proc, /etc) is not followed either, and such entries are named as
//     skipped, so that the copy can say what it left out;
//   - a copied file gets the mode of a new file (0666 less the umask), directories 0777 less the
//     umask, whatever the disc's own modes are (discs are mounted 0400 / 0500).
#pragma once

#include "base/file_descriptor.h"
#include "base/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TDirEntry {
  std::string Name;
  std::int64_t Size = 0;
};

// Why a listing leaves an entry out of its files.
enum class TSkipReason {
  LinkOffDisc,  // a link whose real target lies outside the disc's root
  SpecialFile,  // a fifo, socket or device node
};

struct TSkippedEntry {
  std::string Name;
  TSkipReason Reason = TSkipReason::SpecialFile;
};

struct TDirListing {
  // The directory itself, as the system knows it: a walk that meets the same directory again
  // below it (looping directory records of a damaged image) does not enter it twice.
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::vector<TDirEntry> Files;          // hidden files included
  std::vector<std::string> Directories;  // hidden directories and directory links left out
  // Entries neither listed as files nor as directories, with the reason; dangling links are
  // left out without a word (they name nothing to copy).
  std::vector<TSkippedEntry> Skipped = {};
};

// The entries of a directory, each list sorted by name (bytes), as the disc's system listed a
// disc. With discRoot (a directory with a trailing '/'), a link to a file is listed only when its
// real target lies inside discRoot; otherwise it is skipped as LinkOffDisc.
TResult<TDirListing> ListDirectory(const std::string& dir, const std::string& discRoot = {});

// The disc's root as listings check links against, resolved once for a whole walk rather than
// for every directory. Given false: no root, every link to a file is listed; Real empty while
// Given: the root could not be resolved, and no link is listed.
struct TDiscRoot {
  bool Given = false;
  std::string Real;  // the real path, with a trailing '/'
};
TDiscRoot ResolveDiscRoot(const std::string& discRoot);
// ListDirectory with the disc's root resolved by ResolveDiscRoot.
TResult<TDirListing> ListDirectoryOnDisc(const std::string& dir, const TDiscRoot& root);

// The total size of the files under a directory. The path is a directory with a trailing '/',
// optionally followed by a file mask ("/media/cdrom/PROGRAMY/GRA/*.*"): only files matching the
// mask count, and the mask is carried into every sub-directory. A directory that cannot be read
// counts 0. With discRoot, links off the disc count nothing (ListDirectory). A directory met again
// inside itself (a loop) counts once. GoOn (when given) is told the bytes counted so far after
// each directory's files; when it returns false the walk stops there, with what it has counted.
// It reads nothing but the file system, so it may run in a thread of its own.
using TSizeProgress = std::function<bool(std::int64_t countedSoFar)>;
std::int64_t DirectorySize(const std::string& pathWithOptionalMask,
                           const std::string& discRoot = {}, const TSizeProgress& goOn = {});

// A file mask in the original system's sense: '*' any run, '?' one character, letter case of
// ASCII letters ignored; a mask ending in ".*" also matches names without an extension, so "*.*"
// matches every name.
bool MatchesFileMask(std::string_view name, std::string_view mask);

// Creates a directory and its missing parents. A trailing '/' is ignored; an existing directory
// and "/" are left alone. Fails when the directory does not exist afterwards, naming the folder
// that could not be made and why ("Nie można utworzyć katalogu PATH/: reason").
TStatus CreateDirectoryWithParents(const std::string& path);
bool IsExistingDirectory(const std::string& path);

// Told after each piece of a file's data has reached the target, with the bytes of the file
// copied so far (pieces of at most 1 MiB, so a large file reports as it goes); false stops the
// copy, which then fails with ECANCELED and leaves nothing behind.
using TCopyPieceDone = std::function<bool(std::int64_t copied)>;

// Copies a file, replacing the target. The target appears under its name only complete: the data
// goes to an unnamed file in the target's directory that is linked in when every byte was
// written (O_TMPFILE), or, where the file system has no unnamed files, to a temporary name that
// is renamed into place. An earlier target is replaced only by a complete copy (a read-only one
// too) and a failed copy leaves it as it was. Every write and the close of the written file are
// checked. The new file gets the mode of a new file and the source's modification time.
TStatus CopyHostFile(const std::string& source, const std::string& target,
                     const TCopyPieceDone& pieceDone = {});

// Copies file after file as CopyHostFile does, holding the source's and the target's directory
// of the last copy open: the next file of the same directories is then found by its name alone,
// not by its whole path again for each step of the copy. A tree's copy takes one copier.
class THostFileCopier {
 public:
  TStatus Copy(const std::string& source, const std::string& target,
               const TCopyPieceDone& pieceDone = {});
  // Copies Size bytes at Offset of the open SourceFd (a file's data inside a disc image) as the
  // file Target, modified at Modified (seconds since 1970); Source names it in the message. Data
  // that ends before Size bytes is a read error.
  TStatus CopyPart(int sourceFd, std::int64_t offset, std::int64_t size, std::int64_t modified,
                   const std::string& source, const std::string& target,
                   const TCopyPieceDone& pieceDone = {});

 private:
  struct TOpenDirectory {
    std::string Path;  // with its trailing '/'
    TFd Fd;
    bool UnnamedFilesRefused = false;  // its file system has no O_TMPFILE
  };
  // Opens the directory part of Path in Dir unless it is open there already; the name part, or
  // nullptr (errno set) when the directory cannot be opened.
  const char* OpenDirectoryOf(const std::string& path, TOpenDirectory& dir);

  TOpenDirectory FSource;
  TOpenDirectory FTarget;
};
