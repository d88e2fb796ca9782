// TSUNZIP, the browser's own ZIP unit. It reads an archive's central directory (APPNOTE, without
// ZIP64 and split archives: the 32-bit sizes and offsets are read unsigned, so an entry may hold
// up to 4 GiB - 2, and summed in 64 bits; an archive that needs ZIP64 is refused) into
// ZipItems, and extracts or tests the entries stored (method 0) or compressed with Deflate
// (method 8, RFC 1951), checking each entry's CRC-32 and decrypting entries protected with the
// traditional PKWARE encryption. Other methods are refused.
//
// One TZipUnit holds one archive and one run at a time; its buffers and tables are fixed parts
// of the object (over 512 KiB, so create it on the heap) and nothing is allocated per entry or
// per block during a run beyond the entries' strings and the record of the files written.
// Errors are values: ZipError and ZipErrorMsg (English texts, entry names with '/'), ZipErrno
// (the system's error behind it, for the caller to give its reason in its own language), and
// each entry's Status after a run. Nothing here throws.
//
// Calling order: OpenZip; if it returned 0: GetZipSize, UnzipFiles (one or more runs),
// CloseZip. GetZipSize and CloseZip may also follow a failed OpenZip. While UnzipFiles runs it
// calls the progress procedure at most every 200 ms, only when it refills its input buffer;
// from there only GetUnzipProgress and BreakUnzip may be called. BreakUnzip stops the run at
// its next refill with error 3 "User break!", and the partly written entry is deleted.
//
// Entry outcomes (Status): "Ok.", "BAD CRC!" (the written file is deleted; also after a failed
// write or close, which ends the run with error 5, and when the data decodes to more than the
// entry declares: nothing past the declared size is ever written), "Skiped! File exists."
// (Overwrite off), "Skiped! Bad password." (encrypted entry, no or wrong password), "Skiped!
// Same name as another entry." (the entry would land on a file that another entry wrote since
// the archive's last UnzipFiles: names are lowered, so "A.h" and "a.h" meet) and "Skiped!
// Unsafe path." (a ".." component or a drive designator). The run goes on after each of them.
// Run and open errors (ZipError): 1 damaged structure, ZIP64 needed or directory not creatable,
// 2 method not supported, 3 read error or user break, 4 archive not openable, 5 write error,
// 6 file not creatable, 22 the progress procedure threw. OpenZip returns 11 on any failure.
//
// On the host: names are UTF-8 when flag bit 11 is set or the archive was made on Unix and the
// bytes are valid UTF-8, code page 1250 otherwise; '\' becomes '/' when a file or directory is
// created; entries with a ".." component or a colon are skipped, never created; nothing is
// created, written or deleted outside DestDir and no symbolic link is created or followed below
// it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browser/zip/inflate_tables.h"
#include "browser/zip/zip_crypt.h"
#include "browser/zip/zip_host_file.h"

// One archive entry, from the central directory.
struct TZFItem {
  std::string FileName;  // file-name part, lower case; "[FOLDER]" for a directory entry
  std::string Ext;       // after the first dot of FileName, lower case
  std::string Path;      // directory part up to and including its last separator, lower case
  std::string Status;    // outcome of the last run (kStatus...); empty until then
  // The 32-bit fields as stored, unsigned: an entry may hold up to 4 GiB - 2 (all ones is the
  // ZIP64 marker).
  uint32_t HeaderOffset = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t FileDate = 0;
  uint16_t FileTime = 0;
  uint16_t DiskStart = 0;
  bool Encrypted = false;
  bool Selected = false;  // false when the list is built; the caller sets it for UnzipSelected
  // Entries written as a stream (local flag bit 3) take their sizes and CRC from here.
  uint32_t Crc32 = 0;
  // The name bytes are UTF-8 (else code page 1250); see zip_names.h.
  bool UnicodeName = false;
};

// The outcomes an entry's Status takes.
inline constexpr const char* kStatusOk = "Ok.";
inline constexpr const char* kStatusBadCrc = "BAD CRC!";
inline constexpr const char* kStatusFileExists = "Skiped! File exists.";
inline constexpr const char* kStatusBadPassword = "Skiped! Bad password.";
inline constexpr const char* kStatusNameTaken = "Skiped! Same name as another entry.";
inline constexpr const char* kStatusUnsafePath = "Skiped! Unsafe path.";

