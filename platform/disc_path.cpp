#include "platform/disc_path.h"

#include "base/code_page.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>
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

bool IsDotsOnly(std::string_view name) {
  return name.find_first_not_of('.') == std::string_view::npos;
}

// ".", "..", and on the disc's original system "...", name the current or a parent directory;
// a colon makes a drive designator ("C:") or a stream name.
bool IsRefusedComponent(std::string_view name) {
  return IsDotsOnly(name) || name.find(':') != std::string_view::npos ||
         name.find('\0') != std::string_view::npos;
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

// The path as a program in a directory below the root names it: the directory's own components
// (below the root) followed by the path's, where "." stays and ".." steps back one component by
// name, as the disc's original system reads it. Climbing above the root is refused.
TSplitPath ClimbFrom(const std::vector<std::string>& startComponents, const TSplitPath& split) {
  TSplitPath climbed;
  climbed.NamesDirectory = split.NamesDirectory;
  for (const std::string& name : startComponents) climbed.Components.push_back({name, name});
  for (const TComponent& component : split.Components) {
    if (component.Raw == ".") continue;
    if (component.Raw == "..") {
      if (climbed.Components.empty()) climbed.Refused = true;
      else climbed.Components.pop_back();
      continue;
    }
    if (IsRefusedComponent(component.Raw)) climbed.Refused = true;
    climbed.Components.push_back(component);
  }
  return climbed;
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

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The absolute path with every link, "." and ".." resolved, with a trailing '/'; nothing when
// the path does not exist.
std::optional<std::string> RealDirectory(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  return WithTrailingSlash(buffer);
}

enum class TKind { None, Directory, Other };

TKind KindOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return TKind::None;
  return S_ISDIR(st.st_mode) ? TKind::Directory : TKind::Other;
}

// Where an entry really is: the entry `name` of the real directory `realDir`, with a link
// followed to its target. Nothing when the entry does not exist, its link dangles or loops, or
// its target lies outside `realRoot`: such an entry counts as missing.
std::optional<std::string> RealEntry(const std::string& realDir, const std::string& name,
                                     const std::string& realRoot) {
  const std::string path = realDir + name;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISLNK(st.st_mode)) return path;
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
  std::string target = buffer;
  if (!WithTrailingSlash(target).starts_with(realRoot)) return std::nullopt;
  return target;
}

class TResolver {
 public:
  TResolver(const TSplitPath& split, std::string realRoot)
      : FSplit(split), FRealRoot(std::move(realRoot)) {}

  // Walks from start (spelled as callers gave it; realStart is where it really is).
  TDiscPath Resolve(const std::string& start, const std::string& realStart) {
    if (FSplit.Components.empty()) return {TDiscPathOutcome::Found, start};
    FBest.reset();
    if (auto found = Walk(start, realStart, 0)) return *found;
    return *FBest;
  }

 private:
  // Tries every candidate for component `index` under `dir` (spelled as walked, with a trailing
  // '/'; `realDir` is where it really is); gives the resolved path, or nothing after noting the
  // deepest failure in FBest. A directory reached again with the same components left (through
  // links, or names that differ only in letter case) has failed already and is not walked again,
  // so the walk visits each (directory, remaining components) pair once.
  std::optional<TDiscPath> Walk(const std::string& dir, const std::string& realDir, size_t index) {
    if (!FWalked.emplace(realDir, index).second) return std::nullopt;
    const TComponent& component = FSplit.Components[index];
    const bool last = index + 1 == FSplit.Components.size();
    std::vector<std::string> tried;

    auto attempt = [&](const std::string& name) -> std::optional<TDiscPath> {
      tried.push_back(name);
      const std::optional<std::string> real = RealEntry(realDir, name, FRealRoot);
      if (!real) return std::nullopt;
      const TKind kind = KindOf(*real);
      if (kind == TKind::None) return std::nullopt;
      const std::string path = dir + name;
      if (last) {
        if (FSplit.NamesDirectory && kind != TKind::Directory) return std::nullopt;
        return TDiscPath{TDiscPathOutcome::Found, FSplit.NamesDirectory ? path + "/" : path};
      }
      if (kind != TKind::Directory) return std::nullopt;
      return Walk(path + "/", WithTrailingSlash(*real), index + 1);
    };

    if (auto found = attempt(component.Utf8)) return found;
    if (component.Raw != component.Utf8) {
      if (auto found = attempt(component.Raw)) return found;
    }
    const QString folded = FoldName(component.Utf8);
    for (const std::string& name : ReadEntryNames(realDir)) {
      bool seen = false;
      for (const auto& t : tried) seen = seen || t == name;
      if (seen || FoldName(EntryNameAsUtf8(name)) != folded) continue;
      if (auto found = attempt(name)) return found;
    }

    const auto outcome = last && !FSplit.NamesDirectory ? TDiscPathOutcome::FileMissing
                                                        : TDiscPathOutcome::DirectoryMissing;
    NoteFailure({outcome, JoinComponents(dir, FSplit, index)}, index);
    return std::nullopt;
  }

