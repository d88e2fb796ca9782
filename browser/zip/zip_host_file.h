// The host side of the ZIP unit: the archive as a read-only file read at offsets, and the
// extraction target. Everything below the target directory is reached component by component
// without following symbolic links (openat with O_NOFOLLOW), so an entry can neither create nor
// write nor delete anything outside the target, whatever links already sit inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct stat;

// A read-only archive handle; moves but does not copy.
class TArchiveFile {
 public:
  TArchiveFile() = default;
  TArchiveFile(const TArchiveFile&) = delete;
  TArchiveFile& operator=(const TArchiveFile&) = delete;
  ~TArchiveFile() { Close(); }

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return FFd >= 0; }
  // -1 when the size cannot be taken.
  int64_t Size() const;
  // Reads up to size bytes at offset, fewer only at the end of the file; -1 when a read fails
  // (a negative offset included).
  int64_t ReadAt(int64_t offset, void* buffer, size_t size) const;

 private:
  int FFd = -1;
};

// A file's identity on the host: two names lead to the same file exactly when their identities
// are equal, however their letter case or spelling differ (a file system that ignores case).
struct TFileId {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileId&) const = default;
};

struct TFileIdHash {
  size_t operator()(const TFileId& id) const { return size_t(id.Inode * 31 + id.Device); }
};

// The extraction target of one run. Relative names use '/' and are already checked to hold no
// ".." component; the target directory itself is taken as the caller names it.
class TDestTree {
 public:
  TDestTree() = default;
  TDestTree(const TDestTree&) = delete;
  TDestTree& operator=(const TDestTree&) = delete;
  ~TDestTree() { Finish(); }

  void Start(std::string rootDir);
  void Finish();

  bool IsDirectory(std::string_view relDir);
  // Creates rootDir/relDir with every missing parent; true when it is a directory afterwards.
  bool MakeDirectory(std::string_view relDir);
  // Creates the file for writing (replacing, or only when new); -1 when it cannot be created.
  int CreateFile(std::string_view relFile, bool overwrite);
  // Something other than a directory exists under that name.
  bool ExistsAsNonDirectory(std::string_view relFile);
  // The identity of what exists under that name (a link itself, not followed); false when
  // nothing does.
  bool FindFile(std::string_view relFile, TFileId& id);
  void Remove(std::string_view relFile);

 private:
  int OpenRoot(bool create);
  // lstat of rootDir/relFile, reached as OpenDir reaches it; false when nothing is there.
  bool StatName(std::string_view relFile, struct stat& st);
  // rootDir/relDir, reached without following links below the root and made where missing when
  // create is set; the last one opened stays cached.
  int OpenDir(std::string_view relDir, bool create);

  std::string FRoot;
  int FRootFd = -1;
  std::string FCachedDir;
  int FCachedFd = -1;
};

// Splits a relative name at its last '/': the directory part (without it) and the leaf.
void SplitHostName(std::string_view relFile, std::string_view& dir, std::string_view& leaf);

// The identity of an open file; false when it cannot be taken.
bool FileIdOf(int fd, TFileId& id);
// Writes all bytes; false on failure.
bool WriteAll(int fd, const uint8_t* data, size_t size);
// One piece of a gathered write.
struct TWritePiece {
  const uint8_t* Data;
  size_t Size;
};
// Writes the pieces one after another, in as few calls as the system takes; false on failure.
bool WriteAllPieces(int fd, const TWritePiece* pieces, int count);
// Sets the last-write time (access time untouched) from a DOS date and time taken as local time.
void SetDosFileTime(int fd, uint16_t dosDate, uint16_t dosTime);
void CloseFd(int& fd);
// Closes a written file; false when the close reports an error (a write the file system could
// not complete). The descriptor is gone either way.
bool CloseChecked(int& fd);
