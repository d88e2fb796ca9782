// Placeholder entry of the browser until its main window lands.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMessageBox::information(nullptr, "VEXA-CD", "Przeglądarka płyty jest w budowie.");
  return 0;
}
