// TSUNZIP: the extraction run. Entries are read through InBuf, which holds a window of the
// archive; decoded bytes go through OutWin, whose full part is written to the entry's file,
// fed through the CRC-32 and slid back so the Deflate history stays behind the write position.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/code_page.h"
#include "browser/zip/crc32.h"
#include "browser/zip/split_entry_name.h"
#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_format.h"
#include "browser/zip/zip_names.h"

namespace {

constexpr uint32_t kProgressInterval = 200;  // milliseconds between progress calls

}  // namespace

// Makes sure the archive bytes [offset, offset + size) lie in InBuf below InLimit, reading
// afresh from offset when they do not. A header part that still does not fit is refused: as a
// damaged local header when the buffer was filled (it is too long), as a read error when the
// archive ended first.
bool TZipUnit::EnsureBuffered(int64_t offset, int64_t size) {
  if (!FBufferTouched && offset >= InFileOfs && offset + size <= InFileOfs + InLimit) return true;
  if (!FillInput(offset)) return false;
  if (offset + size <= InFileOfs + InLimit) return true;
  if (InLen == kInBufSize) {
    SetError(1, "The structure of local file header is damaged!");
  } else {
    SetError(3, ReadErrorMessage());
  }
  return false;
}

void TZipUnit::ExtractEntries(bool selectedOnly) {
  InFileOfs = 0;
  InLen = InPos = InLimit = 0;
  FBreakRequest = false;
  ZipError = 0;
  ZipErrorMsg.clear();
  ZipErrno = 0;
  FBytesDone = 0;
  FFilesDone = 0;
  FLastTick = FTickSource();
  FBufferTouched = false;
  FEntryEncrypted = false;
  FDest.Start(FDestDir);

  for (TZFItem& item : ZipItems) {
    if (selectedOnly && !item.Selected) continue;
    FCurrentItem = &item;
    FEntryEncrypted = false;
    int64_t o = item.HeaderOffset;
    if (!EnsureBuffered(o, kLfhSize)) break;
    std::memcpy(FLocalHeader, InBuf + (o - InFileOfs), kLfhSize);
    o += kLfhSize;
    if (ReadLe32(FLocalHeader) != kLfhSignature) {
      SetError(1, "The structure of local file header is damaged!");
      break;
    }
    const uint16_t nameLength = ReadLe16(FLocalHeader + kLfhNameLengthOfs);
    const uint16_t extraLength = ReadLe16(FLocalHeader + kLfhExtraLengthOfs);
    if (nameLength > kMaxNameLength) {
      SetError(1, "The structure of local file header is damaged!");
      break;
    }
    if (!EnsureBuffered(o, nameLength)) break;
    FEntryName.assign(reinterpret_cast<const char*>(InBuf + (o - InFileOfs)), nameLength);
    FEntryName.resize(std::strlen(FEntryName.c_str()));
    o += nameLength;
    if (!EnsureBuffered(o, extraLength)) break;
    o += extraLength;
    InPos = int32_t(o - InFileOfs);
    BitPos = 0;

    // Entries written as a stream carry zero sizes and CRC here; the central directory has them.
    FEntryFlags = ReadLe16(FLocalHeader + kLfhFlagsOfs);
    FEntryMethod = ReadLe16(FLocalHeader + kLfhMethodOfs);
    if (FEntryFlags & kFlagDataDescriptor) {
      FEntrySize = item.UncompressedSize;
      FEntryCompressed = item.CompressedSize;
      FEntryCrc = item.Crc32;
    } else {
      FEntrySize = ReadLe32(FLocalHeader + kLfhUncompressedOfs);
      FEntryCompressed = ReadLe32(FLocalHeader + kLfhCompressedOfs);
      FEntryCrc = ReadLe32(FLocalHeader + kLfhCrc32Ofs);
      if (FEntrySize == kZip64Marker || FEntryCompressed == kZip64Marker) {
        SetError(1, std::string(kZip64Message));
        break;
      }
    }
    FEntryLimit = std::min<int64_t>(FEntrySize, item.UncompressedSize);

    if (FEntryFlags & kFlagEncrypted) {
      if (!EnsureBuffered(o, kEncryptionHeaderSize)) break;
      uint8_t header[kEncryptionHeaderSize];
      std::memcpy(header, InBuf + (o - InFileOfs), kEncryptionHeaderSize);
      o += kEncryptionHeaderSize;
      InPos = int32_t(o - InFileOfs);
      // A stream-written entry is checked against its time, the others against their CRC.
      const uint8_t check = (FEntryFlags & kFlagDataDescriptor)
                                ? uint8_t(ReadLe16(FLocalHeader + kLfhTimeOfs) >> 8)
                                : uint8_t(ReadLe32(FLocalHeader + kLfhCrc32Ofs) >> 24);
      if (!FCrypt.CheckPassword(header, check, FEntryCompressed - kEncryptionHeaderSize)) {
        item.Status = kStatusBadPassword;
        ++FFilesDone;
        FBytesDone += FEntrySize;
        continue;
      }
      FEntryEncrypted = true;
      DecryptNewBytes(InPos, InLen - InPos);
    }

    ExtractEntry();
    if (ZipError != 0) break;
  }
  CloseFd(FOutFd);
  FDest.Finish();
  FCurrentItem = nullptr;
  FEntryEncrypted = false;
}