// True when the last run meant to unpack the entry and did not (a bad CRC or password, a name
// another entry took, an unsafe path); an existing file kept on request is no such failure.
inline bool EntryNotUnpacked(const TZFItem& item) {
  return item.Status == kStatusBadCrc || item.Status == kStatusBadPassword ||
         item.Status == kStatusNameTaken || item.Status == kStatusUnsafePath;
}

// The progress procedure; an exception it throws ends the run with error 22.
using TRuntimeInfoProc = std::function<void()>;
// A millisecond tick count; replaceable so tests can drive the 200 ms throttle.
using TTickSource = uint32_t (*)();

inline constexpr int kZipOpenFailed = 11;
// Error 1 of an archive whose sizes or offsets need the ZIP64 extensions: refused as a whole,
// never unpacked wrong.
inline constexpr std::string_view kZip64Message =
    "This ZIP file needs the ZIP64 extensions, which are not supported!";

class TZipUnit {
 public:
  TZipUnit();
  TZipUnit(const TZipUnit&) = delete;
  TZipUnit& operator=(const TZipUnit&) = delete;

  // 0, or 11 with ZipError/ZipErrorMsg set and the archive closed.
  int32_t OpenZip(const std::string& zipFileName);
  // The sum of the entries' uncompressed sizes after a successful OpenZip (see the .cpp for
  // what it holds after a failed one).
  int64_t GetZipSize() const { return FTotalSize; }
  // Extracts (or with testOnly only checks) every entry in list order into destDir, which ends
  // with '/'. Returns ZipError at the end of the run.
  int32_t UnzipFiles(const std::string& destDir, const std::string& password, bool overwrite,
                     bool usePaths, bool testOnly, TRuntimeInfoProc callback);
  // The same for the entries whose Selected is set; the others keep their Status. The copy
  // window unpacks the entries skipped for their password again so, once the user gives it.
  // It continues the unpacking of the last UnzipFiles: a file written there by another entry
  // is not written over.
  int32_t UnzipSelected(const std::string& destDir, const std::string& password, bool overwrite,
                        bool usePaths, bool testOnly, TRuntimeInfoProc callback);
  bool GetUnzipProgress(int32_t& filesDone, int64_t& bytesDone) const;
  bool BreakUnzip();
  int32_t CloseZip();

  // Nothing restores the steady clock.
  void SetTickSource(TTickSource source);

  std::vector<TZFItem> ZipItems;
  int32_t ZipError = 0;
  std::string ZipErrorMsg;
  int ZipErrno = 0;  // the errno behind ZipError; 0 when the system reported nothing

 private:
  // Holds several whole stored blocks (at most 65,535 bytes each) and the longest local header,
  // and keeps the reads few.
  static constexpr int kInBufSize = 262144;
  static constexpr int kInBufSpare = 16;  // a word or signature test just past the valid data
  // Flushed when full, its last 32 KiB then slid back as the history: a large window slides less.
  static constexpr int kOutWinSize = 262144;
  static constexpr int kOutWinSpare = 512;  // one match copy past the window's end, rounded up
  static constexpr int kHistory = 32768;
  static constexpr int kBlockMargin = 1024;
  static constexpr int kMaxNameLength = 511;

  void SetError(int32_t code, std::string message);
  // SetError for a failed system call, whose errno is Error.
  void SetSystemError(int32_t code, std::string message, int error);
  // An entry's name (code page 1250 or UTF-8) as messages give it: UTF-8, separated by '/'.
  static std::string ShownName(const std::string& name, bool unicode);
  bool NeedsZip64(const uint8_t* end, int64_t endPos) const;
  std::string ReadErrorMessage() const;

  int32_t Run(const std::string& destDir, const std::string& password, bool overwrite,
              bool usePaths, bool testOnly, TRuntimeInfoProc callback, bool selectedOnly);

  // The run (zip_extract.cpp).
  void ExtractEntries(bool selectedOnly);
  bool EnsureBuffered(int64_t offset, int64_t size);
  void ExtractEntry();
  bool PrepareOutput();
  void SkipEntry(const char* status);
  bool NameTakenByAnotherEntry(const std::string& hostName);
  bool MakeEntryDir();
  bool FillInput(int64_t offset);
  bool RefillInput();
  bool FlushOutput();
  // With gather the write waits in FPendingWrites (the bytes must stay put until then).
  bool EmitBytes(const uint8_t* data, int32_t count, bool gather = false);
  bool FlushPendingWrites();
  void SetWriteError();
  bool CopyStored();
  void DecryptNewBytes(int32_t start, int32_t count);

