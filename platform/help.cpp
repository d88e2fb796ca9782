#include "platform/help.h"

#include "platform/disc_path.h"

#include <sys/stat.h>

std::string HelpFileMissingMessage(const std::string& path) {
  return "Nie można otworzyć pliku pomocy " + path;
}

TResult<THelpTopic> OpenHelp(const std::string& appDir, const std::string& helpFileName,
                             int context) {
  const TDiscPath file = ResolveHostRelativePath(appDir, helpFileName);
  struct stat st {};
  if (!file.Found() || stat(file.HostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::string path = appDir;
    if (!path.empty() && path.back() != '/') path += '/';
    return TError{2, HelpFileMissingMessage(path + helpFileName)};
  }
  auto topic = HelpTopic(context);
  if (!topic) return TError{1, "Nie znaleziono tematu pomocy " + std::to_string(context)};
  return *std::move(topic);
}
