// Unit Arch: the archive index of the magazine's earlier discs ("snd.dll" in the program
// directory). The file is text: one program per line (a line ends at CR; an LF right after the CR
// goes with it; 0x1A or the end of the file ends the data), four TAB-separated fields per line,
// each field byte XOR-scrambled with the archive key (unit Crypt); the TABs and line ends are not
// scrambled. The last byte of a line belongs to no field, which is why the index writer ends each
// line with a TAB.
//
// The loaded index is the file read into memory as it lies, scrambled, in one buffer, and the
// offset of each line (8 bytes a line, no allocation per line); the file is closed once read, so
// nothing of the disc stays open. The search scans the scrambled bytes (arch_search.h); a line's
// fields are split and unscrambled only when an entry is asked for.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/file_descriptor.h"
#include "base/result.h"

// The key the browser and the index writer use unless the settings say otherwise.
inline constexpr unsigned char kDefaultArchiveKey = 144;
inline constexpr std::string_view kArchiveFileName = "snd.dll";

// One program of an earlier disc, unscrambled, in code page 1250.
struct TArchiveRec {
  std::string DiscName;
  std::string Directory;
  std::string ProgramName;
  std::string Description;
};

// The four fields of one line as they lie in the file, still scrambled. Every view, empty ones
// too, points at the place its field starts, so the views of a line are in order.
struct TArchiveLineFields {
  std::string_view DiscName;
  std::string_view Directory;
  std::string_view ProgramName;
  std::string_view Description;
};

// Splits one line (without its line end). DiscName, Directory and ProgramName each end at the
// next TAB; a missing TAB leaves that field and the following ones before Description empty.
// Description runs from after the last TAB found to the line's last byte, which belongs to no
// field.
TArchiveLineFields SplitArchiveLine(std::string_view line);

// The entry of one line: its fields split and unscrambled.
TArchiveRec ArchiveLineEntry(std::string_view line, unsigned char archiveKey);

// An index file opened and not read yet. The browser opens it before its window shows, so that a
// missing or unopenable file ends the start-up at once, and reads it afterwards in the background.
class TArchiveIndexFile {
 public:
  // Closed: there was no index file.
  bool IsOpen() const { return FFile.Get() >= 0; }
  const std::filesystem::path& Path() const { return FPath; }

  // The bytes of the opened file from where it stands to its end, read into memory. An error
  // names the file and the system's reason; a cancel (when given and set) gives ECANCELED.
  TResult<TByteBuffer> ReadAll(const std::atomic<bool>* cancel = nullptr) const;

  // Reads the next at most size bytes of the file into to; 0 at its end. An error names the file
  // and the system's reason.
  TResult<std::size_t> Read(char* to, std::size_t size) const;

 private:
  friend TResult<TArchiveIndexFile> OpenArchiveFile(const std::filesystem::path& dir);
  std::filesystem::path FPath;
  TFd FFile;
};

// Opens the index file of dir (FindArchiveFile). A closed file: there is no such file. An error
// (naming the file and the system's reason): the file exists but cannot be opened.
TResult<TArchiveIndexFile> OpenArchiveFile(const std::filesystem::path& dir);

class TArchive;

// The entries of a loaded index, each split and unscrambled when it is asked for (by value).
class TArchiveEntries {
 public:
  explicit TArchiveEntries(const TArchive& archive) : FArchive(&archive) {}
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  TArchiveRec operator[](std::size_t i) const;

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TArchiveRec;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TArchiveRec;
    iterator(const TArchiveEntries* entries, std::size_t i) : FEntries(entries), FIndex(i) {}
    TArchiveRec operator*() const { return (*FEntries)[FIndex]; }
    iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator==(const iterator& other) const { return FIndex == other.FIndex; }

   private:
    const TArchiveEntries* FEntries;
    std::size_t FIndex;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }

 private:
  const TArchive* FArchive;
};

// The loaded index. Move-only: it owns the file's bytes, which its views point into.
class TArchive {
 public:
  TArchive() = default;
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;
  TArchive(TArchive&&) = default;
  TArchive& operator=(TArchive&&) = default;

  // Loads the index file of dir (FindArchiveFile). Value false: there is no such file, and the
  // index is empty. Value true: the whole file was read. An error (naming the file and the
  // system's reason): the file exists but could not be read; the index is empty then.
  TResult<bool> LoadArchive(const std::filesystem::path& dir, unsigned char archiveKey);

  // Reads the whole of an opened index file (OpenArchiveFile) and closes it. An error names the
  // file and the system's reason; the index is empty then, as it is for a closed file, and
  // ReadError keeps the error. When cancel is given and becomes true, the read stops soon and
  // leaves the index empty, without an error (nobody waits for a cancelled read).
  TStatus ReadArchiveFile(TArchiveIndexFile file, unsigned char archiveKey,
                          const std::atomic<bool>* cancel = nullptr);

  // Loads the index from the bytes of a whole index file already in memory (copied).
  void LoadArchiveBytes(std::string_view fileBytes, unsigned char archiveKey);

  // Releases every entry; the index is empty afterwards.
  void FreeArchive();

  TArchiveEntries ArchiveEntries() const { return TArchiveEntries(*this); }
  // The index of the last entry: the number of lines read minus 1, so -1 when empty.
  std::int64_t ArchiveLastIndex() const { return static_cast<std::int64_t>(LineCount()) - 1; }

  std::size_t LineCount() const { return FLineStarts.size(); }
  // The scrambled bytes of line i, without its line end.
  std::string_view Line(std::size_t i) const;
  // The line whose first byte is at offset, or LineCount() when no line starts there; lines at
  // or after hint are looked at (the search asks in ascending order).
  std::size_t LineAt(std::size_t offset, std::size_t hint = 0) const;
  // The index's data: the file's bytes up to the first 0x1A, scrambled.
  std::string_view Data() const { return FBytes.View().substr(0, FDataSize); }
  unsigned char Key() const { return FKey; }

  // Set when the index file could not be read (ReadArchiveFile failed): the index is empty, and
  // a search of it reports this error rather than finding nothing. The error names the file and
  // the reason.
  const std::optional<TError>& ReadError() const { return FReadError; }

 private:
  // Takes the bytes and finds the lines; false when cancelled (the index is empty then).
  bool Index(const std::atomic<bool>* cancel);

  // The file's bytes, or a copy of bytes given in memory. The data is kept as a length, not a
  // view: a moved string may move its bytes (short strings live inside the object).
  TByteBuffer FBytes;
  std::size_t FDataSize = 0;
  std::optional<TError> FReadError;
  std::vector<std::uint64_t, THugePageAllocator<std::uint64_t>> FLineStarts;
  unsigned char FKey = 0;
};

// The index file of dir: "snd.dll" in any letter case (FindFileAnyCase), when it is a regular file.
std::optional<std::filesystem::path> FindArchiveFile(const std::filesystem::path& dir);
