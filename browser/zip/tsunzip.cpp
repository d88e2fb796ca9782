// TSUNZIP: the unit's interface and the reading of the central directory.
#include "browser/zip/tsunzip.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "browser/zip/split_entry_name.h"
#include "browser/zip/zip_format.h"
#include "browser/zip/zip_names.h"

namespace {

uint32_t SteadyTickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sequential reads of the central directory through a borrowed buffer, so that a directory of
// thousands of entries costs a few reads instead of two per entry.
class TDirectoryReader {
 public:
  TDirectoryReader(const TArchiveFile& file, uint8_t* buffer, size_t capacity, int64_t start)
      : FFile(file), FBuffer(buffer), FCapacity(capacity), FPos(start) {}

  // Copies up to size bytes (size <= capacity) at the current position and advances; the count
  // copied, fewer at the end of the file, or -1 when the read fails.
  int64_t Read(uint8_t* out, size_t size) {
    if (FPos < FBufStart || FPos + int64_t(size) > FBufStart + FBufLen) {
      const int64_t n = FFile.ReadAt(FPos, FBuffer, FCapacity);
      if (n < 0) return -1;
      FBufStart = FPos;
      FBufLen = n;
    }
    const int64_t avail = FBufStart + FBufLen - FPos;
    const int64_t n = avail < int64_t(size) ? (avail > 0 ? avail : 0) : int64_t(size);
    std::memcpy(out, FBuffer + (FPos - FBufStart), size_t(n));
    FPos += n;
    return n;
  }

  void Skip(int64_t count) { FPos += count; }

 private:
  const TArchiveFile& FFile;
  uint8_t* FBuffer;
  size_t FCapacity;
  int64_t FPos;
  int64_t FBufStart = 0;
  int64_t FBufLen = 0;
};

}  // namespace

// The end record at endPos asks for ZIP64: a ZIP64 end locator stands in front of it, or its
// directory size or offset holds the ZIP64 marker.
bool TZipUnit::NeedsZip64(const uint8_t* end, int64_t endPos) const {
  if (ReadLe32(end + kEndDirSizeOfs) == kZip64Marker ||
      ReadLe32(end + kEndDirOffsetOfs) == kZip64Marker) {
    return true;
  }
  uint8_t locator[4];
  return endPos >= kZip64LocatorSize &&
         FArchive.ReadAt(endPos - kZip64LocatorSize, locator, 4) == 4 &&
         ReadLe32(locator) == kZip64LocatorSignature;
}

TZipUnit::TZipUnit() : FTickSource(SteadyTickCount) { BuildFixedTables(FTables); }

void TZipUnit::SetTickSource(TTickSource source) {
  FTickSource = source != nullptr ? source : SteadyTickCount;
}

void TZipUnit::SetError(int32_t code, std::string message) {
  ZipError = code;
  ZipErrorMsg = std::move(message);
  ZipErrno = 0;
}

void TZipUnit::SetSystemError(int32_t code, std::string message, int error) {
  SetError(code, std::move(message));
  ZipErrno = error;
}

std::string TZipUnit::ShownName(const std::string& name, bool unicode) {
  std::string shown = EntryNameToUtf8(name, unicode);
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
}

std::string TZipUnit::ReadErrorMessage() const {
  return "Error reading from file " + FArchiveName + " !";
}

