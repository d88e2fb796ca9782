// slajdy [DIR]: the slide show. Its INI file is named after the program ("slajdy.ini") and lies
// in DIR when given, else in the program's own directory; so do the pictures it lists. With
// nothing to show the program ends at once, without a window or a message, with exit code 0.
#include "slajdy/main.h"
#include "slajdy/show_list.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("slajdy"));
  QApplication::setApplicationDisplayName(QStringLiteral("slajdy"));

  const QString dir = argc > 1 ? QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath()
                               : QApplication::applicationDirPath();
  const std::string iniName =
      IniFileNameFor(QFile::encodeName(QApplication::applicationFilePath()).toStdString());
  TfSplash fSplash(dir, QFile::decodeName(QByteArray::fromStdString(iniName)));
  if (fSplash.Terminated()) return 0;
  // The whole screen also where no window manager handles the full-screen request.
  fSplash.setGeometry(fSplash.screen()->geometry());
  fSplash.showFullScreen();
  fSplash.activateWindow();
  return app.exec();
}
