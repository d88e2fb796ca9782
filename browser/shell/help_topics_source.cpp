#include "browser/shell/help_topics_source.h"

#include "platform/help.h"

#include <QFileInfo>

bool HelpFileExists(const QString& path) {
  // The disc's file names may differ in letter case: the host layer's lookup finds them.
  const QFileInfo info(path);
  return FindHelpFile(info.path().toStdString(), info.fileName().toStdString()).has_value();
}

std::optional<THelpTopicText> HelpTopicFor(int context) {
  const auto topic = HelpTopic(context);
  if (!topic) return std::nullopt;
  return THelpTopicText{QString::fromStdString(topic->Title), QString::fromStdString(topic->Html)};
}
