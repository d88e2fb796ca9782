/*
 * Opens files by starting an external launcher, and maps each failure to a numeric code with a
 * Polish text. ShellOpen first checks the file with stat and access. It then picks wine or
 * xdg-open by the file's extension and passes the argument list and the file's directory to
 * StartDetached. A launcher that exits non-zero within ten seconds reaches the caller's callback
 * as a code. ShellOpenDiscFile resolves a disc path to a host path before calling ShellOpen.
 */
#include "platform/shell_open.h"

#include "platform/detached_launch.h"
#include "platform/disc_path.h"

#include <QStandardPaths>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// A launcher that fails later than this has run whatever it opened; its exit status is then the
// opened program's business, not a failure to open.
constexpr long long kLateFailureWindowMs = 10000;

// Names are tried in the order given, and the first found on PATH wins; an empty string means none
// was found, which Launch turns into kShellNoAssociation.
std::string FindLauncher(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found.toStdString();
  }
  return {};
}

// "/cd/a.txt" gives "/cd", "/a.txt" gives "/", and a path without any slash gives "".
std::string DirectoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsWindowsProgram(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // The dot must come after the last slash, so "/dir.x/readme" has no extension; the extension is
  // lowered in ASCII only, so "SETUP.EXE" matches.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return ext == "exe" || ext == "com" || ext == "bat" || ext == "pif";
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The codes the original shell gave before starting anything: 2, 3 or 5; 0 when the file can be
// opened.
int CheckFile(const std::string& path) {
  struct stat st {};
  // errno is read right after the failed stat. The result is 2 (missing file) when the parent
  // directory exists or the path names none, and 3 (missing path) otherwise: "/cd/x/y.txt" with no
  // "/cd/x" gives 3.
  if (stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return 5;
    const std::string dir = DirectoryPart(path);
    return dir.empty() || IsDirectory(dir) ? 2 : 3;
  }
  // A file that exists but cannot be read also gives 5.
  return access(path.c_str(), R_OK) == 0 ? 0 : 5;
}

// xdg-open exits 2 for a missing file, 5 for no permission, 3 and 4 when nothing can open it;
// wine's start gives its own codes. Anything but the first two means "no associated program".
int LateFailureCode(int exitCode) {
  if (exitCode == 2 || exitCode == 5) return exitCode;
  return kShellNoAssociation;
}

int Launch(const std::string& launcher, std::vector<std::string> arguments,
           const std::string& workingDir, TShellLateFailure onLateFailure) {
  if (launcher.empty()) return kShellNoAssociation;
  TLaunchExit onExit;
  // Without a callback, onExit stays empty and the launcher's exit is not reported at all.
  if (onLateFailure) {
    onExit = [onLateFailure = std::move(onLateFailure)](int exitCode, long long elapsedMs) {
      // Exit 0, or any exit after the window, reports nothing; e.g. xdg-open exiting 3 after 800
      // ms reports 31, and exiting 2 reports 2.
      if (exitCode > 0 && elapsedMs <= kLateFailureWindowMs) onLateFailure(LateFailureCode(exitCode));
    };
  }
  // A launcher that cannot be started at all is reported as 8.
  if (!StartDetached(launcher, arguments, workingDir, std::move(onExit))) return 8;
  return kShellOpenOk;
}

}  // namespace

int ShellOpen(const std::string& path, TShellLateFailure onLateFailure) {
  // A "mailto:" prefix skips the file check and runs with no working directory, since there is no
  // file to stat.
  if (path.rfind("mailto:", 0) == 0) {
    return Launch(FindLauncher({"xdg-open"}), {path}, {}, std::move(onLateFailure));
  }
  if (const int code = CheckFile(path); code != 0) return code;
  const std::string dir = DirectoryPart(path);
  // When neither wine name is on PATH, this gives 31 without trying xdg-open.
  if (IsWindowsProgram(path)) {
    return Launch(FindLauncher({"wine", "wine-stable"}), {"start", "/unix", path}, dir,
                  std::move(onLateFailure));
  }
  return Launch(FindLauncher({"xdg-open"}), {path}, dir, std::move(onLateFailure));
}

TShellOpenResult ShellOpenDiscFile(const std::string& driveRoot, std::string_view discPath,
                                   TShellLateFailure onLateFailure) {
  const TDiscPath resolved = ResolveDiscPath(driveRoot, discPath);
  // A path that does not resolve returns the resolver's code and the host path it reached, with
  // nothing started.
  if (!resolved.Found()) return {DiscPathErrorCode(resolved.Outcome), resolved.HostPath};
  return {ShellOpen(resolved.HostPath, std::move(onLateFailure)), resolved.HostPath};
}

std::string ShellErrorText(int code) {
  // Code 0 has a text here, while kShellOpenOk (42) falls to the default and gives an empty
  // string.
  switch (code) {
    case 0: return "Za mało pamięci, plik EXE uszkodzony lub błąd podczas alokacji pamięci";
    case 2: return "Nie znaleziono pliku";
    case 3: return "Nie znaleziono scieżki";
    case 5: return "Dostęp zabroniony";
    case 6: return "Biblioteka potrzebuje osobnego segmentu danych";
    case 8: return "Za mało pamięci";
    case 10: return "Nie odpowiednia wersja Windows";
    case 11: return "Plik EXE uszkodzony";
    case 12: return "Aplikacja została napisana dla innego systemu operacyjnego";
    case 13: return "Aplikacja została napisana dla MS-DOS 4.0";
    case 14: return "Niezidentyfikowana aplikacja docelowa";
    case 15: return "Próba uruchomienia aplikacji w trybie rzeczywistym";
    case 16: return "Próba uruchomienia drugiej kopii aplikacji";
    case 19: return "Próba uruchomienia skompresowanej aplikacji";
    case 20: return "Uszkodzona biblioteka DLL";
    case 21: return "Aplikacja wymaga 32 bitowego systemu operacyjnego";
    case kShellNoAssociation: return "Brak programu skojarzonego z tym plikiem";
    default: return {};
  }
}

std::string ShellErrorMessage(const std::string& path, int code) {
  return path + "\n\n" + ShellErrorText(code);
}
