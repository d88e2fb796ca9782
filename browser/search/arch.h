// Unit Arch: the archive index of the magazine's earlier discs ("snd.dll" in the program
// directory). The file is text: one program per line (a line ends at CR; an LF right after the CR
// goes with it; 0x1A or the end of the file ends the data), four TAB-separated fields per line,
// each field byte XOR-scrambled with the archive key (unit Crypt). The last byte of a line belongs
// to no field, which is why the index writer ends each line with a TAB.
//
// The loaded index is one buffer holding the whole file, unscrambled in place, and one record of
// four views per line: loading costs one read and one pass, and nothing is cut off however many
// lines the file has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"

// The key the browser and the index writer use unless the settings say otherwise.
inline constexpr unsigned char kDefaultArchiveKey = 144;
inline constexpr std::string_view kArchiveFileName = "snd.dll";

// One program of an earlier disc, unscrambled, in code page 1250. The views point into the
// index's own buffer and stay valid until FreeArchive or the next load.
struct TArchiveRec {
  std::string_view DiscName;
  std::string_view Directory;
  std::string_view ProgramName;
  std::string_view Description;
};

// An index file opened and not read yet. The browser opens it before its window shows, so that a
// missing or unopenable file ends the start-up at once, and reads it afterwards in the background.
class TArchiveIndexFile {
 public:
  // Closed: there was no index file.
  bool IsOpen() const { return FFile != nullptr; }
  const std::filesystem::path& Path() const { return FPath; }

 private:
  friend TResult<TArchiveIndexFile> OpenArchiveFile(const std::filesystem::path& dir);
  friend class TArchive;
  struct TCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::filesystem::path FPath;
  std::unique_ptr<std::FILE, TCloser> FFile;
};

// Opens the index file of dir (FindArchiveFile). A closed file: there is no such file. An error
// (naming the file and the system's reason): the file exists but cannot be opened.
TResult<TArchiveIndexFile> OpenArchiveFile(const std::filesystem::path& dir);

// The loaded index. Move-only, since the records point into its buffer.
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
  // file and the system's reason; the index is empty then, as it is for a closed file.
  TStatus ReadArchiveFile(TArchiveIndexFile file, unsigned char archiveKey);

  // Loads the index from the bytes of a whole index file already in memory.
  void LoadArchiveBytes(std::string_view fileBytes, unsigned char archiveKey);

  // Releases every entry; the index is empty afterwards.
  void FreeArchive();

  const std::vector<TArchiveRec>& ArchiveEntries() const { return FEntries; }
  // The index of the last entry: the number of lines read minus 1, so -1 when empty.
  std::int64_t ArchiveLastIndex() const { return static_cast<std::int64_t>(FEntries.size()) - 1; }

  // Where entry i's line begins in the buffer, and where the data ends; entry i spans
  // [LineStart(i), LineStart(i + 1)) with LineStart(size) = DataEnd(). For the search's scan.
  const char* LineStart(std::size_t i) const;
  const char* DataBegin() const { return FBuffer.get(); }
  const char* DataEnd() const { return FBuffer.get() + FDataSize; }

 private:
  void ParseBuffer(unsigned char archiveKey);

  std::unique_ptr<char[]> FBuffer;
  std::size_t FDataSize = 0;
  std::vector<TArchiveRec> FEntries;
};

// The index file of dir: "snd.dll" in any letter case (FindFileAnyCase), when it is a regular file.
std::optional<std::filesystem::path> FindArchiveFile(const std::filesystem::path& dir);
