// slajdy [DIR]: the slide show. Its INI file is named after the program ("slajdy.ini") and lies
// in DIR when given, else in the program's own directory, else (an installed program) on the
// mounted disc; so do the pictures it lists. DIR may be a disc image, mounted for the show. A show
// whose file lists nothing ends at once, without a window, with exit code 0. A folder without a
// show or an image that cannot be opened is reported in a message window as well as on the
// standard error: started from the desktop, the program has no terminal.
#include "base/file_any_case.h"
#include "base/program_options.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/qt_translations.h"
#include "platform/disc_image.h"
#include "platform/disc_location.h"
#include "platform/termination_signals.h"
#include "slajdy/main.h"
#include "slajdy/show_list.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

#include <cstdio>

namespace {

constexpr const char* kHelp =
    "usage: slajdy [DIR | IMAGE]\n"
    "\n"
    "Shows full screen, one at a time, the pictures that slajdy.ini in DIR lists. Without DIR:\n"
    "the program's own directory, else the disc the desktop mounted. IMAGE: a disc image (ISO\n"
    "9660 or UDF), mounted read-only for the show; its show lies beside the disc's vexa.dat.\n"
    "A click shows the next picture; \"Pomiń pokaz\" or a key that types a character ends the\n"
    "show.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0; 1 when IMAGE could not be opened or DIR holds no show.\n"
    "\n"
    "Example:\n"
    "  slajdy /media/$USER/VEXA_2001\n"
    "  slajdy vexa-2001.iso\n"
    "\n"
    "Manual: man slajdy\n";

constexpr const char* kNoDiscMessage =
    "Błąd: Nie znaleziono płyty z pokazem slajdów. Włóż płytę do napędu lub podaj katalog "
    "pokazu: slajdy KATALOG";

// Without DIR: the program's own directory, as on the disc. An installed program (started from
// the desktop's menu) has no show beside it; then the show of the disc the browser would open.
TResult<QString> ShowDirectory(int argc, char** argv, const std::string& iniName) {
  if (argc > 1) return QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath();
  const QString own = QApplication::applicationDirPath();
  const std::string ownIni = FindFileAnyCase(QFile::encodeName(own).toStdString(), iniName);
  if (QFileInfo::exists(QFile::decodeName(ownIni.c_str()))) return own;
  const auto disc = FindDiscLocation(std::nullopt);
  if (!disc) return TError{1, kNoDiscMessage};
  return QFile::decodeName(disc.Value().AppDir.c_str());
}

// The show's directory on a disc image: beside the disc's catalogue, else the image's root.
TResult<QString> ShowDirectoryOnImage(const std::string& imagePath, TMountedImage& image) {
  TResult<TMountedImage> mounted = MountDiscImage(imagePath, SystemImageMounters());
  if (!mounted) return mounted.Error();
  image = std::move(mounted).Value();
  const auto disc = DiscLocationOnImage(imagePath, image.MountPoint());
  return QFile::decodeName(disc ? disc.Value().AppDir.c_str() : image.MountPoint().c_str());
}

// Said on the standard error for a terminal, and in a window for the desktop.
int Fail(const std::string& message) {
  std::fprintf(stderr, "slajdy: %s\n", message.c_str());
  ShowErrorReport(QString::fromStdString(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so they work without a display too.
  if (const auto status = AnswerHelpOrVersion(argc, argv, kHelp)) return *status;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("slajdy"));
  QApplication::setApplicationDisplayName(QStringLiteral("slajdy"));
  // Logout, kill or Ctrl+C end the show as its end does: an image mounted here is unmounted.
  QuitOnTerminationSignals();
  LoadQtPolishTexts();

  const std::string iniName =
      IniFileNameFor(QFile::encodeName(QApplication::applicationFilePath()).toStdString());
  TMountedImage image;  // unmounted when the show ends
  QString dir;
  if (argc > 1 && IsDiscImageArgument(argv[1])) {
    TResult<QString> onImage = ShowDirectoryOnImage(argv[1], image);
    if (!onImage) return Fail(onImage.Error().Message);
    dir = onImage.Value();
  } else {
    TResult<QString> found = ShowDirectory(argc, argv, iniName);
    if (!found) return Fail(found.Error().Message);
    dir = found.Value();
  }
  if (const auto missing = MissingShowMessage(QFile::encodeName(dir).toStdString(), iniName)) {
    // The image's own name, not the folder it is mounted at for the moment.
    if (!image.Empty()) {
      return Fail("Błąd: Na obrazie płyty " + std::string(argv[1]) +
                  " nie ma pokazu slajdów (pliku " + iniName + ").");
    }
    return Fail(*missing);
  }
  // Qt ends the program with exit() when the X server goes away, past the image's destructor.
  const TExitCleanup unmountAtExit([&image] { image.Release(); });
  TfSplash fSplash(dir, QFile::decodeName(QByteArray::fromStdString(iniName)));
  if (fSplash.Terminated()) return 0;
  // The whole screen also where no window manager handles the full-screen request.
  fSplash.setGeometry(fSplash.screen()->geometry());
  fSplash.showFullScreen();
  fSplash.activateWindow();
  return app.exec();
}
