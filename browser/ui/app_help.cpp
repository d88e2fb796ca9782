/*
 * Keeps the help file path in one file-wide string, splits it at its last '/' for OpenHelp, and
 * shows a found topic in the shared help window owned by the caller's top-level window.
 */
#include "browser/ui/app_help.h"

#include "browser/ui/ext_dial.h"
#include "browser/ui/help_window.h"
#include "platform/help.h"

#include <QWidget>

namespace {
QString gHelpFile;
}

void SetApplicationHelpFile(const QString& path) { gHelpFile = path; }

QString ApplicationHelpFile() { return gHelpFile; }

bool ApplicationHelpContext(int context, QWidget* caller) {
  // The help file's directory (with its '/') and name, as the host layer looks them up.
  const qsizetype slash = gHelpFile.lastIndexOf(QLatin1Char('/'));
  // With no '/', slash is -1, so dir is empty and name is the whole path.
  const std::string dir = gHelpFile.left(slash + 1).toStdString();
  const std::string name = gHelpFile.mid(slash + 1).toStdString();
  const TResult<THelpTopic> topic = OpenHelp(dir, name, context);
  if (!topic) {
    ShowErrorReport(QString::fromStdString(topic.Error().Message));
    return false;
  }
  THelpWindow* help = HelpWindowInstance(true);
  help->SetOwner(caller ? caller->window() : nullptr);
  help->ShowTopic(context, QString::fromStdString(topic.Value().Title),
                  QString::fromStdString(topic.Value().Html));
  return true;
}
