// vexa-disc shelf add|scan|list|remove: the shelf of discs for scripts, through the same library
// as the shelf window, run in vexa-disc's helper (shelf_output.h). Output is TAB-separated UTF-8,
// one record a line; a progress line goes to stderr only when stderr is a terminal.
#include "shelf/shelf_folders.h"
#include "shelf/shelf_scan.h"
#include "shelf/shelf_search_file.h"
#include "shelf/shelf_store.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/shelf_output.h"
#include "tools/vexa-disc/tool_args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* KindName(TPlaceKind kind) {
  switch (kind) {
    case TPlaceKind::Folder: return "folder";
    case TPlaceKind::Image: return "image";
    case TPlaceKind::Drive: return "drive";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

std::string ReasonText(const TShelfPlace& p) {
  // Reason codes 0 to 6 index this table, and code 0 gives empty text. For example, Reason 3 with
  // Detail "x" reads "image cut off: x".
  static const char* const kReasons[] = {
      "",  "unreadable", "damaged image", "image cut off", "damaged catalogue",
      "UDF image that cannot be read in place (vexa-polka and the browser may read it by "
      "mounting it)",
      "no vexa.dat"};
  // The bound 7 must match the table's length; any other code is shown as "error N".
  const std::string reason =
      p.Reason >= 0 && p.Reason < 7 ? kReasons[p.Reason] : "error " + std::to_string(p.Reason);
  return p.Detail.empty() ? reason : reason + ": " + p.Detail;
}

// The progress line, redrawn in place on a terminal.
void ShowProgress(const TScanProgress& p) {
  // An empty path ends the display: \r returns to column 0 and ESC [K clears the line. Done is
  // zero-based, so the first disc shows as "disc 1 of N".
  if (p.Path.empty()) {
    std::fputs("\r\033[K", stderr);
  } else {
    std::fprintf(stderr, "\r\033[Kdisc %zu of %zu: %s", p.Done + 1, p.Total, p.Path.c_str());
  }
  std::fflush(stderr);
}

int ReportScan(TShelfStore& store, const TScanReport& r, bool forget) {
  // Missing places are labelled "forgotten" only when forget is set. The lines are printed before
  // ForgetPlaces runs.
  for (const auto& p : r.Damaged) PrintShelfLine({"damaged", p.Path, ReasonText(p)});
  for (const auto& p : r.Missing) PrintShelfLine({forget ? "forgotten" : "missing", p.Path});
  if (forget && !r.Missing.empty()) {
    if (auto done = ForgetPlaces(store, r.Missing); !done) {
      std::fprintf(stderr, "vexa-disc shelf: %s\n", done.Error().Message.c_str());
      return 1;
    }
  }
  // The summary goes to stderr, so stdout carries only the TAB-separated records.
  std::fprintf(stderr, "%zu read, %zu unchanged, %zu new discs, %zu damaged, %zu missing\n",
               r.Read, r.Unchanged, r.NewDiscs, r.Damaged.size(), r.Missing.size());
  return 0;
}

int Scan(TShelfStore& store, bool forget) {
  TScanOptions options;
  options.Folders = LoadShelfFolders(store.DataDir());
  // Progress is drawn only on a terminal, so redirected stderr never receives the cursor escape
  // sequences.
  if (isatty(STDERR_FILENO)) options.Progress = ShowProgress;
  auto report = ScanShelf(store, options);
  if (!report) {
    std::fprintf(stderr, "vexa-disc shelf: %s\n", report.Error().Message.c_str());
    return 1;
  }
  return ReportScan(store, report.Value(), forget);
}

// Each path is normalised and examined with stat. A regular file is added at once as an image
// place, and a folder is recorded as a shelf folder. The first bad path ends the command, leaving
// earlier paths added. After every path, a scan without forgetting picks up the discs in the new
// folders.
int Add(TShelfStore& store, const std::vector<std::string>& paths) {
  for (const auto& given : paths) {
    const std::string path = NormalPath(given);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))) {
      std::fprintf(stderr, "vexa-disc shelf: %s: no such folder or image\n", given.c_str());
      return 1;
    }
    if (S_ISREG(st.st_mode)) {
      auto place = AddDiscPlace(store, path, TPlaceKind::Image);
      if (!place) {
        std::fprintf(stderr, "vexa-disc shelf: %s\n", place.Error().Message.c_str());
        return 1;
      }
      // An image that was added but judged damaged prints a damaged record and stops before the
      // remaining paths and the scan.
      if (place.Value().Reason != kReasonNone) {
        PrintShelfLine({"damaged", path, ReasonText(place.Value())});
        return 1;
      }
      continue;
    }
    if (auto added = AddShelfFolder(store.DataDir(), path); !added) {
      std::fprintf(stderr, "vexa-disc shelf: %s\n", added.Error().Message.c_str());
      return 1;
    }
  }
  return Scan(store, false);
}

