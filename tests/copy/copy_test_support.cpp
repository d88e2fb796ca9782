/*
 * Shared helpers of the copy tests: file helpers that ignore errors, answers for the scripted
 * dialog runner, a rerun of the current test under another user, and a tmpfs mount that the
 * destructor detaches.
 */
#include "tests/copy/copy_test_support.h"

#include "browser/copy/u_struct.h"
#include "browser/ui/ext_dial.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void WriteTextFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status counts a dangling link as existing; errors are ignored, so a path that cannot
  // be read gives false.
  return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> TreeOf(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ignored;
  // An unreadable or missing directory gives an empty list, and an error while walking ends the
  // walk.
  for (auto it = fs::recursive_directory_iterator(dir, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    std::string name = fs::relative(it->path(), dir).string();
    // Links to directories are listed without '/' and are not followed.
    if (it->is_directory() && !it->is_symlink()) name += '/';
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int AcceptProposedTarget(QDialog& dialog) {
  auto& form = static_cast<TfrmStuct&>(dialog);
  // The size step runs at once instead of waiting for its timer. It can cancel the dialog, and
  // then "&Kopiuj" is not pressed.
  form.FirstSTimer();
  if (form.result() == kMrCancel) return kMrCancel;
  form.btnKopiuj->click();
  return form.result();
}

int RunForReal(QDialog& dialog) { return dialog.exec(); }

void CopyArchive(const std::string& name, const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  // The name is appended directly to VEXA_COPY_ARCHIVES, so that prefix has to end with a
  // separator.
  fs::copy_file(VEXA_COPY_ARCHIVES + name, path, fs::copy_options::overwrite_existing);
}

int RunCurrentTestAsNobody() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  // /proc/self/exe seen by the shell that std::system starts is the shell: name this binary.
  std::error_code error;
  const std::string self = fs::read_symlink("/proc/self/exe", error).string();
  if (error) return -1;
  const std::string run = "setpriv --reuid=65534 --regid=65534 --clear-groups '" + self +
                          "' --gtest_filter=" + filter;
  const int status = std::system(run.c_str());
  // A child ended by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TSmallTmpfs::TSmallTmpfs(long sizeBytes, bool readOnly) {
  const std::string options = "size=" + std::to_string(sizeBytes);
  // A refused mount leaves a reason instead of throwing, so the caller can skip the test.
  if (mount("tmpfs", FDir.Root().c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0) {
    FMounted = true;
  } else {
    FReason = std::string("mounting a small tmpfs was refused: ") + std::strerror(errno);
  }
}

TSmallTmpfs::~TSmallTmpfs() {
  // A detached unmount does not fail while files on the tmpfs are still open.
  if (FMounted) umount2(FDir.Root().c_str(), MNT_DETACH);
}
