// The shell's "open": starts whatever the desktop associates with a file of the disc, and the
// Polish texts of its failure codes. Checked first: a missing file gives 2, a missing directory
// 3, an unreadable file 5. Windows programs (.exe .com .bat .pif) start as
// `wine start /unix FILE` when wine (or wine-stable) is on PATH, everything else (and "mailto:"
// addresses) through xdg-open; with no such launcher the code is 31. The launcher is started
// detached in a new session, with an argument list (never through a shell) and the file's
// directory as working directory; nothing waits for it and no zombie is left behind. When the
// launcher itself fails soon after (xdg-open: nothing can open the file), the failure arrives
// later through a callback on the caller's event loop.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Success: any code above 32, as the original shell call returned.
inline constexpr int kShellOpenOk = 42;
inline constexpr int kShellNoAssociation = 31;

// Gets the code of a launcher that failed after ShellOpen had returned.
using TShellLateFailure = std::function<void(int code)>;

// Opens a host path (or a "mailto:" address) and returns the code: kShellOpenOk when the launcher
// started, otherwise a failure code of ShellErrorText's table. Showing the message is the
// caller's part. onLateFailure (when set) runs on the calling thread's Qt event loop.
int ShellOpen(const std::string& path, TShellLateFailure onLateFailure = {});

// Opens a file of the disc: the catalogue path (code page 1250, '\' separators, any letter
// case) is resolved under driveRoot first; a path that does not resolve gives 2 or 3 without
// starting anything. Path is the host path to name in a message.
struct TShellOpenResult {
  int Code = 0;
  std::string Path;
};
TShellOpenResult ShellOpenDiscFile(const std::string& driveRoot, std::string_view discPath,
                                   TShellLateFailure onLateFailure = {});

// The Polish text of a failure code (UTF-8), empty for success and unknown codes.
std::string ShellErrorText(int code);

// The message a caller shows for a failed open: the path, an empty line, the text.
std::string ShellErrorMessage(const std::string& path, int code);