void TZipUnit::ExtractEntry() {
  ++FFilesDone;
  FOutFd = -1;
  std::string converted = FEntryName;
  for (char& c : converted) {
    if (c == '/') c = '\\';
  }
  FUnicodeName = (FCurrentItem->UnicodeName || (FEntryFlags & kFlagUtf8Name) != 0) &&
                 IsValidUtf8(FEntryName);
  TEntryNameParts parts = SplitEntryName(converted, FUnicodeName);
  FEntryPath = std::move(parts.Path);
  FEntryFile = std::move(parts.FileName);
  FRelativeName = FUsePaths ? FEntryPath + FEntryFile : FEntryFile;
  const bool folder = FEntryFile == kFolderName;

  if (!FTestOnly) {
    if (folder) {
      if (IsUnsafeEntryPath(FEntryPath)) {
        SkipEntry(kStatusUnsafePath);
      } else if (MakeEntryDir()) {
        FCurrentItem->Status = kStatusOk;
      }
      return;
    }
    if (!PrepareOutput()) return;
  } else if (folder) {
    FCurrentItem->Status = kStatusOk;
    return;
  }

  BitPos = 0;
  TotalOut = 0;
  FEntryOverrun = false;
  RunCrc = 0xFFFFFFFF;
  FlushStart = 0;
  OutPos = 0;
  FStoredPieceCount = 0;
  FStoredPieceBytes = 0;
  FPendingWriteCount = 0;
  if (FEntryMethod == kMethodStored) {
    CopyStored();
  } else if (FEntryMethod == kMethodDeflate) {
    Inflate();
  } else {
    SetError(2, ShownName(FRelativeName, FUnicodeName) +
                    " is compressed with not supported old method!");
    CloseFd(FOutFd);  // the empty file stays
    return;
  }
  // What waits is written unless the run has failed; the CRC counts it already, so a failed
  // write here fails the entry by itself.
  bool flushed = true;
  if (FPendingWriteCount > 0) flushed = ZipError == 0 && FlushPendingWrites();
  FPendingWriteCount = 0;
  RunCrc ^= 0xFFFFFFFF;

  const bool written = FOutFd >= 0;
  bool closed = true;
  if (written) {
    SetDosFileTime(FOutFd, ReadLe16(FLocalHeader + kLfhDateOfs),
                   ReadLe16(FLocalHeader + kLfhTimeOfs));
    // Some file systems (NFS, quotas) report a failed write only when the file is closed.
    closed = CloseChecked(FOutFd);
    if (!closed && ZipError == 0) SetWriteError();
  }
  if (closed && flushed && !FEntryOverrun && RunCrc == FEntryCrc) {
    FCurrentItem->Status = kStatusOk;
    if (written && FOutIdKnown) FWrittenFiles[FOutId] = size_t(FCurrentItem - ZipItems.data());
  } else {
    FCurrentItem->Status = kStatusBadCrc;
    if (written) FDest.Remove(EntryNameToHost(FRelativeName, FUnicodeName));
  }
}

