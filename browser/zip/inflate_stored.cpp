// TSUNZIP: the stored blocks of the Deflate decoder, and the history they leave behind.
#include <algorithm>
#include <cstring>

#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_format.h"

// A stored block that lies whole in InBuf is written from InBuf straight to the file and kept
// there as a piece of the history; OutWin gets the history's last 32 KiB only when it is written
// next or InBuf moves on (SyncHistory). A block that reaches past the buffered data goes through
// OutWin.
bool TZipUnit::InflateStored() {
  AlignToByte();
  if (InPos >= InLimit && !RefillInput()) return false;
  uint32_t left = ReadLe16(InBuf + InPos);
  InPos += 4;  // LEN and NLEN; NLEN is not compared
  if (left > 0 && InLimit - InPos < int32_t(left) && !RefillInput()) return false;
  if (InLimit - InPos >= int32_t(left)) {
    if (OutPos != FlushStart && !FlushOutput()) return false;
    if (!EmitBytes(InBuf + InPos, int32_t(left), true)) return false;
    AddStoredPiece(InPos, int32_t(left));
    InPos += int32_t(left);
    return true;
  }
  SyncHistory();
  while (left > 0) {
    if (InPos >= InLimit && !RefillInput()) return false;
    if (OutPos >= kOutWinSize && !FlushOutput()) return false;
    uint32_t n = left;
    if (n > uint32_t(InLimit - InPos)) n = uint32_t(InLimit - InPos);
    if (n > uint32_t(kOutWinSize - OutPos)) n = uint32_t(kOutWinSize - OutPos);
    std::memcpy(OutWin + OutPos, InBuf + InPos, n);
    InPos += int32_t(n);
    OutPos += int32_t(n);
    left -= n;
  }
  if (TotalOut + (OutPos - FlushStart) >= FEntrySize) return FlushOutput();
  return true;
}

// Pieces older than the history's last 32 KiB are dropped; a full list is copied out first.
void TZipUnit::AddStoredPiece(int32_t start, int32_t size) {
  if (size == 0) return;
  if (FStoredPieceCount == kMaxStoredPieces) SyncHistory();
  FStoredPieces[FStoredPieceCount++] = {start, size};
  FStoredPieceBytes += size;
  while (FStoredPieceBytes - FStoredPieces[0].Size >= kHistory) {
    FStoredPieceBytes -= FStoredPieces[0].Size;
    --FStoredPieceCount;
    std::memmove(FStoredPieces, FStoredPieces + 1,
                 sizeof(TStoredPiece) * size_t(FStoredPieceCount));
  }
}

// Brings OutWin up to the output: its last 32 KiB (or all the entry's bytes, while there are
// fewer) end at OutPos, as the match copies expect. Until then the pieces' bytes are the newest.
void TZipUnit::SyncHistory() {
  if (FStoredPieceCount == 0) return;
  int32_t skip = 0;  // of the oldest piece, when the pieces hold more than the history
  int32_t keep = 0;  // bytes of OutWin kept before the pieces
  if (FStoredPieceBytes >= kHistory) {
    skip = int32_t(FStoredPieceBytes - kHistory);
  } else {
    keep = std::min<int32_t>(OutPos, kHistory - int32_t(FStoredPieceBytes));
    std::memmove(OutWin, OutWin + OutPos - keep, size_t(keep));
  }
  int32_t at = keep;
  for (int i = 0; i < FStoredPieceCount; ++i) {
    const int32_t from = i == 0 ? skip : 0;
    const int32_t n = FStoredPieces[i].Size - from;
    std::memcpy(OutWin + at, InBuf + FStoredPieces[i].Start + from, size_t(n));
    at += n;
  }
  OutPos = FlushStart = at;
  FStoredPieceCount = 0;
  FStoredPieceBytes = 0;
}
