/*
 * Checks a disc's catalogue the way the browser will read it and returns findings as text, some of
 * them flagged as notes. CheckDisc makes one TDiscChecker. Its Run reads the whole catalogue file,
 * checks the header's section bounds and parses it, then checks each layout: first the categories
 * (duplicate keys, parent cycles, reachability from ROOT), then each program's category, paths,
 * archive, folder and screenshot. Path resolutions, archive tests and picture decodes are cached
 * for the run, so a shared path or archive is examined once but reported for every program that
 * uses it.
 */
#include "tools/vexa-disc/disc_check.h"

#include "base/code_page.h"
#include "base/glob.h"
#include "browser/catalogue/str_base.h"
#include "browser/copy/copy_paths.h"
#include "browser/ui/picture_loader.h"
#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_names.h"
#include "platform/disc_path.h"
#include "tools/vexa-disc/program_folder_check.h"

#include <QString>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Header of the catalogue: eleven 32-bit little-endian words, offset and size of sections 1 to 5
// at words 1 to 10.
constexpr size_t kHeaderSize = 44;
// Section s (0 to 4) has its offset and size words at bytes 4+8s and 8+8s. For s = 4 that is bytes
// 36 and 40, and the last word ends at byte 44, the header size.
constexpr size_t kSectionCount = 5;
// The tree keeps at most this many characters of a category key as node data.
constexpr size_t kMaxKeyLength = 254;
// Matched against upper-cased parent keys, so a parent written "root" in any ASCII case counts as
// the top of the tree.
const std::string kRootKey = "ROOT";

// Puts the bytes together low byte first, so the hex bytes 10 00 00 00 give 16. There is no bounds
// check here: every caller runs only after the image has been found to be at least kHeaderSize
// long.
uint32_t ReadWord(const std::string& image, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(image[offset + i])) << (8 * i);
  }
  return value;
}

std::string Quoted(std::string_view cp1250) { return "\"" + Cp1250ToUtf8(cp1250) + "\""; }

const char* OutcomeText(TDiscPathOutcome outcome) {
  switch (outcome) {
    case TDiscPathOutcome::Found: return "found";
    case TDiscPathOutcome::FileMissing: return "file missing";
    case TDiscPathOutcome::DirectoryMissing: return "directory missing";
    case TDiscPathOutcome::Refused: return "refused: leaves the disc root";
  }
  return "";
}

class TDiscChecker {
 public:
  explicit TDiscChecker(const TDiscLocation& disc) : FDisc(disc) {}