int32_t TZipUnit::OpenZip(const std::string& zipFileName) {
  ZipError = 0;
  ZipErrorMsg.clear();
  ZipErrno = 0;
  FArchiveName = zipFileName;
  if (!FArchive.Open(zipFileName)) {
    const int error = errno;
    SetSystemError(4, "Can not open file " + FArchiveName + " !", error);
    return kZipOpenFailed;
  }

  // The end record: in the last 22 bytes, else the occurrence of its signature nearest the end
  // of the last 65535 bytes (an archive comment lies behind it). OutWin is free at this time.
  const int64_t size = FArchive.Size();
  uint8_t end[kEndSize];
  int64_t endPos = size - kEndSize;
  bool found = FArchive.ReadAt(endPos, end, kEndSize) == kEndSize && ReadLe32(end) == kEndSignature;
  if (!found && size > 0) {
    const int64_t n = size <= 65535 ? size : 65535;
    const int64_t got = FArchive.ReadAt(size - n, OutWin, size_t(n));
    if (got == n) {
      for (int64_t i = n - 4; i >= 0; --i) {
        if (ReadLe32(OutWin + i) == kEndSignature) {
          endPos = size - n + i;
          found = FArchive.ReadAt(endPos, end, kEndSize) == kEndSize;
          break;
        }
      }
    }
  }
  if (!found) {
    FArchive.Close();
    SetError(1, "This is not a ZIP file or the structure of ZIP file is damaged!");
    return kZipOpenFailed;
  }
  if (NeedsZip64(end, endPos)) {
    FArchive.Close();
    SetError(1, std::string(kZip64Message));
    return kZipOpenFailed;
  }

  FTotalSize = 0;
  ZipItems.clear();
  FWrittenFiles.clear();
  const int entryCount = ReadLe16(end + kEndEntryCountOfs);
  TDirectoryReader reader(FArchive, OutWin, sizeof(OutWin), ReadLe32(end + kEndDirOffsetOfs));
  auto fail = [&](int32_t code, std::string message) {
    FArchive.Close();
    ZipItems.clear();
    SetError(code, std::move(message));
    return kZipOpenFailed;
  };
  uint8_t header[kCdhSize];
  std::string name;
  for (int i = 0; i < entryCount; ++i) {
    if (reader.Read(header, kCdhSize) != kCdhSize) return fail(3, ReadErrorMessage());
    const uint16_t nameLength = ReadLe16(header + kCdhNameLengthOfs);
    name.resize(nameLength);
    if (reader.Read(reinterpret_cast<uint8_t*>(name.data()), nameLength) != nameLength) {
      return fail(1, "Error reading from file " + FArchiveName + "!");
    }
    if (ReadLe32(header) != kCdhSignature) {
      return fail(1, "The structure of central directory is damaged!");
    }
    if (ReadLe32(header + kCdhCompressedOfs) == kZip64Marker ||
        ReadLe32(header + kCdhUncompressedOfs) == kZip64Marker ||
        ReadLe32(header + kCdhHeaderOffsetOfs) == kZip64Marker) {
      return fail(1, std::string(kZip64Message));
    }
    name.resize(std::strlen(name.c_str()));  // the name ends at a zero byte, as a C string does

    TZFItem item;
    const uint16_t flags = ReadLe16(header + kCdhFlagsOfs);
    item.UnicodeName = IsUnicodeName(flags, ReadLe16(header + kCdhMadeByOfs), name);
    TEntryNameParts parts = SplitEntryName(name, item.UnicodeName);
    item.Path = std::move(parts.Path);
    item.FileName = std::move(parts.FileName);
    item.Ext = std::move(parts.Ext);
    item.FileDate = ReadLe16(header + kCdhDateOfs);
    item.FileTime = ReadLe16(header + kCdhTimeOfs);
    item.CompressedSize = ReadLe32(header + kCdhCompressedOfs);
    item.UncompressedSize = ReadLe32(header + kCdhUncompressedOfs);
    item.HeaderOffset = ReadLe32(header + kCdhHeaderOffsetOfs);
    item.DiskStart = ReadLe16(header + kCdhDiskStartOfs);
    item.Selected = false;
    item.Encrypted = (flags & kFlagEncrypted) != 0;
    item.Crc32 = ReadLe32(header + kCdhCrc32Ofs);
    FTotalSize += item.UncompressedSize;  // 64-bit sum of unsigned sizes
    ZipItems.push_back(std::move(item));

    reader.Skip(int64_t(ReadLe16(header + kCdhExtraLengthOfs)) +
                ReadLe16(header + kCdhCommentLengthOfs));
  }
  return 0;
}

int32_t TZipUnit::UnzipFiles(const std::string& destDir, const std::string& password,
                             bool overwrite, bool usePaths, bool testOnly,
                             TRuntimeInfoProc callback) {
  return Run(destDir, password, overwrite, usePaths, testOnly, std::move(callback), false);
}

int32_t TZipUnit::UnzipSelected(const std::string& destDir, const std::string& password,
                                bool overwrite, bool usePaths, bool testOnly,
                                TRuntimeInfoProc callback) {
  return Run(destDir, password, overwrite, usePaths, testOnly, std::move(callback), true);
}

int32_t TZipUnit::Run(const std::string& destDir, const std::string& password, bool overwrite,
                      bool usePaths, bool testOnly, TRuntimeInfoProc callback, bool selectedOnly) {
  FDestDir = destDir;
  FCrypt.SetPassword(password);
  FOverwrite = overwrite;
  FUsePaths = usePaths;
  FTestOnly = testOnly;
  FCallback = std::move(callback);
  if (!selectedOnly) FWrittenFiles.clear();  // a new unpacking of the archive
  ExtractEntries(selectedOnly);
  FCallback = nullptr;
  FCrypt.ForgetPassword();  // kept no longer than the run needs it
  return ZipError;
}

bool TZipUnit::GetUnzipProgress(int32_t& filesDone, int64_t& bytesDone) const {
  filesDone = FFilesDone;
  bytesDone = FBytesDone;
  return true;
}

bool TZipUnit::BreakUnzip() {
  FBreakRequest = true;
  return true;
}

int32_t TZipUnit::CloseZip() {
  FArchive.Close();
  ZipItems.clear();
  FWrittenFiles.clear();
  return 0;
}
