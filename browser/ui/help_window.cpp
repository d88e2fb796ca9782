#include "browser/ui/help_window.h"

#include "browser/ui/glyphs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 460;
constexpr int kNarrowestWidth = 360;  // narrower, the topics' lines wrap too often to read
constexpr int kGap = 8;               // between the dialog and the help window, frames included

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowIcon(ApplicationIcon());
  FText = new QTextBrowser(this);
  FText->setObjectName(QStringLiteral("HelpText"));
  FText->setOpenLinks(false);
  auto* btnClose = new QPushButton(QStringLiteral("&Zamknij"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FText);
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  resize(kWidth, kHeight);
}

void THelpWindow::SetOwner(QWidget* owner) {
  if (parentWidget() != owner) setParent(owner, windowFlags());
}

void THelpWindow::ShowTopic(int context, const QString& title, const QString& html) {
  FContext = context;
  setWindowTitle(title);
  FText->setAccessibleName(title);
  FText->setHtml(html);
  if (!isVisible()) PlaceForOwner();
  show();
  raise();
  activateWindow();
}

void THelpWindow::PlaceForOwner() {
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const auto* dialog = qobject_cast<const QDialog*>(parentWidget());
  if (!dialog) {
    resize(kWidth, height());
    move(area.center() - rect().center());
    return;
  }
  // On the side with more room, as wide as that room allows (down to a readable width); where
  // even that does not fit, at the screen's edge, over part of the dialog only.
  const QRect owner = dialog->frameGeometry();
  const int roomRight = area.right() - owner.right() - kGap;
  const int roomLeft = owner.left() - area.left() - kGap;
  const bool right = roomRight >= kWidth || roomRight >= roomLeft;
  resize(std::clamp(right ? roomRight : roomLeft, kNarrowestWidth, kWidth), height());
  const int x = right ? std::min(owner.right() + 1 + kGap, area.right() + 1 - width())
                      : std::max(owner.left() - kGap - width(), area.left());
  const int y = std::clamp(owner.top(), area.top(), std::max(area.top(), area.bottom() + 1 - height()));
  move(x, y);
}

QString THelpWindow::TopicText() const { return FText->toPlainText(); }

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

THelpWindow* HelpWindowInstance(bool create) {
  // Goes with its owner (ApplicationHelpContext sets it); the next help makes a new one.
  static QPointer<THelpWindow> window;
  if (!window && create) window = new THelpWindow();
  return window.data();
}
