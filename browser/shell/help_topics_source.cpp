#include "browser/shell/help_topics_source.h"

#include <QDir>
#include <QFileInfo>

bool HelpFileExists(const QString& path) {
  const QFileInfo info(path);
  if (info.isFile()) return true;
  // The disc's file names may differ in letter case.
  const QStringList names = info.dir().entryList(QDir::Files);
  for (const QString& name : names) {
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

std::optional<THelpTopicText> HelpTopicFor(int) { return std::nullopt; }
