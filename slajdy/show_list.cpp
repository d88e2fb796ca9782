#include "slajdy/show_list.h"

#include "browser/settings/ini_file.h"
#include "base/code_page.h"
#include "platform/disc_path.h"

#include <algorithm>

namespace {

// A picture's host path, or nothing when no file of that name exists. Names written on Windows
// are code page 1250; a name that is valid UTF-8 was written on a UTF-8 system and is taken as is.
std::optional<std::string> FindPicture(const std::string& dir, const std::string& name) {
  TDiscPath found = IsValidUtf8(name) ? ResolveHostRelativePath(dir, name)
                                      : ResolveDiscPath(dir, name);
  if (!found.Found() || found.HostPath.ends_with('/')) return std::nullopt;
  return found.HostPath;
}

}  // namespace

std::string IniFileNameFor(const std::string& programFile) {
  const size_t slash = programFile.rfind('/');
  std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + ".ini";
}

std::optional<TShowSettings> ReadShow(const std::string& dir, const std::string& iniName) {
  TDiscPath iniPath = ResolveHostRelativePath(dir, iniName);
  if (!iniPath.Found() || iniPath.HostPath.ends_with('/')) return std::nullopt;
  const TIniFile ini(iniPath.HostPath);

  TShowSettings show;
  show.BkgColor = ini.ReadInteger(kGlobalSection, kBkgColorKey, show.BkgColor);
  show.LnkColor = ini.ReadInteger(kGlobalSection, kLnkColorKey, show.LnkColor);
  show.ImgDelay = ini.ReadInteger(kGlobalSection, kImgDelayKey, show.ImgDelay);

  const int32_t count = std::min(ini.ReadInteger(kGlobalSection, kImgCountKey, 0), kMaxImgKeys);
  for (int32_t i = 1; i <= count && show.Images.size() < kMaxImages; ++i) {
    const std::string name = ini.ReadString(kImgsSection, std::to_string(i), kMissingImage);
    if (std::optional<std::string> path = FindPicture(dir, name)) show.Images.push_back(*path);
  }
  return show;
}
