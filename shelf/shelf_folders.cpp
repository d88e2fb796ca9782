/*
 * Keeps the shelf's folder list as a text file named "folders" in the data directory, one path per
 * line. Loading splits the file at line feeds. Saving writes the whole list to a ".tmp" sibling
 * and renames it over the list. Adding and removing each put the given path in normal form, load
 * the list, change it in memory and save only when something changed.
 */
#include "shelf/shelf_folders.h"

#include "base/system_reason.h"
#include "base/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string ListPath(const std::string& dataDir) { return (fs::path(dataDir) / "folders").string(); }

}  // namespace

// When fs::absolute fails, the path is kept as given. lexically_normal resolves "." and ".."
// without touching the disk, and trailing slashes are trimmed while more than one character
// remains, so "/a/b/" becomes "/a/b" and "/" stays "/".
std::string NormalPath(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A missing or unreadable file gives an empty list. Empty lines are skipped and a last line
// without a break is still taken, so "a\n\nb" gives {"a", "b"}.
std::vector<std::string> LoadShelfFolders(const std::string& dataDir) {
  std::vector<std::string> folders;
  auto text = ReadWholeFile(ListPath(dataDir));
  if (!text) return folders;
  std::size_t start = 0;
  const std::string& bytes = text.Value();
  while (start < bytes.size()) {
    auto end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    if (end > start) folders.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

TStatus SaveShelfFolders(const std::string& dataDir, const std::vector<std::string>& folders) {
  std::error_code ec;
  // A failure here is not returned; opening the temporary file then fails and is reported below.
  fs::create_directories(dataDir, ec);
  const std::string path = ListPath(dataDir);
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const auto& f : folders) out << f << '\n';
    out.flush();
    if (!out) {
      // A failed stream need not set errno, so EIO is reported when errno is zero.
      const int error = errno ? errno : EIO;
      fs::remove(temporary, ec);
      return TError{error, temporary + ": " + SystemReason(error)};
    }
  }
  // The rename puts the new list over the old one in a single step, so a reader finds either the
  // old list or the new one whole.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    fs::remove(temporary, ec);
    return TError{error, path + ": " + SystemReason(error)};
  }
  return Success();
}

TResult<bool> AddShelfFolder(const std::string& dataDir, const std::string& folder) {
  const std::string normal = NormalPath(folder);
  // A line break would split the path into two entries on the next load, so such a path is
  // refused.
  if (normal.find('\n') != std::string::npos) return TError{EINVAL, normal + ": a line break"};
  auto folders = LoadShelfFolders(dataDir);
  for (const auto& f : folders) {
    // Entries are compared in normal form, so "/x/" finds "/x". Nothing is written when the folder
    // is already listed.
    if (f == normal) return false;
  }
  folders.push_back(normal);
  if (auto saved = SaveShelfFolders(dataDir, folders); !saved) return saved.Error();
  return true;
}

TResult<bool> RemoveShelfFolder(const std::string& dataDir, const std::string& folder) {
  const std::string normal = NormalPath(folder);
  auto folders = LoadShelfFolders(dataDir);
  const auto before = folders.size();
  // Removes every entry equal to the normal form.
  std::erase(folders, normal);
  if (folders.size() == before) return false;
  if (auto saved = SaveShelfFolders(dataDir, folders); !saved) return saved.Error();
  return true;
}
