/*
 * Sets up the shared keyboard rules. OpenHelpOnF1 adds an F1 shortcut that fires only while the
 * focus is inside the given window. TabToCheckedRadio creates a TRadioTabStops as a child of the
 * group's first button. That object listens to each button's toggled signal and to its
 * EnabledChange events, and it recomputes which button of the group is a tab stop.
 */
#include "browser/ui/keyboard_rules.h"

#include "browser/ui/app_help.h"

#include <QEvent>
#include <QPointer>
#include <QRadioButton>
#include <QShortcut>

#include <utility>
#include <vector>

namespace {

// Keeps the tab stop of one group on its checked button; a child of the group's first button.
class TRadioTabStops : public QObject {
 public:
  // Held through QPointer, so a button deleted before the tracker is skipped rather than touched.
  TRadioTabStops(std::initializer_list<QRadioButton*> group, QObject* parent) : QObject(parent) {
    for (QRadioButton* button : group) {
      FButtons.emplace_back(button);
      connect(button, &QRadioButton::toggled, this, &TRadioTabStops::Update);
      button->installEventFilter(this);
    }
    Update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange) Update();
    return QObject::eventFilter(watched, event);
  }

 private:
  // If several buttons are checked and enabled, the last one wins. If no button is enabled, stop
  // stays null and every button gets ClickFocus, so the group drops out of the tab order.
  void Update() {
    QRadioButton* stop = nullptr;
    for (const QPointer<QRadioButton>& button : FButtons) {
      if (button && button->isChecked() && button->isEnabled()) stop = button;
    }
    for (const QPointer<QRadioButton>& button : FButtons) {
      if (!stop && button && button->isEnabled()) stop = button;
    }
    for (const QPointer<QRadioButton>& button : FButtons) {
      // A click still gives the focus to any button of the group.
      if (button) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
  }

  std::vector<QPointer<QRadioButton>> FButtons;
};

}  // namespace

void OpenHelpOnF1(QWidget& window, std::function<void()> openHelp) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
  // WindowShortcut means F1 in a dialog above this window reaches that dialog's own shortcut, not
  // this one.
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, &window, std::move(openHelp));
}

void OpenHelpOnF1(QWidget& window, const QString& helpFile, int context) {
  QWidget* caller = &window;
  // The connection's context is the window, so the lambda cannot run after the window is destroyed
  // and the raw caller pointer is not used after that.
  OpenHelpOnF1(window, [caller, helpFile, context] {
    SetApplicationHelpFile(helpFile);
    ApplicationHelpContext(context, caller);
  });
}

void TabToCheckedRadio(std::initializer_list<QRadioButton*> group) {
  // An empty group has no button to own the tracker.
  if (group.size() == 0) return;
  new TRadioTabStops(group, *group.begin());
}