  // The Deflate decoder (inflate.cpp). The block routines return false to end the entry.
  void Inflate();
  bool InflateStored();
  void AddStoredPiece(int32_t start, int32_t size);
  void SyncHistory();
  bool InflateCodes();
  bool ReadDynamicHeader(int& hlit, int& hdist);
  bool ReadCodeLengths(int total);
  void AlignToByte();
  uint32_t PeekBits() const;
  bool ConsumeBits(int count);

  // Archive.
  std::string FArchiveName;
  TArchiveFile FArchive;
  int64_t FTotalSize = 0;

  // Parameters of the running UnzipFiles.
  std::string FDestDir;
  bool FOverwrite = true;
  bool FUsePaths = true;
  bool FTestOnly = false;
  TRuntimeInfoProc FCallback;
  TZipCrypt FCrypt;

  bool FBreakRequest = false;
  TTickSource FTickSource;
  uint32_t FLastTick = 0;
  int32_t FFilesDone = 0;
  int64_t FBytesDone = 0;

  // The current entry.
  TZFItem* FCurrentItem = nullptr;
  uint8_t FLocalHeader[30] = {};
  std::string FEntryName;     // name bytes as read
  std::string FEntryPath;     // SplitEntryName of the name with '/' turned into '\'
  std::string FEntryFile;
  std::string FRelativeName;  // FEntryPath + FEntryFile with UsePaths, else FEntryFile
  bool FUnicodeName = false;
  uint16_t FEntryFlags = 0;
  int FEntryMethod = 0;
  int64_t FEntrySize = 0;        // uncompressed size that bounds decoding
  // No more than this is ever written: the declared size, and no more than the central
  // directory declared (what the caller's free-space check saw).
  int64_t FEntryLimit = 0;
  bool FEntryOverrun = false;    // the data decoded to more than FEntryLimit: the entry is bad
  int64_t FEntryCompressed = 0;  // compressed size, encryption header included
  uint32_t FEntryCrc = 0;
  bool FEntryEncrypted = false;
  bool FBufferTouched = false;  // InBuf holds decrypted bytes: the next entry reads afresh
  int FOutFd = -1;
  TFileId FOutId;
  bool FOutIdKnown = false;
  TDestTree FDest;
  // The files the entries wrote since the last UnzipFiles (or OpenZip), each with the index of
  // its entry: a later entry whose name lands on one of them is not written over it.
  std::unordered_map<TFileId, size_t, TFileIdHash> FWrittenFiles;

  // Input buffer: InBuf[0 .. InLen) holds archive bytes from offset InFileOfs; readers refill
  // when InPos reaches InLimit = InLen - 16.
  uint8_t InBuf[kInBufSize + kInBufSpare] = {};
  int32_t InPos = 0;
  int32_t InLen = 0;
  int32_t InLimit = 0;
  int64_t InFileOfs = 0;
  int32_t BitPos = 0;  // bits (0..7) of InBuf[InPos] already consumed

  // Output window: the last 32 KiB stay behind OutPos as Deflate history.
  uint8_t OutWin[kOutWinSize + kOutWinSpare] = {};
  // Stored data written straight from InBuf whose bytes the history still needs: it is copied
  // into OutWin only when OutWin is written next or InBuf moves on (SyncHistory).
  struct TStoredPiece {
    int32_t Start;  // in InBuf
    int32_t Size;
  };
  static constexpr int kMaxStoredPieces = 16;
  TStoredPiece FStoredPieces[kMaxStoredPieces] = {};
  int FStoredPieceCount = 0;
  int64_t FStoredPieceBytes = 0;
  // Stored blocks written straight from InBuf, gathered into one write before InBuf moves on,
  // before any other write and at the entry's end: tens of small writes cost far more than one.
  static constexpr int kMaxPendingWrites = 64;
  TWritePiece FPendingWrites[kMaxPendingWrites] = {};
  int FPendingWriteCount = 0;
  int32_t OutPos = 0;
  int32_t FlushStart = 0;
  int64_t TotalOut = 0;
  uint32_t RunCrc = 0;

  TInflateTables FTables;
};
