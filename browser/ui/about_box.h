// The about box ("O programie..."): the product picture, the publisher's notice, address,
// telephone, fax and e-mail address, and an OK button. Clicking the e-mail address opens the
// desktop's mail program with a new message to it ("mailto:" through the shell's open).
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  // How the e-mail link is opened; the shell's open unless a test puts another in.
  using TOpenLink = std::function<void(const std::string& url)>;

  explicit TAboutBox(QWidget* parent = nullptr, TOpenLink openLink = {});

  void OKButtonClick();
  void Label9Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TOpenLink FOpenLink;
  QLabel* ProgramIcon = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* OKButton = nullptr;
};
