// vexa-polka: the shelf of discs ("Półka płyt VEXA-CD").
#include "base/program_options.h"
#include "browser/ui/qt_translations.h"
#include "platform/disc_image.h"
#include "platform/disc_image_probe.h"
#include "shelf/polka/polka_window.h"
#include "shelf/shelf_store.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

namespace {

// The help text passed to AnswerHelpOrVersion. The exit status 1 it describes is main's return
// when OpenShelf fails.
constexpr const char* kHelp =
    "usage: vexa-polka [OPTION]\n"
    "\n"
    "The shelf of vexa cover discs: the discs kept as folders, as images or met in the drive,\n"
    "and one search over the programs of all of them and over their lists of earlier discs.\n"
    "\"Dodaj folder...\" puts a folder on the shelf: it is searched, with its sub-folders, for\n"
    "copies of discs (folders holding vexa.dat) and disc images (ISO 9660 and UDF). Enter or a\n"
    "double click on a program opens its disc in the browser at that program.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n"
    "\n"
    "Exit status:\n"
    "  0  normal end\n"
    "  1  the shelf's database could not be opened\n"
    "\n"
    "The shelf lives in $XDG_DATA_HOME/vexa/ (default ~/.local/share/vexa/); vexa-disc shelf\n"
    "works on the same shelf from scripts. Manual: man vexa-polka\n";

// The browser beside this program, else the one on PATH.
QString BrowserProgram() {
  // A vexa_cds file that can be run in this program's own folder is preferred. Otherwise the bare
  // name is returned, so QProcess looks for it on PATH.
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vexa_cds");
  return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("vexa_cds");
}

// A UDF image that the shelf cannot read in place is read through the mount routine the browser
// uses.
TResult<TDiscFiles> ReadMountedUdfImage(const std::string& path) {
  TMountedImage image;
  auto location = OpenDisc(path, image);
  // A failed mount is reported as kReasonUdfNotRead, keeping the mount routine's message.
  if (!location) return TError{kReasonUdfNotRead, location.Error().Message};
  auto files = ReadFolderDisc(location.Value().AppDir);
  if (files) {
    // The label comes from probing the image; it is empty when the probe fails.
    auto probe = ProbeDiscImage(path);
    files.Value().Label = probe ? probe.Value().Label : std::string();
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are answered before any QApplication exists, and the program ends with their
  // status.
  if (const auto status = AnswerHelpOrVersion(argc, argv, kHelp)) return *status;
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("vexa-polka"));
  app.setApplicationDisplayName(QStringLiteral("Półka płyt VEXA-CD"));
  app.setDesktopFileName(QStringLiteral("vexa-polka"));
  LoadQtPolishTexts();
  TfrmPolka window(ShelfDataDir());
  // The browser is started detached with the place, "--program" and the program name. The
  // launcher's result is whether the process could be started.
  window.SetLauncher([](const std::string& place, const std::string& program) {
    return QProcess::startDetached(
        BrowserProgram(), {QString::fromStdString(place), QStringLiteral("--program"),
                           QString::fromStdString(program)});
  });
  window.SetUdfReader(ReadMountedUdfImage);
  // If the shelf's database cannot be opened, the program exits with status 1 after the window has
  // told the user.
  if (!window.OpenShelf()) return 1;
  window.show();
  return app.exec();
}
