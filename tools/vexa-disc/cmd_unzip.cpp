// vexa-disc unzip: unpacks (or tests) an archive with the browser's own ZIP unit and prints
// each entry's outcome, then the run's error code and message.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_names.h"
#include "tools/vexa-disc/commands.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int) { gInterrupted = 1; }

struct TUnzipArgs {
  std::string Password;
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
        "usage: vexa-disc unzip [--password=P] [--keep-existing] [--flat] [--test] ARCHIVE "
        "DESTDIR\n",
        stderr);
    return 2;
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
