// vexa_cds [DISC]: the disc browser.
#include "browser/shell/browser_start.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return RunBrowser(app, QApplication::arguments());
}
