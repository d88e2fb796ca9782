// vexa-disc unzip: unpacks (or tests) an archive with the browser's own ZIP unit and prints
// each entry's outcome, then the run's error code and message.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_names.h"
#include "tools/vexa-disc/commands.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int) { gInterrupted = 1; }

struct TUnzipArgs {
  std::string Password;
  bool AskPassword = false;  // --password alone: read it, so that no process list shows it
  bool KeepExisting = false;
  bool Flat = false;
  bool Test = false;
  std::string Archive;
  std::string DestDir;
};

bool ParseArgs(const TArgs& args, TUnzipArgs& out) {
  std::vector<std::string> positional;
  for (const std::string& a : args) {
    if (a.rfind("--password=", 0) == 0) {
      out.Password = a.substr(11);
    } else if (a == "--password") {
      out.AskPassword = true;
    } else if (a == "--keep-existing") {
      out.KeepExisting = true;
    } else if (a == "--flat") {
      out.Flat = true;
    } else if (a == "--test") {
      out.Test = true;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "vexa-disc unzip: unknown option '%s'\n", a.c_str());
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return false;
  out.Archive = positional[0];
  out.DestDir = positional[1];
  return true;
}

// The terminal's settings before the password prompt turned its echo off; a signal that ends
// the program during the prompt (Ctrl+C) puts them back first, so the shell echoes again.
termios gEchoing {};

extern "C" void RestoreEchoAndEnd(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &gEchoing);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The password from the terminal, not echoed, after a prompt on stderr; or the first line of
// stdin when it is no terminal. Nothing when there is none to be read.
std::optional<std::string> ReadPassword() {
  const bool terminal = ::isatty(STDIN_FILENO) != 0;
  constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  struct sigaction previous[std::size(kEndingSignals)] {};
  if (terminal) {
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
  }
  const bool quiet = terminal && tcgetattr(STDIN_FILENO, &gEchoing) == 0;
  if (quiet) {
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndEnd;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &restore, &previous[i]);
    }
    termios silent = gEchoing;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  std::string password;
  bool ended = false;
  for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    if (c == '\n') {
      ended = true;
      break;
    }
    password += static_cast<char>(c);
  }
  if (quiet) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &gEchoing);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
  }
  if (terminal) std::fputc('\n', stderr);
  if (!ended && password.empty()) return std::nullopt;
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

void DrawProgress(const TZipUnit& zip, int64_t total) {
  int32_t files = 0;
  int64_t bytes = 0;
  zip.GetUnzipProgress(files, bytes);
  constexpr int kWidth = 40;
  const double part = total > 0 ? double(bytes) / double(total) : 0.0;
  const int filled = part >= 1.0 ? kWidth : int(part * kWidth);
  std::string bar(size_t(filled), '#');
  bar.resize(kWidth, ' ');
  std::fprintf(stderr, "\r[%s] %6.1f / %.1f MB, %d files", bar.c_str(), double(bytes) / 1e6,
               double(total) / 1e6, files);
  std::fflush(stderr);
}

}  // namespace

int CmdUnzip(const TArgs& args) {
  TUnzipArgs a;
  if (!ParseArgs(args, a)) {
    std::fputs(
        "usage: vexa-disc unzip [--password[=P]] [--keep-existing] [--flat] [--test] ARCHIVE "
        "DESTDIR\n",
        stderr);
    return 2;
  }
  if (a.AskPassword) {
    std::optional<std::string> password = ReadPassword();
    if (!password) {
      std::fputs("vexa-disc unzip: no password given\n", stderr);
      return 2;
    }
    a.Password = std::move(*password);
  }
  auto zip = std::make_unique<TZipUnit>();
  if (zip->OpenZip(a.Archive) != 0) {
    std::printf("error %d: %s\n", zip->ZipError, zip->ZipErrorMsg.c_str());
    zip->CloseZip();
    return 1;
  }
  const int64_t total = zip->GetZipSize();
  const bool showProgress = ::isatty(STDERR_FILENO) != 0;
  gInterrupted = 0;
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);

  TZipUnit& unit = *zip;
  zip->UnzipFiles(a.DestDir + "/", a.Password, !a.KeepExisting, !a.Flat, a.Test, [&unit, total,
                                                                                   showProgress] {
    if (gInterrupted) unit.BreakUnzip();
    if (showProgress) DrawProgress(unit, total);
  });
  sigaction(SIGINT, &previous, nullptr);
  if (showProgress) std::fputs("\r\033[K", stderr);

  int notUnpacked = 0;
  for (const TZFItem& item : zip->ZipItems) {
    const std::string status = item.Status.empty() ? std::string("-") : item.Status;
    std::printf("%s\t%s\n", status.c_str(),
                EntryNameToUtf8(item.Path + item.FileName, item.UnicodeName).c_str());
    if (EntryNotUnpacked(item)) ++notUnpacked;
  }
  std::printf("error %d: %s\n", zip->ZipError, zip->ZipErrorMsg.c_str());
  const int error = zip->ZipError;
  zip->CloseZip();
  // A run that skipped entries it was meant to unpack did not succeed, error 0 or not.
  if (notUnpacked > 0) {
    std::fprintf(stderr, "vexa-disc unzip: %d %s not unpacked\n", notUnpacked,
                 notUnpacked == 1 ? "entry" : "entries");
  }
  return error == 0 && notUnpacked == 0 ? 0 : 1;
}