// Creates the entry's output file (step 3 of the extraction). False when there is nothing to
// decode: the entry was skipped (Status set) or the run failed (ZipError set).
bool TZipUnit::PrepareOutput() {
  if (IsUnsafeEntryPath(FRelativeName)) {
    SkipEntry(kStatusUnsafePath);
    return false;
  }
  const std::string hostName = EntryNameToHost(FRelativeName, FUnicodeName);
  if (NameTakenByAnotherEntry(hostName)) {
    SkipEntry(kStatusNameTaken);
    return false;
  }
  FOutFd = FDest.CreateFile(hostName, FOverwrite);
  int createError = errno;
  if (FOutFd < 0) {
    if (!FDest.IsDirectory(EntryNameToHost(FEntryPath, FUnicodeName))) {
      if (!MakeEntryDir()) return false;
      FOutFd = FDest.CreateFile(hostName, FOverwrite);
      createError = errno;
    } else if (FOverwrite) {
      FOutFd = FDest.CreateFile(hostName, FOverwrite);
      createError = errno;
    }
  }
  if (FOutFd < 0 && !FOverwrite && FDest.ExistsAsNonDirectory(hostName)) {
    SkipEntry(kStatusFileExists);
    return false;
  }
  if (FOutFd < 0) {
    SetSystemError(6, "Error creating file " + FDestDir + ShownName(FRelativeName, FUnicodeName) +
                          " !", createError);
    return false;
  }
  FOutIdKnown = FileIdOf(FOutFd, FOutId);
  return true;
}

// The entry's outcome without its data: the run goes on, its size counts as done.
void TZipUnit::SkipEntry(const char* status) {
  FCurrentItem->Status = status;
  FBytesDone += FEntrySize;
}

// Names differing only in letter case are lowered to one, and a file system that ignores case
// (or a flat unpacking) brings others together: what matters is the file the name leads to. A
// retry of the entry that wrote it (after the password prompt) is no clash.
bool TZipUnit::NameTakenByAnotherEntry(const std::string& hostName) {
  TFileId id;
  if (FWrittenFiles.empty() || !FDest.FindFile(hostName, id)) return false;
  const auto found = FWrittenFiles.find(id);
  return found != FWrittenFiles.end() &&
         found->second != size_t(FCurrentItem - ZipItems.data());
}

void TZipUnit::SetWriteError() {
  const int error = errno;
  SetSystemError(5, "Error writing to file " + ShownName(FRelativeName, FUnicodeName) + " !",
                 error);
}

bool TZipUnit::MakeEntryDir() {
  if (IsUnsafeEntryPath(FEntryPath)) {
    SetError(1, "Can not create directory " + FDestDir + ShownName(FEntryPath, FUnicodeName));
    return false;
  }
  if (FDest.MakeDirectory(EntryNameToHost(FEntryPath, FUnicodeName))) return true;
  const int error = errno;
  SetSystemError(1, "Can not create directory " + FDestDir + ShownName(FEntryPath, FUnicodeName),
                 error);
  return false;
}

bool TZipUnit::FillInput(int64_t offset) {
  InFileOfs = offset;
  FBufferTouched = false;
  const int64_t n = FArchive.ReadAt(offset, InBuf, kInBufSize);
  if (n < 0) {
    const int error = errno;
    InLen = InPos = 0;
    InLimit = -kInBufSpare;
    SetSystemError(3, ReadErrorMessage(), error);
    return false;
  }
  InPos = 0;
  InLen = int32_t(n);
  InLimit = InLen - kInBufSpare;
  return true;
}

