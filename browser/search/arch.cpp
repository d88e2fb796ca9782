/*
 * Loads the archive index for the browser search, splits its lines into fields and unscrambles
 * them. OpenArchiveFile locates and opens the file, and ReadArchiveFile or LoadArchive reads it
 * whole into FBytes. Index then records the offset where each line starts. Line cuts a line out of
 * the data using those offsets, and LineAt maps a byte offset back to its line. SplitArchiveLine
 * and ArchiveLineEntry work on a single line's bytes.
 */
#include "browser/search/arch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "base/file_any_case.h"
#include "base/system_reason.h"
#include "base/whole_file.h"
#include "browser/search/crypt.h"

namespace {

constexpr char kTab = 0x09;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kEndOfData = 0x1A;

// The loader finds the lines in pieces of this size, so that a cancelled read stops soon.
constexpr std::size_t kPieceSize = std::size_t{4} << 20;

// Gives nullptr when the byte is absent, not end, so callers test for null.
const char* FindByte(const char* from, const char* end, char byte) {
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return found ? static_cast<const char*>(found) : nullptr;
}

// A null pointer means the operation cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace

// Example: "A\tB\tC\tD\t" gives "A", "B", "C" and Description "D", because the trailing TAB is the
// dropped last byte. For "A\tXY", Directory and ProgramName become empty views at 'X' and
// Description is "X".
TArchiveLineFields SplitArchiveLine(std::string_view line) {
  TArchiveLineFields rec;
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  std::string_view* const fields[3] = {&rec.DiscName, &rec.Directory, &rec.ProgramName};
  const char* fieldStart = begin;
  for (std::string_view* field : fields) {
    const char* sep = FindByte(fieldStart, end, kTab);
    if (sep == nullptr) {
      for (std::string_view* rest : fields) {
        // Only fields not yet assigned still hold a null data pointer; this keeps every view
        // pointing where its field starts.
        if (rest->data() == nullptr) *rest = std::string_view(fieldStart, 0);
      }
      break;
    }
    *field = std::string_view(fieldStart, static_cast<std::size_t>(sep - fieldStart));
    fieldStart = sep + 1;
  }
  // The line's last byte is excluded, and an empty or one-byte remainder gives an empty
  // Description.
  const char* descEnd = (end > begin) ? end - 1 : end;
  rec.Description = std::string_view(
      fieldStart, descEnd > fieldStart ? static_cast<std::size_t>(descEnd - fieldStart) : 0);
  return rec;
}

TArchiveRec ArchiveLineEntry(std::string_view line, unsigned char archiveKey) {
  const TArchiveLineFields fields = SplitArchiveLine(line);
  return {CryptString(fields.DiscName, archiveKey), CryptString(fields.Directory, archiveKey),
          CryptString(fields.ProgramName, archiveKey), CryptString(fields.Description, archiveKey)};
}

std::optional<std::filesystem::path> FindArchiveFile(const std::filesystem::path& dir) {
  const std::filesystem::path file = FindFileAnyCase(dir.string(), kArchiveFileName);
  std::error_code ec;
  // The error_code overload makes a failed stat count as no file instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

TResult<TArchiveIndexFile> OpenArchiveFile(const std::filesystem::path& dir) {
  TArchiveIndexFile opened;
  const std::optional<std::filesystem::path> file = FindArchiveFile(dir);
  // A missing file is not an error: the result holds a closed file.
  if (!file) return opened;
  opened.FFile.Reset(open(file->c_str(), O_RDONLY | O_CLOEXEC));
  if (!opened.IsOpen()) {
    // errno is saved before building the message, because those calls may change it.
    const int code = errno;
    return TError{code, file->string() + ": " + SystemReason(code)};
  }
  opened.FPath = *file;
  return opened;
}

TResult<TByteBuffer> TArchiveIndexFile::ReadAll(const std::atomic<bool>* cancel) const {
  return ReadWholeFileBuffer(FFile.Get(), FPath.string(), cancel);
}

TResult<std::size_t> TArchiveIndexFile::Read(char* to, std::size_t size) const {
  for (;;) {
    const ssize_t got = read(FFile.Get(), to, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A read interrupted by a signal is retried rather than reported.
    if (errno == EINTR) continue;
    const int code = errno;
    return TError{code, FPath.string() + ": " + SystemReason(code)};
  }
}

std::size_t TArchiveEntries::size() const { return FArchive->LineCount(); }

TArchiveRec TArchiveEntries::operator[](std::size_t i) const {
  return ArchiveLineEntry(FArchive->Line(i), FArchive->Key());
}

TResult<bool> TArchive::LoadArchive(const std::filesystem::path& dir, unsigned char archiveKey) {
  FreeArchive();
  TResult<TArchiveIndexFile> file = OpenArchiveFile(dir);
  if (!file) return file.Error();
  if (!file.Value().IsOpen()) return false;
  const TStatus read = ReadArchiveFile(std::move(file).Value(), archiveKey);
  if (!read) return read.Error();
  return true;
}

TStatus TArchive::ReadArchiveFile(TArchiveIndexFile file, unsigned char archiveKey,
                                  const std::atomic<bool>* cancel) {
  FreeArchive();
  if (!file.IsOpen()) return Success();
  // The whole file comes into memory and the file is closed (when file goes, at the return):
  // nothing of the disc stays open while the browser runs.
  TResult<TByteBuffer> bytes = file.ReadAll(cancel);
  // FreeArchive has already run and nothing is stored, so a cancel leaves the index empty.
  if (!bytes && bytes.Error().Code == ECANCELED) return Success();  // nobody waits for it
  if (!bytes) {
    FReadError = bytes.Error();
    return bytes.Error();
  }
  FBytes = std::move(bytes).Value();
  FKey = archiveKey;
  // A cancelled indexing drops the bytes and any partial line starts.
  if (!Index(cancel)) FreeArchive();
  return Success();
}

void TArchive::LoadArchiveBytes(std::string_view fileBytes, unsigned char archiveKey) {
  FreeArchive();
  FBytes.resize(fileBytes.size());
  std::copy(fileBytes.begin(), fileBytes.end(), FBytes.data());
  FKey = archiveKey;
  Index(nullptr);
}

void TArchive::FreeArchive() {
  FLineStarts.clear();
  FLineStarts.shrink_to_fit();
  FBytes = TByteBuffer();
  FDataSize = 0;
  FReadError.reset();
}

bool TArchive::Index(const std::atomic<bool>* cancel) {
  const std::string_view bytes = FBytes.View();
  // The data ends at the first 0x1A.
  const std::size_t stop = bytes.find(kEndOfData);
  FDataSize = stop == std::string_view::npos ? bytes.size() : stop;

  // Then the lines: one starts at the beginning and after each CR (and after an LF that follows
  // the CR), as long as data remains.
  const char* const data = bytes.data();
  const char* const end = data + FDataSize;
  const char* line = data;
  // The cancel flag is only checked once per kPieceSize bytes scanned.
  const char* nextCheck = data + kPieceSize;
  // Room for the lines as many as the first piece's lines promise, so that the array is seldom
  // moved while it grows (every move lands on fresh pages).
  const std::size_t sample = std::min<std::size_t>(FDataSize, kPieceSize);
  const auto sampled = static_cast<std::size_t>(std::count(data, data + sample, kCr));
  // Extrapolates the sample's line count with about 6% headroom. Example: 10 MiB of data and 40000
  // CRs in the first 4 MiB give (40001 × 3) / 16 × 17 + 16 = 127516. Tiny data still reserves 16.
  FLineStarts.reserve((sampled + 1) * (FDataSize / (sample + 1) + 1) / 16 * 17 + 16);
  while (line < end) {
    if (line >= nextCheck) {
      if (Cancelled(cancel)) return false;
      nextCheck = line + kPieceSize;
    }
    FLineStarts.push_back(static_cast<std::uint64_t>(line - data));
    const char* lineEnd = FindByte(line, end, kCr);
    // A final line without a CR still gets its start recorded before the loop stops.
    if (lineEnd == nullptr) break;
    line = lineEnd + 1;
    // Only an LF right after a CR is skipped; a lone LF stays inside the line.
    if (line < end && *line == kLf) ++line;
  }
  // The vector is shrunk only when more than a quarter of its capacity is unused.
  if (FLineStarts.capacity() - FLineStarts.size() > FLineStarts.size() / 4) {
    FLineStarts.shrink_to_fit();
  }
  return true;
}

std::string_view TArchive::Line(std::size_t i) const {
  const std::size_t begin = FLineStarts[i];
  const std::string_view data = Data();
  // The last line runs to the end of the data, which excludes the 0x1A and anything after it.
  std::size_t end = i + 1 < FLineStarts.size() ? FLineStarts[i + 1] : data.size();
  // The line end that follows (CR, or CR LF) is no part of the line.
  if (end - begin >= 2 && data[end - 1] == kLf && data[end - 2] == kCr) {
    end -= 2;
  } else if (end > begin && data[end - 1] == kCr) {
    end -= 1;
  }
  return data.substr(begin, end - begin);
}

std::size_t TArchive::LineAt(std::size_t offset, std::size_t hint) const {
  // The hint is clamped to LineCount, so a hint past the end finds nothing.
  const auto first = FLineStarts.begin() + static_cast<std::ptrdiff_t>(std::min(hint, LineCount()));
  const auto found = std::lower_bound(first, FLineStarts.end(), offset);
  // Example: with starts {0, 4, 9}, offset 4 gives 1, while offset 5 lands on 9 and gives 3 (no
  // line).
  if (found == FLineStarts.end() || *found != offset) return LineCount();
  return static_cast<std::size_t>(found - FLineStarts.begin());
}