  void NoteFailure(TDiscPath failure, size_t depth) {
    if (!FBest || depth > FBestDepth) {
      FBest = std::move(failure);
      FBestDepth = depth;
    }
  }

  const TSplitPath& FSplit;
  const std::string FRealRoot;  // with a trailing '/'
  std::set<std::pair<std::string, size_t>> FWalked;
  std::optional<TDiscPath> FBest;
  size_t FBestDepth = 0;
};

// The real places of a walk's start and of the root that bounds it; a start outside the root
// is bounded by itself.
struct TWalkBounds {
  std::optional<std::string> RealStart;
  std::optional<std::string> RealRoot;
};

TWalkBounds BoundsOf(const std::string& root, const std::string& start) {
  // Most walks start at the root itself: one resolution serves both.
  const std::optional<std::string> realStart = RealDirectory(start);
  TWalkBounds bounds{realStart, start == root ? realStart : RealDirectory(root)};
  if (!bounds.RealRoot || !bounds.RealStart || !bounds.RealStart->starts_with(*bounds.RealRoot)) {
    bounds.RealRoot = bounds.RealStart;
  }
  return bounds;
}

TDiscPath Resolve(const std::string& root, const std::string& start, const TSplitPath& split) {
  if (split.Refused) return {TDiscPathOutcome::Refused, JoinComponents(start, split, 0)};
  const TWalkBounds bounds = BoundsOf(root, start);
  if (!bounds.RealStart || KindOf(*bounds.RealStart) != TKind::Directory) {
    return {TDiscPathOutcome::DirectoryMissing, JoinComponents(start, split, 0)};
  }
  return TResolver(split, *bounds.RealRoot).Resolve(start, *bounds.RealStart);
}

std::vector<std::string> SplitHostPath(std::string_view path) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos < path.size()) {
    const size_t slash = std::min(path.find('/', pos), path.size());
    if (slash > pos) names.emplace_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return names;
}

// A path with "." or ".." is resolved from the root, as the components of its directory below
// the root followed by its own, with the dots taken by name.
TDiscPath ResolveWithDots(const std::string& root, const std::string& start,
                          const TSplitPath& split) {
  std::string base = root;
  std::vector<std::string> below;
  if (start.starts_with(root)) {
    below = SplitHostPath(std::string_view(start).substr(root.size()));
  } else {
    const TWalkBounds bounds = BoundsOf(root, start);
    if (bounds.RealStart && bounds.RealRoot) {
      base = *bounds.RealRoot;
      below = SplitHostPath(std::string_view(*bounds.RealStart).substr(base.size()));
    }
  }
  const TSplitPath climbed = ClimbFrom(below, split);
  // A refused path is named as it was written, from the directory it was written for.
  if (climbed.Refused) return {TDiscPathOutcome::Refused, JoinComponents(start, split, 0)};
  return Resolve(base, base, climbed);
}

bool HoldsDots(const TSplitPath& split) {
  for (const TComponent& component : split.Components) {
    if (component.Raw == "." || component.Raw == "..") return true;
  }
  return false;
}

}  // namespace

TDiscPath ResolveDiscPath(const std::string& root, std::string_view discPath) {
  const std::string base = WithTrailingSlash(root);
  return Resolve(base, base, SplitDiscPath(discPath, true));
}

TDiscPath ResolveHostRelativePath(const std::string& root, std::string_view utf8Path) {
  const std::string base = WithTrailingSlash(root);
  return Resolve(base, base, SplitDiscPath(utf8Path, false));
}

TDiscPath ResolveWrittenPath(const std::string& root, const std::string& dir,
                             std::string_view path) {
  const std::string base = WithTrailingSlash(root);
  const std::string start = WithTrailingSlash(dir);
  const TSplitPath split = SplitDiscPath(path, !IsValidUtf8(path));
  if (HoldsDots(split)) return ResolveWithDots(base, start, split);
  return Resolve(base, start, split);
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