// Called when a reader has reached InLimit, and before stored data or a Deflate block when
// fewer than 1024 bytes are buffered. The only place where the progress procedure runs and a
// break request is honoured. On success InPos < InLimit: an archive that ends while its data
// is still needed is a read error, so no reader ever looks past the valid bytes.
bool TZipUnit::RefillInput() {
  // The stored pieces' bytes are about to leave InBuf.
  if (!FlushPendingWrites()) return false;
  SyncHistory();
  const uint32_t now = FTickSource();
  if (now - FLastTick > kProgressInterval) {
    FLastTick = now;
    if (FCallback) {
      try {
        FCallback();
      } catch (...) {
        SetError(22, "Error in runtime info function");
      }
    }
    if (ZipError != 0) return false;
  }
  if (FBreakRequest) {
    SetError(3, "User break!");
    return false;
  }
  const int32_t unread = InLen > InPos ? InLen - InPos : 0;
  InFileOfs += InPos;
  std::memmove(InBuf, InBuf + InPos, size_t(unread));
  InLen = unread;
  InPos = 0;
  const int64_t n = FArchive.ReadAt(InFileOfs + InLen, InBuf + InLen, size_t(kInBufSize - InLen));
  if (n < 0) {
    const int error = errno;
    InLimit = InLen - kInBufSpare;
    SetSystemError(3, ReadErrorMessage(), error);
    return false;
  }
  InLen += int32_t(n);
  InLimit = InLen - kInBufSpare;
  if (FEntryEncrypted) DecryptNewBytes(InLen - int32_t(n), int32_t(n));
  if (InPos >= InLimit) {
    // An encrypted entry read to the end of the archive is the noise of a wrong password that
    // passed the one-byte check: the entry fails its CRC, the run goes on.
    if (!FEntryEncrypted) SetError(3, ReadErrorMessage());
    return false;
  }
  return true;
}

void TZipUnit::DecryptNewBytes(int32_t start, int32_t count) {
  FCrypt.DecryptCounted(InBuf + start, count);
  FBufferTouched = true;
}

// Writes decoded bytes to the entry's file and through the CRC. Data that decodes to more than
// the entry declares (a few bytes declared, gigabytes of zeros in the stream) is cut at the
// declared size and ends the decoding: the entry is bad, and what the caller's free-space check
// saw bounds what is written.
bool TZipUnit::EmitBytes(const uint8_t* data, int32_t count, bool gather) {
  if (TotalOut + count > FEntryLimit) {
    count = int32_t(FEntryLimit - TotalOut);
    FEntryOverrun = true;
  }
  FBytesDone += count;
  if (!FTestOnly && count > 0) {
    if ((!gather || FPendingWriteCount == kMaxPendingWrites) && !FlushPendingWrites()) return false;
    if (gather) {
      FPendingWrites[FPendingWriteCount++] = {data, size_t(count)};
    } else if (!WriteAll(FOutFd, data, size_t(count))) {
      SetWriteError();
      return false;
    }
  }
  if (count != 0) {
    TotalOut += count;
    RunCrc = Crc32Update(RunCrc, data, size_t(count));
  }
  return !FEntryOverrun;
}

bool TZipUnit::FlushPendingWrites() {
  const int count = FPendingWriteCount;
  FPendingWriteCount = 0;
  if (count == 0 || WriteAllPieces(FOutFd, FPendingWrites, count)) return true;
  SetWriteError();
  return false;
}

// Writes what the decoder put into OutWin since the last flush and slides a full window back.
bool TZipUnit::FlushOutput() {
  if (!EmitBytes(OutWin + FlushStart, OutPos - FlushStart)) return false;
  if (OutPos >= kOutWinSize) {
    std::memmove(OutWin, OutWin + OutPos - kHistory, kHistory);
    OutPos = kHistory;
  }
  FlushStart = OutPos;
  return true;
}

// A stored entry needs no history: its bytes go from InBuf straight to the file.
bool TZipUnit::CopyStored() {
  if (InLen - InPos < kBlockMargin && !RefillInput()) return false;
  int64_t left = FEntrySize;
  while (left > 0) {
    if (InPos >= InLimit && !RefillInput()) return false;
    const int32_t n = int32_t(std::min<int64_t>(left, InLimit - InPos));
    if (TotalOut + n > FEntryLimit && n < left && InFileOfs + InPos + left > FArchive.Size()) {
      // Declared past the end of the archive: a read error, however far it decodes first.
      SetError(3, ReadErrorMessage());
      return false;
    }
    if (!EmitBytes(InBuf + InPos, n)) return false;
    InPos += n;
    left -= n;
  }
  return true;
}
