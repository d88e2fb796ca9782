/*
 * Keeps the process-wide help file path and shows a numbered help topic in the one help window,
 * reporting a missing file or topic to the user and returning false then.
 */
#include "browser/shell/app_help.h"

#include "browser/shell/ext_dial.h"
#include "browser/shell/help_window.h"
#include "browser/shell/help_topics_source.h"

#include <QFileInfo>

namespace {
QString gHelpFile;
}

void SetApplicationHelpFile(const QString& path) { gHelpFile = path; }

QString ApplicationHelpFile() { return gHelpFile; }

bool ApplicationHelpContext(int context) {
  // An empty path is reported like a missing file; the topic text comes from HelpTopicFor, by
  // number alone.
  if (gHelpFile.isEmpty() || !HelpFileExists(gHelpFile)) {
    ShowErrorReport(QStringLiteral("Nie można otworzyć pliku pomocy ") + gHelpFile);
    return false;
  }
  const std::optional<THelpTopicText> topic = HelpTopicFor(context);
  if (!topic) {
    ShowErrorReport(QStringLiteral("Brak tematu pomocy o numerze %1 w pliku ").arg(context) +
                    gHelpFile);
    return false;
  }
  // Passing true creates the window on first use.
  HelpWindowInstance(true)->ShowTopic(context, topic->Title, topic->Html);
  return true;
}
