// vexa_cds [DISC] [--program NAME]: the disc browser.
#include "base/program_options.h"
#include "browser/app/browser_start.h"
#include "shelf/reopen_request.h"

#include <QApplication>
#include <QProcess>

#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kHelp =
    "usage: vexa_cds [DISC] [--program NAME]\n"
    "\n"
    "Browses the programs of a computer magazine's cover disc: runs, installs and copies them,\n"
    "and searches this disc and the list of programs on earlier discs.\n"
    "\n"
    "DISC is the directory that holds the disc's catalogue vexa.dat (or that file itself): a\n"
    "mounted disc or a copy of a disc in a folder; or a disc image (ISO 9660 or UDF), which the\n"
    "browser mounts read-only for as long as it runs. Without DISC the browser opens the disc\n"
    "the desktop mounted (under /media, /run/media or /mnt).\n"
    "\n"
    "Options:\n"
    "  --program NAME   start at the program called NAME, in its category\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "\n"
    "Exit status:\n"
    "  0  normal end\n"
    "  1  no disc, or no readable catalogue, was found; or the image could not be mounted\n"
    "\n"
    "Examples:\n"
    "  vexa_cds /media/$USER/VEXA_2001\n"
    "  vexa_cds vexa-2001.iso\n"
    "  vexa_cds ~/plyty/vexa-2001 --program \"Szachy Mistrz\"\n"
    "\n"
    "Settings: ~/.config/vexa/PELTA.INI. Manual: man vexa_cds\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so they work without a display too.
  if (const auto status = AnswerHelpOrVersion(argc, argv, kHelp)) return *status;
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  std::optional<std::string> disc, program;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else if (arg.starts_with("--program=")) {
      program = std::string(arg.substr(10));
    } else if (!disc) {
      disc = std::string(arg);
    }
  }
  const int code = RunBrowser(app, disc, program);
  // The archive results asked to open another disc of the shelf: this run has ended (and let
  // go of the single-copy lock), so the new one can start.
  if (const auto reopen = TakeReopenRequest()) {
    QStringList arguments{QString::fromStdString(reopen->Place)};
    if (!reopen->Program.empty()) {
      arguments << QStringLiteral("--program") << QString::fromStdString(reopen->Program);
    }
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
  }
  return code;
}
