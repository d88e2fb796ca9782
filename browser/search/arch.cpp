#include "browser/search/arch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "base/file_any_case.h"
#include "base/system_reason.h"
#include "browser/search/crypt.h"

namespace {

constexpr char kTab = 0x09;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kEndOfData = 0x1A;

// The loader walks the bytes in pieces of this size, so that a cancelled read stops soon and the
// pieces ahead can be asked of the file system early. A multiple of every page size.
constexpr std::size_t kPieceSize = std::size_t{4} << 20;

const char* FindByte(const char* from, const char* end, char byte) {
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return found ? static_cast<const char*>(found) : nullptr;
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Asks the file system for the mapped piece [from, from + size) ahead of its use.
void ReadAhead(const char* from, std::size_t size) {
  madvise(const_cast<char*>(from), size, MADV_WILLNEED);
}

}  // namespace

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
        if (rest->data() == nullptr) *rest = std::string_view(fieldStart, 0);
      }
      break;
    }
    *field = std::string_view(fieldStart, static_cast<std::size_t>(sep - fieldStart));
    fieldStart = sep + 1;
  }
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
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

TResult<TArchiveIndexFile> OpenArchiveFile(const std::filesystem::path& dir) {
  TArchiveIndexFile opened;
  const std::optional<std::filesystem::path> file = FindArchiveFile(dir);
  if (!file) return opened;
  opened.FFile.Reset(open(file->c_str(), O_RDONLY | O_CLOEXEC));
  if (!opened.IsOpen()) {
    const int code = errno;
    return TError{code, file->string() + ": " + SystemReason(code)};
  }
  opened.FPath = *file;
  return opened;
}

TResult<TFileImage> TArchiveIndexFile::Map(TFileImage::TPaging paging) const {
  return TFileImage::Map(FFile.Get(), FPath.string(), paging);
}

TResult<std::size_t> TArchiveIndexFile::Read(char* to, std::size_t size) const {
  for (;;) {
    const ssize_t got = read(FFile.Get(), to, size);
    if (got >= 0) return static_cast<std::size_t>(got);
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
  // The pages come in as the walk below reads them, piece by piece, so that a cancel is heard.
  TResult<TFileImage> image = file.Map(TFileImage::TPaging::OnDemand);
  if (!image) return image.Error();
  FImage.emplace(std::move(image).Value());
  FPath = file.Path().string();
  FKey = archiveKey;
  if (!Index(cancel)) FreeArchive();
  if (std::optional<TError> fault = ReadFault()) {
    FreeArchive();
    return *fault;
  }
  return Success();
}

std::optional<TError> TArchive::ReadFault() const {
  if (!FImage || !FImage->Damaged()) return std::nullopt;
  return TError{EIO, FPath + ": " + SystemReason(EIO)};
}

void TArchive::LoadArchiveBytes(std::string_view fileBytes, unsigned char archiveKey) {
  FreeArchive();
  FCopy.assign(fileBytes);
  FKey = archiveKey;
  Index(nullptr);
}

void TArchive::FreeArchive() {
  FLineStarts.clear();
  FLineStarts.shrink_to_fit();
  FImage.reset();
  FPath.clear();
  FCopy.clear();
  FCopy.shrink_to_fit();
  FData = {};
}

bool TArchive::Index(const std::atomic<bool>* cancel) {
  const std::string_view bytes = FImage ? FImage->Bytes() : std::string_view(FCopy);
  const bool mapped = FImage && FImage->Mapped();

  // First the end of the data, piece by piece: this pass also brings the file's pages in, each
  // piece asked for one piece ahead of its use.
  std::size_t size = bytes.size();
  for (std::size_t from = 0; from < size; from += kPieceSize) {
    if (Cancelled(cancel)) return false;
    const std::size_t piece = std::min(kPieceSize, size - from);
    if (mapped && from + piece < size) {
      ReadAhead(bytes.data() + from + piece, std::min(kPieceSize, size - from - piece));
    }
    const void* stop = std::memchr(bytes.data() + from, kEndOfData, piece);
    if (stop != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(stop) - bytes.data());
  }
  FData = bytes.substr(0, size);

  // Then the lines: one starts at the beginning and after each CR (and after an LF that follows
  // the CR), as long as data remains.
  const char* const data = FData.data();
  const char* const end = data + FData.size();
  const char* line = data;
  const char* nextCheck = data + kPieceSize;
  while (line < end) {
    if (line >= nextCheck) {
      if (Cancelled(cancel)) return false;
      nextCheck = line + kPieceSize;
    }
    FLineStarts.push_back(static_cast<std::uint64_t>(line - data));
    const char* lineEnd = FindByte(line, end, kCr);
    if (lineEnd == nullptr) break;
    line = lineEnd + 1;
    if (line < end && *line == kLf) ++line;
  }
  FLineStarts.shrink_to_fit();
  return true;
}

std::string_view TArchive::Line(std::size_t i) const {
  const std::size_t begin = FLineStarts[i];
  std::size_t end = i + 1 < FLineStarts.size() ? FLineStarts[i + 1] : FData.size();
  // The line end that follows (CR, or CR LF) is no part of the line.
  if (end - begin >= 2 && FData[end - 1] == kLf && FData[end - 2] == kCr) {
    end -= 2;
  } else if (end > begin && FData[end - 1] == kCr) {
    end -= 1;
  }
  return FData.substr(begin, end - begin);
}

std::size_t TArchive::LineAt(std::size_t offset, std::size_t hint) const {
  const auto first = FLineStarts.begin() + static_cast<std::ptrdiff_t>(std::min(hint, LineCount()));
  const auto found = std::lower_bound(first, FLineStarts.end(), offset);
  if (found == FLineStarts.end() || *found != offset) return LineCount();
  return static_cast<std::size_t>(found - FLineStarts.begin());
}
