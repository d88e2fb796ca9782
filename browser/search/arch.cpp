#include "browser/search/arch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "base/system_reason.h"
#include "browser/search/crypt.h"
#include "browser/shell/file_any_case.h"

namespace {

constexpr unsigned char kTab = 0x09;
constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kEndOfData = 0x1A;

const char* FindByte(const char* from, const char* end, unsigned char byte) {
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return found ? static_cast<const char*>(found) : nullptr;
}

// Splits one line [begin, end) whose bytes are already unscrambled; tab is the unscrambled
// value a separator byte has taken. DiscName, Directory and ProgramName each end at the next TAB;
// a missing TAB leaves that field and the following ones before Description empty. Description
// runs from after the last TAB found to the line's last byte, which belongs to no field. Every
// view, empty ones too, points at the place its field starts, so the views of a line are in order.
TArchiveRec SplitLine(const char* begin, const char* end, unsigned char tab) {
  TArchiveRec rec;
  std::string_view* const fields[3] = {&rec.DiscName, &rec.Directory, &rec.ProgramName};
  const char* fieldStart = begin;
  for (std::string_view* field : fields) {
    const char* sep = FindByte(fieldStart, end, tab);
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

}  // namespace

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
  opened.FFile.reset(std::fopen(file->c_str(), "rb"));
  if (!opened.FFile) {
    const int code = errno;
    return TError{code, file->string() + ": " + SystemReason(code)};
  }
  opened.FPath = *file;
  return opened;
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

TStatus TArchive::ReadArchiveFile(TArchiveIndexFile file, unsigned char archiveKey) {
  FreeArchive();
  if (!file.IsOpen()) return Success();
  std::FILE* const in = file.FFile.get();
  auto fail = [&](int code) -> TStatus {
    FreeArchive();
    return TError{code, file.FPath.string() + ": " + SystemReason(code)};
  };
  // The size of what was opened: the name may have gone or changed since.
  struct stat st {};
  if (fstat(fileno(in), &st) != 0) return fail(errno);
  const auto size = static_cast<std::size_t>(st.st_size);
  // One read into the buffer that the entries will point into.
  FBuffer = std::make_unique_for_overwrite<char[]>(size + 1);
  const std::size_t got = std::fread(FBuffer.get(), 1, size, in);
  const bool readFailed = std::ferror(in) != 0;
  const int readErrno = errno;
  if (readFailed) return fail(readErrno != 0 ? readErrno : EIO);
  FDataSize = got;
  ParseBuffer(archiveKey);
  return Success();
}

void TArchive::LoadArchiveBytes(std::string_view fileBytes, unsigned char archiveKey) {
  FreeArchive();
  FBuffer = std::make_unique_for_overwrite<char[]>(fileBytes.size() + 1);
  std::memcpy(FBuffer.get(), fileBytes.data(), fileBytes.size());
  FDataSize = fileBytes.size();
  ParseBuffer(archiveKey);
}

void TArchive::FreeArchive() {
  FEntries.clear();
  FEntries.shrink_to_fit();
  FBuffer.reset();
  FDataSize = 0;
}

const char* TArchive::LineStart(std::size_t i) const {
  return i < FEntries.size() ? FEntries[i].DiscName.data() : DataEnd();
}

void TArchive::ParseBuffer(unsigned char archiveKey) {
  char* const data = FBuffer.get();
  if (const char* stop = FindByte(data, data + FDataSize, kEndOfData)) {
    FDataSize = static_cast<std::size_t>(stop - data);
  }
  const char* const end = data + FDataSize;

  // Unscramble everything in one pass. Separators and line ends are not scrambled in the file,
  // so after this pass they read as their own value XOR the key; they belong to no field.
  CryptBytes(data, FDataSize, archiveKey);
  const auto tab = static_cast<unsigned char>(kTab ^ archiveKey);
  const auto cr = static_cast<unsigned char>(kCr ^ archiveKey);
  const auto lf = static_cast<unsigned char>(kLf ^ archiveKey);

  FEntries.reserve(static_cast<std::size_t>(std::count(data, data + FDataSize, static_cast<char>(cr))) + 1);
  const char* line = data;
  while (line < end) {
    const char* lineEnd = FindByte(line, end, cr);
    if (lineEnd == nullptr) lineEnd = end;
    FEntries.push_back(SplitLine(line, lineEnd, tab));
    line = lineEnd + 1;
    if (line < end && static_cast<unsigned char>(*line) == lf) ++line;
  }
}
