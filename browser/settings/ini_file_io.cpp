/*
 * Reads and replaces settings files on disk. ReadSettingsFile opens the file without blocking,
 * checks its kind and size with fstat, and reads at most one byte past the limit, reporting
 * failures through Refused and Unreadable. ReplaceSettingsFile resolves a link, refuses a
 * write-protected target, makes the directory, and writes a uniquely named temporary file beside
 * the target. It then gives that file the old file's permissions and renames it over the target.
 * Every error is a TError whose text begins with the file's path.
 */
#include "browser/settings/ini_file_io.h"

#include "base/file_descriptor.h"
#include "base/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace {

constexpr std::string_view kNotRegularReason = "To nie jest zwykły plik";
constexpr std::string_view kTooLargeReason = "Plik jest za duży (ponad 1 MiB)";

TError SystemError(const std::filesystem::path& file, int code) {
  return TError{code, file.string() + ": " + SystemReason(code)};
}

// Content stays empty, so a refused read never hands back partial bytes.
TSettingsFileRead Refused(TIniFileState state, const std::filesystem::path& file, int code,
                          std::string_view reason) {
  return TSettingsFileRead{
      {}, TIniReadStatus{state, TError{code, file.string() + ": " + std::string(reason)}}};
}

TSettingsFileRead Unreadable(const std::filesystem::path& file, int code) {
  return Refused(TIniFileState::Unreadable, file, code, SystemReason(code));
}

// A file that exists and that its owner made read-only, or that this process may not write: a
// rename would replace it all the same, so it is refused here.
bool WriteProtected(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  // A file that cannot be stat'ed, such as one not yet made, is not protected, so it can be
  // created. Either test alone is enough to refuse the file.
  return (st.st_mode & S_IWUSR) == 0 || access(file.c_str(), W_OK) != 0;
}

}  // namespace

TSettingsFileRead ReadSettingsFile(const std::filesystem::path& file) {
  const TFd fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // ENOENT gives the default TSettingsFileRead: state Missing, no content. Any other open failure,
  // such as EACCES, is Unreadable.
  if (fd.Get() < 0) return errno == ENOENT ? TSettingsFileRead{} : Unreadable(file, errno);
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return Unreadable(file, errno);
  if (S_ISDIR(st.st_mode)) {
    return Refused(TIniFileState::NotRegular, file, EISDIR, SystemReason(EISDIR));
  }
  if (!S_ISREG(st.st_mode)) {
    return Refused(TIniFileState::NotRegular, file, EINVAL, kNotRegularReason);
  }
  // A file already too large by its size is refused before the 1 MiB buffer is allocated.
  if (st.st_size > static_cast<off_t>(kMaxIniFileSize)) {
    return Refused(TIniFileState::TooLarge, file, EFBIG, kTooLargeReason);
  }
  TSettingsFileRead read;
  read.Status.State = TIniFileState::Read;
  // One byte more than allowed tells a file that grew past the limit while it was read.
  read.Content.resize(kMaxIniFileSize + 1);
  std::size_t got = 0;
  // Short reads continue until the buffer of kMaxIniFileSize + 1 bytes is full or read returns 0;
  // EINTR is retried.
  while (got < read.Content.size()) {
    const ssize_t n = ::read(fd.Get(), read.Content.data() + got, read.Content.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Unreadable(file, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file that measured 1000 bytes at fstat but has since grown to 2 MiB stops after 1 MiB + 1
  // bytes and is refused here.
  if (got > kMaxIniFileSize) return Refused(TIniFileState::TooLarge, file, EFBIG, kTooLargeReason);
  read.Content.resize(got);
  read.Content.shrink_to_fit();
  return read;
}

TStatus ReplaceSettingsFile(const std::filesystem::path& fileName, const std::string& content) {
  std::error_code ec;
  std::filesystem::path target = fileName;
  if (std::filesystem::is_symlink(target, ec)) {
    // Write through a link to the file it names, rather than replacing the link.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  if (WriteProtected(target)) return SystemError(fileName, EACCES);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return SystemError(fileName, ec.value());
  }

  std::random_device random;
  std::filesystem::path temp;
  std::FILE* out = nullptr;
  // Mode "x" fails with EEXIST when the name is taken, so at most 16 random names are tried. Any
  // other error ends the loop at once with that errno.
  for (int attempt = 0; attempt < 16 && out == nullptr; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temp = target;
    temp += suffix;
    out = std::fopen(temp.c_str(), "wbx");
    if (out == nullptr && errno != EEXIST) break;
  }
  if (out == nullptr) return SystemError(fileName, errno);

  bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size() &&
                 std::fflush(out) == 0;
  int code = written ? 0 : errno;
  // fclose can fail while flushing. Its errno counts only when the write had succeeded, so the
  // first error is the one reported.
  if (std::fclose(out) != 0 && written) {
    written = false;
    code = errno;
  }
  if (!written) {
    std::filesystem::remove(temp, ec);
    // A short fwrite need not set errno, hence EIO in place of 0.
    return SystemError(fileName, code != 0 ? code : EIO);
  }
  const auto oldStatus = std::filesystem::status(target, ec);
  if (!ec && std::filesystem::exists(oldStatus)) {
    // Otherwise the new file would keep the mode fopen gave the temporary file. A failure here is
    // ignored, and the rename still happens.
    std::filesystem::permissions(temp, oldStatus.permissions(), ec);
  }
  // The temporary file sits in the target's directory, so the rename stays on one file system.
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return SystemError(fileName, ec.value());
  }
  return Success();
}
