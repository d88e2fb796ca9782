/*
 * Gives each test a private directory under /tmp (or a given parent) that holds text files made on
 * demand, plus small helpers to read a file back and to get a path's mode. The constructor makes
 * the root with mkdtemp, and every path handed out is that root joined with a relative name. The
 * destructor first gives write access back, then deletes the whole tree.
 */
#include "tests/platform/temp_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TTempTree::TTempTree(const std::string& parent) {
  // mkdtemp fills in the six X's in place, so after the call `pattern` holds the name of the
  // directory it created.
  std::string pattern = parent + "/vexa-platform-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + parent);
  FRoot = pattern + "/";
}

TTempTree::~TTempTree() {
  // Modes set by a test (0500 directories) must not stop the clean-up.
  std::error_code error;
  // Errors are collected rather than thrown, so an unreadable directory ends the walk early
  // instead of throwing from a destructor.
  for (auto it = std::filesystem::recursive_directory_iterator(FRoot, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Only real directories are opened up: a link to a directory outside the tree has its target's
    // mode left alone.
    if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0700);
  }
  chmod(FRoot.c_str(), 0700);
  std::filesystem::remove_all(FRoot, error);
}

std::string TTempTree::File(const std::string& relative, const std::string& text) const {
  const std::string path = Path(relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string TTempTree::Dir(const std::string& relative) const {
  std::string path = Path(relative);
  std::filesystem::create_directories(path);
  // A relative name that already ends in '/' keeps just that one slash.
  if (path.back() != '/') path += '/';
  return path;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int ModeOf(const std::string& path) {
  struct stat st {};
  // lstat reports on a link itself, not on what it points to.
  return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}