  // Findings come in check order: header, layout-read problems for both layouts, then each
  // layout's categories and programs. A missing or unreadable file ends the run with that one
  // finding.
  std::vector<TDiscFinding> Run() {
    const auto file = FindCatalogueFile(FDisc.AppDir);
    if (!file) {
      FFindings.push_back({std::string(kCatalogueFileName) + ": missing in " + FDisc.AppDir});
      return FFindings;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened leaves the input stream failed, and it is reported as
    // unreadable.
    if (!in) {
      FFindings.push_back({std::string(kCatalogueFileName) + ": cannot be read"});
      return FFindings;
    }
    const std::string image = bytes.str();
    CheckHeader(image);
    TCatalogue catalogue;
    catalogue.ParseCatalogue(image, 1);
    // CheckLayoutRead reads header words without checking the length, so a file shorter than the
    // header skips it; CheckHeader has already reported that case.
    if (image.size() >= kHeaderSize) {
      CheckLayoutRead(1, catalogue.Layout1Categories, image);
      CheckLayoutRead(2, catalogue.Layout2Categories, image);
    }
    CheckLayout(1, catalogue.Layout1Categories, catalogue.Layout1Programs);
    CheckLayout(2, catalogue.Layout2Categories, catalogue.Layout2Programs);
    return FFindings;
  }

 private:
  void Add(const std::string& finding, bool note = false) {
    FFindings.push_back({std::string(kCatalogueFileName) + ": " + finding, note});
  }

  void CheckHeader(const std::string& image) {
    if (image.size() < kHeaderSize) {
      Add("shorter than its header (" + std::to_string(image.size()) + " bytes)");
      return;
    }
    for (size_t s = 0; s < kSectionCount; ++s) {
      const uint64_t offset = ReadWord(image, 4 + 8 * s);
      const uint64_t size = ReadWord(image, 8 + 8 * s);
      // Both words are widened to 64 bits so that the sum cannot wrap. Offset 4294967280 with size
      // 32 gives 4294967312 here, while 32-bit arithmetic would wrap to 16 and pass.
      if (offset + size > image.size()) {
        Add("section " + std::to_string(s + 1) + ": offset " + std::to_string(offset) + " size " +
            std::to_string(size) + " lies outside the file (" + std::to_string(image.size()) +
            " bytes): read as empty");
      }
    }
  }

  // A layout of which the browser reads no category shows an empty tree: lines that do not end
  // with CR LF (a catalogue saved with LF or CR alone) or have too few fields read as nothing.
  // Layout 2 may be left out (an empty section 3); layout 1 is the one a first start shows.
  void CheckLayoutRead(int layout, const std::vector<TPanelElement>& categories,
                       const std::string& image) {
    if (!categories.empty()) return;
    // Layout 1 is read from section 1 (index 0) and layout 2 from section 3 (index 2).
    const size_t section = layout == 1 ? 0 : 2;
    const uint64_t offset = ReadWord(image, 4 + 8 * section);
    const uint64_t size = ReadWord(image, 8 + 8 * section);
    // A section of 0 or 1 bytes, or one running past the end of the file, counts as holding no
    // text. For layout 2 that means the layout was left out, and nothing is reported.
    const bool holdsText = size > 1 && offset + size <= image.size();
    if (layout == 2 && !holdsText) return;
    std::string finding = "layout " + std::to_string(layout) + ": no category: the tree is empty";
    if (holdsText) {
      finding += " (section " + std::to_string(section + 1) + " holds " + std::to_string(size) +
                 " bytes but no complete line; lines end with CR LF)";
    }
    Add(finding);
  }

  // ---- categories ----------------------------------------------------------------------------

  void CheckLayout(int layout, const std::vector<TPanelElement>& categories,
                   const std::vector<TListaElement>& programs) {
    FPrefix = "layout " + std::to_string(layout) + ": ";
    std::map<std::string, std::vector<const TPanelElement*>> byKey;
    std::map<std::string, std::vector<const TPanelElement*>> byParent;
    for (const auto& c : categories) {
      // Keys are grouped in upper ASCII, so "Gry" and "GRY" count as one key and show up as a
      // duplicate.
      byKey[UpperAscii(c.Key)].push_back(&c);
      byParent[UpperAscii(c.ParentKey)].push_back(&c);
    }

    std::set<std::string> reported;
    for (const auto& c : categories) {
      const std::string key = UpperAscii(c.Key);
      const std::string what = "category " + Quoted(c.Key) + ": ";
      if (c.Key.size() > kMaxKeyLength) Add(FPrefix + what + "key longer than 254 characters");
      // The reported set keeps each duplicate key to one finding, given at its first category. Two
      // categories keyed "GRY" give one "duplicate key (2 categories)".
      if (byKey[key].size() > 1 && reported.insert(key).second) {
        Add(FPrefix + what + "duplicate key (" + std::to_string(byKey[key].size()) + " categories)");
      }
    }

    const std::set<std::string> cyclic = KeysOnCycles(byKey);
    const std::set<const TPanelElement*> reachable = Reachable(byParent);
    std::set<std::string> cycleReported;
    for (const auto& c : categories) {
      const std::string key = UpperAscii(c.Key);
      const std::string what = "category " + Quoted(c.Key) + ": ";
      // A key on a cycle is reported once and skips the unreachable test, so each category gives
      // at most one finding from this loop.
      if (cyclic.count(key) != 0) {
        if (cycleReported.insert(key).second) Add(FPrefix + what + "parent-key cycle");
      } else if (reachable.count(&c) == 0) {
        Add(FPrefix + what + "unreachable from \"root\" (parent " + Quoted(c.ParentKey) + ")");
      }
    }

    // Programs are checked only once both maps are complete, because CheckProgram looks each
    // program's category up in both.
    for (const auto& p : programs) CheckProgram(p, byKey, byParent);
  }

  // Keys from which following parent keys comes back to the same key.
  static std::set<std::string> KeysOnCycles(
      const std::map<std::string, std::vector<const TPanelElement*>>& byKey) {
    std::set<std::string> onCycle;
    std::map<std::string, int> state;  // 0 new, 1 on the current path, 2 done
    std::vector<std::string> path;
    // Depth-first over the key graph (edge: key -> parent key of each category with that key).
    std::function<void(const std::string&)> visit = [&](const std::string& key) {
      // State 1 marks keys on the current path, and meeting such a key again closes a cycle. With
      // A whose parent is B and B whose parent is A, the walk visits A, then B, finds A still in
      // state 1, and marks B and A.
      state[key] = 1;
      path.push_back(key);
      const auto it = byKey.find(key);
      if (it != byKey.end()) {
        for (const TPanelElement* c : it->second) {
          const std::string parent = UpperAscii(c->ParentKey);
          // ROOT and keys that no category has have no outgoing edge, so the walk stops there.
          if (parent == kRootKey || byKey.count(parent) == 0) continue;
          if (state[parent] == 1) {
            // Walks back along the path only as far as the repeated key, so only the loop itself
            // is marked, not the keys that lead into it.
            for (auto p = path.rbegin(); p != path.rend(); ++p) {
              onCycle.insert(*p);
              if (*p == parent) break;
            }
          } else if (state[parent] == 0) {
            visit(parent);
          }
        }
      }
      path.pop_back();
      state[key] = 2;
    };
    for (const auto& [key, unused] : byKey) {
      // A walk starts from every key not reached yet, so cycles that are cut off from the rest are
      // found too.
      if (state[key] == 0) visit(key);
    }
    return onCycle;
  }

  // The categories the browser's tree shows: those under "root", and under those, recursively.
  static std::set<const TPanelElement*> Reachable(
      const std::map<std::string, std::vector<const TPanelElement*>>& byParent) {
    std::set<const TPanelElement*> seen;
    std::set<std::string> expanded;
    std::vector<std::string> pending{kRootKey};
    while (!pending.empty()) {
      const std::string key = pending.back();
      pending.pop_back();
      // Each key is expanded only once, which ends the walk on parent cycles and on keys shared by
      // several categories.
      if (!expanded.insert(key).second) continue;
      const auto it = byParent.find(key);
      if (it == byParent.end()) continue;
      for (const TPanelElement* c : it->second) {
        // A category is marked as soon as its parent key is expanded, whatever lies beneath it.
        seen.insert(c);
        pending.push_back(UpperAscii(c->Key));
      }
    }
    return seen;
  }

  // ---- programs ------------------------------------------------------------------------------

  void CheckProgram(const TListaElement& p,
                    const std::map<std::string, std::vector<const TPanelElement*>>& byKey,
                    const std::map<std::string, std::vector<const TPanelElement*>>& byParent) {
    FProgram = FPrefix + "program " + Quoted(p.Name) + ": ";
    const std::string category = UpperAscii(p.CategoryKey);
    // Upper-cased to match the map keys. A category that is another category's parent is a branch
    // of the tree, which the finding says lists no programs.
    if (byKey.count(category) == 0) {
      Add(FProgram + "category " + Quoted(p.CategoryKey) + " missing");
    } else if (byParent.count(category) != 0) {
      Add(FProgram + "category " + Quoted(p.CategoryKey) + " has sub-categories: never listed");
    }

    if (!p.CopyPath.empty()) {
      std::string copyPath(p.CopyPath);
      // The missing backslash is reported and then added, so the checks below run on the completed
      // path; the findings still quote the field as written.
      if (copyPath.back() != '\\') {
        Add(FProgram + "CopyPath " + Quoted(p.CopyPath) + ": no trailing '\\'");
        copyPath += '\\';
      }
      if (p.TargetDir.empty()) Add(FProgram + "TargetDir empty on a program that can be copied");
      if (TargetDirLeavesBase(p.TargetDir)) {
        Add(FProgram + "TargetDir " + Quoted(p.TargetDir) +
            ": leads out of the target folder: the browser proposes " +
            Quoted(TargetDirBelowBase(p.TargetDir)) + " in it");
      }
      const TDiscPath dir = CheckPath("CopyPath", copyPath, p.CopyPath);
      // The archive and the folder are looked up inside the copy directory, so both are checked
      // only when that directory resolved.
      if (dir.Found()) CheckArchiveName(p, copyPath);
      if (dir.Found() && CopySourceKind(p.ArchiveName) == TCopySourceKind::Directory) {
        for (const TDiscFinding& problem : FFolders.Problems(dir.HostPath, FDisc.DriveRoot)) {
          Add(FProgram + "CopyPath " + Quoted(p.CopyPath) + ": " + problem.Text, problem.Note);
        }
      }
    }
    CheckPath("ExecPath", p.ExecPath, p.ExecPath);
    CheckPath("InstallPath", p.InstallPath, p.InstallPath);
    CheckPath("InfoPath", p.InfoPath, p.InfoPath);
    const TDiscPath screenshot = CheckPath("ScreenshotPath", p.ScreenshotPath, p.ScreenshotPath);
    if (screenshot.Found()) CheckScreenshot(p.ScreenshotPath, screenshot.HostPath);
  }

  // Resolves a field's path (when it is set) and reports it when it does not resolve.
  TDiscPath CheckPath(const char* field, std::string_view discPath, std::string_view shown) {
    if (discPath.empty()) return {};
    const TDiscPath& path = Resolve(discPath);
    if (!path.Found()) {
      Add(FProgram + field + " " + Quoted(shown) + ": " + OutcomeText(path.Outcome));
    }
    return path;
  }

  const TDiscPath& Resolve(std::string_view discPath) {
    auto it = FResolved.find(std::string(discPath));
    if (it == FResolved.end()) {
      // Each disc path is resolved only once. std::map keeps references to its elements valid
      // across later inserts, so the reference returned here stays usable.
      it = FResolved.emplace(discPath, ResolveDiscPath(FDisc.DriveRoot, discPath)).first;
    }
    return it->second;
  }

  void CheckArchiveName(const TListaElement& p, const std::string& copyPath) {
    const std::string upper = UpperAscii(p.ArchiveName);
    // "1..." with ".ZIP" marks a directory copied with the mask "*.*": nothing to open.
    if (upper.find(".ZIP") == std::string::npos || upper.front() == '1') return;
    const std::string what = "ArchiveName " + Quoted(p.ArchiveName) + ": ";
    const TDiscPath& archive = Resolve(copyPath + std::string(p.ArchiveName));
    if (!archive.Found()) {
      Add(FProgram + what + OutcomeText(archive.Outcome));
      return;
    }
    for (const TDiscFinding& problem : ArchiveProblems(archive.HostPath)) {
      Add(FProgram + what + problem.Text, problem.Note);
    }
  }

  const std::vector<TDiscFinding>& ArchiveProblems(const std::string& hostPath) {
    auto it = FArchives.find(hostPath);
    // Each host file is tested once; a second program naming the same archive gets the cached
    // findings again.
    if (it == FArchives.end()) it = FArchives.emplace(hostPath, TestArchive(hostPath)).first;
    return it->second;
  }

  void CheckScreenshot(std::string_view discPath, const std::string& hostPath) {
    auto it = FPictures.find(hostPath);
    if (it == FPictures.end()) {
      const auto picture = LoadPicture(QString::fromStdString(hostPath));
      it = FPictures.emplace(hostPath, picture ? std::string() : picture.Error().Message).first;
    }
    if (!it->second.empty()) {
      Add(FProgram + "ScreenshotPath " + Quoted(discPath) + ": does not decode: " + it->second);
    }
  }

  // Opens an archive with the ZIP unit and tests every entry without writing anything: what the
  // copy would skip or refuse, and where the unpacking would stop.
  static std::vector<TDiscFinding> TestArchive(const std::string& hostPath);

  const TDiscLocation& FDisc;
  std::vector<TDiscFinding> FFindings;
  std::string FPrefix;   // "layout N: "
  std::string FProgram;  // "layout N: program "NAME": "
  // Disc path to its resolution, shared by all fields of all programs.
  std::map<std::string, TDiscPath> FResolved;
  std::map<std::string, std::vector<TDiscFinding>> FArchives;
  // Examines a copy directory's contents; each problem it returns is passed on with its own note
  // flag.
  TProgramFolders FFolders;
  // Host path to the decode error message, which is empty when the picture loaded.
  std::map<std::string, std::string> FPictures;
};

std::vector<TDiscFinding> TDiscChecker::TestArchive(const std::string& hostPath) {
  // A test-only run writes nothing; the destination is one that could never be created anyway.
  static const std::string kNowhere = "/proc/vexa-disc-check/";
  auto unit = std::make_unique<TZipUnit>();  // large fixed buffers: not on the stack
  // An archive that cannot be opened gives this one finding, and its entries are not checked.
  if (unit->OpenZip(hostPath) != 0) return {{"cannot be opened: " + unit->ZipErrorMsg}};
  std::vector<TDiscFinding> problems;
  auto entryName = [](const TZFItem& item) {
    // Folder entries carry "[FOLDER]" as their file name, so only their path is shown.
    const std::string name = item.FileName == "[FOLDER]" ? item.Path : item.Path + item.FileName;
    return "entry \"" + EntryNameToUtf8(name, item.UnicodeName) + "\": ";
  };
  for (const TZFItem& item : unit->ZipItems) {
    // Judged on the entry names themselves, before the test run.
    if (IsUnsafeEntryPath(item.Path + item.FileName)) {
      problems.push_back({entryName(item) + "leaves the target directory: never unpacked"});
    }
  }
  // The arguments follow the order CmdUnzip uses: destination, password, overwrite, keep folders,
  // test only, progress callback (none here). With an empty password an encrypted entry can come
  // back with the bad-password status, which the loop below turns into a note.
  unit->UnzipFiles(kNowhere, "", true, true, true, {});
  for (const TZFItem& item : unit->ZipItems) {
    if (item.Status == "Skiped! Bad password.") {
      problems.push_back({entryName(item) + "encrypted: the copy asks for the archive's password",
                          true});
    } else if (!item.Status.empty() && item.Status != "Ok.") {
      problems.push_back({entryName(item) + item.Status});
    }
  }
  if (unit->ZipError != 0) problems.push_back({"unpacking stops: " + unit->ZipErrorMsg});
  unit->CloseZip();
  return problems;
}

}  // namespace

// A new checker on each call, so its caches last for one disc only.
std::vector<TDiscFinding> CheckDisc(const TDiscLocation& disc) { return TDiscChecker(disc).Run(); }
