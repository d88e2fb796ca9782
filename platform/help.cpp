/*
 * Looks up a help file in a directory and, when it is there, returns the browser's built-in topic
 * for the requested context. Only the file's presence matters: its content is never read. OpenHelp
 * checks the file first and the topic second, so a missing file is reported even for an unknown
 * context.
 */
#include "platform/help.h"

#include "platform/disc_path.h"

#include <sys/stat.h>

std::string HelpFileMissingMessage(const std::string& path) {
  return "Nie można otworzyć pliku pomocy " + path;
}

std::optional<std::string> FindHelpFile(const std::string& dir, const std::string& fileName) {
  std::string base = dir;
  // An empty dir becomes "/", so the lookup then runs in the root directory.
  if (base.empty() || base.back() != '/') base += '/';
  // A name with a directory part is no help file of this directory.
  if (fileName.find('/') != std::string::npos) return std::nullopt;
  const TDiscPath file = ResolveHostRelativePath(base, fileName);
  struct stat st {};
  // stat follows links, so a link to a regular file counts. A directory or special file of that
  // name does not.
  if (!file.Found() || stat(file.HostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return file.HostPath;
}

TResult<THelpTopic> OpenHelp(const std::string& appDir, const std::string& helpFileName,
                             int context) {
  // The host path FindHelpFile returns is discarded here; only its presence decides.
  if (!FindHelpFile(appDir, helpFileName)) {
    std::string path = appDir;
    // Unlike the lookup, an empty appDir stays empty, so the message then names only the file:
    // "/opt/vexa" + "VEXAS.HLP" gives "/opt/vexa/VEXAS.HLP".
    if (!path.empty() && path.back() != '/') path += '/';
    return TError{2, HelpFileMissingMessage(path + helpFileName)};
  }
  auto topic = HelpTopic(context);
  // Code 1 is an unknown context and code 2 a missing file, so a caller can tell them apart
  // without parsing the Polish message.
  if (!topic) return TError{1, "Nie znaleziono tematu pomocy " + std::to_string(context)};
  return *std::move(topic);
}
