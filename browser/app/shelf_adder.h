// Every disc the browser opens goes on the shelf (as a folder, an image or a disc in the drive),
// read in a thread of its own once the main window has been painted for the first time, so the
// start-up never waits for it. A failure is one line on stderr, never a dialog.
#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <thread>

class QWidget;

class TShelfAdder : public QObject {
 public:
  // discArgument as the browser was given it; AppDir and DriveRoot of the disc it opened.
  TShelfAdder(QWidget& window, const std::optional<std::string>& discArgument,
              const std::string& appDir, const std::string& driveRoot);
  ~TShelfAdder() override;  // waits for the thread

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Start();

  std::optional<std::string> FDiscArgument;
  std::string FAppDir, FDriveRoot;
  std::thread FThread;
};