// Prints one line per place of each disc, with the hash cut to 12 characters. A disc with no place
// gets one "-", "absent" line. Then come places tied to no disc (DiscId 0), and last the shelf
// folders.
int List(TShelfStore& store) {
  auto discs = store.Discs();
  auto places = store.Places();
  if (!discs || !places) {
    std::fprintf(stderr, "vexa-disc shelf: %s\n",
                 (discs ? places.Error() : discs.Error()).Message.c_str());
    return 1;
  }
  for (const auto& d : discs.Value()) {
    bool any = false;
    for (const auto& p : places.Value()) {
      if (p.DiscId != d.Id) continue;
      any = true;
      PrintShelfLine({d.Hash.substr(0, 12), d.Label, d.Title, std::to_string(d.ProgramCount),
                 KindName(p.Kind), PlaceIsPresent(p) ? "present" : "absent", p.Path});
    }
    if (!any) {
      PrintShelfLine({d.Hash.substr(0, 12), d.Label, d.Title, std::to_string(d.ProgramCount), "-",
                 "absent", ""});
    }
  }
  for (const auto& p : places.Value()) {
    // Places without a vexa.dat are left out of the damaged lines.
    if (p.DiscId != 0 || p.Reason == kReasonNoCatalogue) continue;
    PrintShelfLine({"-", "", "", "0", KindName(p.Kind), "damaged: " + ReasonText(p), p.Path});
  }
  for (const auto& f : LoadShelfFolders(store.DataDir())) PrintShelfLine({"folder", f});
  return 0;
}

// First tries what as a shelf folder; a true value means a folder was removed. Then it forgets
// places at that path, or found under that folder. Only when neither matched is what read as a
// disc hash prefix.
int Remove(TShelfStore& store, const std::string& what) {
  const std::string path = NormalPath(what);
  auto folder = RemoveShelfFolder(store.DataDir(), path);
  if (!folder) {
    std::fprintf(stderr, "vexa-disc shelf: %s\n", folder.Error().Message.c_str());
    return 1;
  }
  auto places = store.Places();
  auto discs = store.Discs();
  if (!places || !discs) return 1;
  std::vector<TShelfPlace> forget;
  for (const auto& p : places.Value()) {
    if (p.Path == path || (folder.Value() && p.FoundUnder == path)) forget.push_back(p);
  }
  if (!forget.empty()) {
    if (auto done = ForgetPlaces(store, forget); !done) return 1;
    for (const auto& p : forget) PrintShelfLine({"forgotten", p.Path});
  }
  if (folder.Value() || !forget.empty()) return 0;
  // A disc by the start of its hash (as list shows it), when that names one disc only.
  const TShelfDisc* match = nullptr;
  for (const auto& d : discs.Value()) {
    // The prefix needs at least 6 characters, so any 6 to 12 characters copied from list work when
    // they are unique. It is compared as typed, not normalised.
    if (what.size() < 6 || !d.Hash.starts_with(what)) continue;
    if (match) {
      std::fprintf(stderr, "vexa-disc shelf: %s names more than one disc\n", what.c_str());
      return 1;
    }
    match = &d;
  }
  if (!match) {
    std::fprintf(stderr, "vexa-disc shelf: %s: no such folder, place or disc on the shelf\n",
                 what.c_str());
    return 1;
  }
  if (auto done = store.RemoveDisc(match->Id); !done) {
    std::fprintf(stderr, "vexa-disc shelf: %s\n", done.Error().Message.c_str());
    return 1;
  }
  PrintShelfLine({"removed", match->Hash.substr(0, 12), match->Title});
  return 0;
}

}  // namespace

int CmdShelf(const TArgs& rawArgs) {
  const TToolArgs args = SplitToolArgs(rawArgs);
  if (args.Positional.empty()) return ShelfUsage();
  const std::string& action = args.Positional[0];
  const std::vector<std::string> rest(args.Positional.begin() + 1, args.Positional.end());
  // Only scan accepts --forget, so for scan any flag at all means --forget.
  const bool forget = action == "scan";
  if (!OnlyKnownOptions(args, forget ? std::vector<std::string_view>{"--forget"}
                                     : std::vector<std::string_view>{},
                        {})) {
    return ShelfUsage();
  }
  if (action == "search") return CmdShelfSearch(rawArgs);
  // Argument counts per action: add takes one or more paths, remove exactly one, and scan and list
  // none.
  const bool ok = (action == "add" && !rest.empty()) || (action == "scan" && rest.empty()) ||
                  (action == "list" && rest.empty()) || (action == "remove" && rest.size() == 1);
  if (!ok) return ShelfUsage();
  auto store = OpenShelf();
  if (!store) return 1;
  TShelfStore& shelf = *store.Value();
  int status;
  if (action == "add") {
    status = Add(shelf, rest);
  } else if (action == "scan") {
    status = Scan(shelf, !args.Flags.empty());
  } else if (action == "list") {
    status = List(shelf);
  } else {
    status = Remove(shelf, rest[0]);
  }
  // After a change the search file is made at once, so that the next search need not; one that
  // cannot be made is made by the search, or the search reads the database.
  if (action != "list") UpdateSearchFile(shelf);
  // A failed flush of stdout turns any status into 1.
  return std::fflush(stdout) == 0 ? status : 1;
}
