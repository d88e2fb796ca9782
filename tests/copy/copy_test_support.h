// Helpers of the copy window tests beside the platform tests' temporary tree: the archives of
// archives.txt (written at build time), a listing of a copied tree, and a small size-limited
// tmpfs for the full-disk cases (root only; a refused mount skips the test).
#pragma once

#include "tests/platform/temp_tree.h"

#include <string>
#include <vector>

// Writes Content into the absolute Path, creating its directories.
void WriteTextFile(const std::string& path, const std::string& content);
bool Exists(const std::string& path);
// The names under Dir, relative and sorted, directories with a trailing '/'.
std::vector<std::string> TreeOf(const std::string& dir);

class QDialog;

// Answers of a scripted dialog runner. The target dialog as a user works it: waits for the size,
// then presses "&Kopiuj" at once.
int AcceptProposedTarget(QDialog& dialog);
// Shows the dialog for real (the copy window copies).
int RunForReal(QDialog& dialog);

// Copies an archive of archives.txt to Path.
void CopyArchive(const std::string& name, const std::string& path);

// Runs the current test again in a child process as the unprivileged user 65534 (setpriv), since
// root ignores permission bits. -1 when the child could not be started, else its exit status.
int RunCurrentTestAsNobody();

// A tmpfs of SizeBytes mounted at a fresh directory; Mounted() is false (with Reason) when the
// system refused the mount.
class TSmallTmpfs {
 public:
  // ReadOnly: mounted read-only (empty).
  explicit TSmallTmpfs(long sizeBytes, bool readOnly = false);
  ~TSmallTmpfs();
  TSmallTmpfs(const TSmallTmpfs&) = delete;
  TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
  bool Mounted() const { return FMounted; }
  const std::string& Reason() const { return FReason; }
  const std::string& Root() const { return FDir.Root(); }

 private:
  TTempTree FDir;
  bool FMounted = false;
  std::string FReason;
};
