#include "platform/disc_path.h"

#include "base/code_page.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace {

struct TComponent {
  std::string Utf8;  // the name as the host spells it
  std::string Raw;   // the name as the catalogue spells it (code page 1250 bytes or UTF-8)
};

struct TSplitPath {
  std::vector<TComponent> Components;
  bool NamesDirectory = false;  // written with a trailing separator
  bool Refused = false;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// ".", "..", and on the disc's original system "...", name the current or a parent directory;
// a colon makes a drive designator ("C:") or a stream name.
bool IsRefusedComponent(std::string_view name) {
  if (name.find_first_not_of('.') == std::string_view::npos) return true;
  return name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

TSplitPath SplitDiscPath(std::string_view path, bool isCp1250) {
  TSplitPath split;
  split.NamesDirectory = !path.empty() && IsSeparator(path.back());
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view raw = path.substr(pos, end - pos);
    pos = end + 1;
    if (raw.empty()) continue;  // "A\\B" and a leading '\' name the same as "A\B"
    if (IsRefusedComponent(raw)) split.Refused = true;
    split.Components.push_back({isCp1250 ? Cp1250ToUtf8(raw) : std::string(raw), std::string(raw)});
  }
  return split;
}

QString FoldName(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
      .normalized(QString::NormalizationForm_C)
      .toCaseFolded();
}

// A directory entry's name as text: UTF-8 when it is valid UTF-8, else read as code page 1250.
std::string EntryNameAsUtf8(const std::string& name) {
  return IsValidUtf8(name) ? name : Cp1250ToUtf8(name);
}

std::vector<std::string> ReadEntryNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = readdir(handle)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(handle);
  return names;
}

// The host spelling of the components from `from` on, joined to `dir` (with a trailing '/').
std::string JoinComponents(std::string dir, const TSplitPath& split, size_t from) {
  for (size_t i = from; i < split.Components.size(); ++i) {
    dir += split.Components[i].Utf8;
    if (i + 1 < split.Components.size() || split.NamesDirectory) dir += '/';
  }
  return dir;
}

enum class TKind { None, Directory, Other };

TKind KindOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return TKind::None;
  return S_ISDIR(st.st_mode) ? TKind::Directory : TKind::Other;
}

class TResolver {
 public:
  explicit TResolver(const TSplitPath& split) : FSplit(split) {}

  TDiscPath Resolve(const std::string& root) {
    if (KindOf(root) != TKind::Directory) return Failure(root, 0, TDiscPathOutcome::DirectoryMissing);
    if (FSplit.Components.empty()) return {TDiscPathOutcome::Found, root};
    FBest.reset();
    if (auto found = Walk(root, 0)) return *found;
    return *FBest;
  }

 private:
  // Tries every candidate for component `index` under `dir` (with a trailing '/'); gives the
  // resolved path, or nothing after noting the deepest failure in FBest.
  std::optional<TDiscPath> Walk(const std::string& dir, size_t index) {
    const TComponent& component = FSplit.Components[index];
    const bool last = index + 1 == FSplit.Components.size();
    std::vector<std::string> tried;

    auto attempt = [&](const std::string& name) -> std::optional<TDiscPath> {
      tried.push_back(name);
      const std::string path = dir + name;
      const TKind kind = KindOf(path);
      if (kind == TKind::None) return std::nullopt;
      if (last) {
        if (FSplit.NamesDirectory && kind != TKind::Directory) return std::nullopt;
        return TDiscPath{TDiscPathOutcome::Found, FSplit.NamesDirectory ? path + "/" : path};
      }
      if (kind != TKind::Directory) return std::nullopt;
      return Walk(path + "/", index + 1);
    };

    if (auto found = attempt(component.Utf8)) return found;
    if (component.Raw != component.Utf8) {
      if (auto found = attempt(component.Raw)) return found;
    }
    const QString folded = FoldName(component.Utf8);
    for (const std::string& name : ReadEntryNames(dir)) {
      bool seen = false;
      for (const auto& t : tried) seen = seen || t == name;
      if (seen || FoldName(EntryNameAsUtf8(name)) != folded) continue;
      if (auto found = attempt(name)) return found;
    }

    const auto outcome = last && !FSplit.NamesDirectory ? TDiscPathOutcome::FileMissing
                                                        : TDiscPathOutcome::DirectoryMissing;
    NoteFailure(Failure(dir, index, outcome), index);
    return std::nullopt;
  }

  // The path for messages: the matched directory followed by the rest of the components.
  TDiscPath Failure(const std::string& dir, size_t index, TDiscPathOutcome outcome) const {
    return {outcome, JoinComponents(dir, FSplit, index)};
  }

  void NoteFailure(TDiscPath failure, size_t depth) {
    if (!FBest || depth > FBestDepth) {
      FBest = std::move(failure);
      FBestDepth = depth;
    }
  }

  const TSplitPath& FSplit;
  std::optional<TDiscPath> FBest;
  size_t FBestDepth = 0;
};

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

TDiscPath Resolve(const std::string& root, const TSplitPath& split) {
  const std::string base = WithTrailingSlash(root);
  if (split.Refused) return {TDiscPathOutcome::Refused, JoinComponents(base, split, 0)};
  return TResolver(split).Resolve(base);
}

}  // namespace

TDiscPath ResolveDiscPath(const std::string& root, std::string_view discPath) {
  return Resolve(root, SplitDiscPath(discPath, true));
}

TDiscPath ResolveHostRelativePath(const std::string& root, std::string_view utf8Path) {
  return Resolve(root, SplitDiscPath(utf8Path, false));
}

int DiscPathErrorCode(TDiscPathOutcome outcome) {
  switch (outcome) {
    case TDiscPathOutcome::Found: return 0;
    case TDiscPathOutcome::FileMissing: return 2;
    case TDiscPathOutcome::DirectoryMissing:
    case TDiscPathOutcome::Refused: return 3;
  }
  return 3;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a == b || FoldName(a) == FoldName(b);
}
