/*
 * A top-level window with a read-only text browser and a close button, showing one help topic at a
 * time. ShowTopic replaces the title and text and brings the window forward, and
 * HelpWindowInstance keeps the one shared instance.
 */
#include "browser/shell/help_window.h"

#include "browser/shell/glyphs.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <QPointer>

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowIcon(ApplicationIcon());
  FText = new QTextBrowser(this);
  FText->setObjectName(QStringLiteral("HelpText"));
  // Links are not followed, so a click leaves the shown topic in place.
  FText->setOpenLinks(false);
  auto* btnClose = new QPushButton(QStringLiteral("&Zamknij"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FText);
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  resize(520, 460);
}

void THelpWindow::ShowTopic(int context, const QString& title, const QString& html) {
  FContext = context;
  setWindowTitle(QStringLiteral("Pomoc - ") + title);
  FText->setHtml(html);
  // Only a hidden window is centred; one already open keeps the place the user gave it.
  if (!isVisible()) {
    // Opened in the middle of the screen, over the window that asked for it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      move(screen->availableGeometry().center() - rect().center());
    }
  }
  // raise and activateWindow bring an open window in front of the window that asked for help.
  show();
  raise();
  activateWindow();
}

// The shown topic with its markup stripped.
QString THelpWindow::TopicText() const { return FText->toPlainText(); }

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

THelpWindow* HelpWindowInstance(bool create) {
  // Lives until the process ends, like the help program it stands for.
  static QPointer<THelpWindow> window;
  if (!window && create) window = new THelpWindow();
  return window.data();
}
