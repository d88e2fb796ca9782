// vexa-disc search [--names] [--descriptions] [--case] [--archive] [--layout=N]
// [--archive-key=N] DISCDIR PATTERN: runs the browser's own search over layout N of the
// catalogue, or over the archive index, and prints the results in the order the search gives
// them. Exit status 0 when something was found, 1 when nothing was, 2 for a usage error.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "browser/catalogue/str_base.h"
#include "browser/search/arch.h"
#include "browser/search/arch_search.h"
#include "browser/search/search_current_disc.h"
#include "base/code_page.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/text_out.h"
#include "tools/vexa-disc/tool_args.h"

namespace {

struct TSearchArgs {
  bool ByName = false;
  bool ByDescription = false;
  bool CaseSensitive = false;
  bool Archive = false;
  int Layout = 1;
  unsigned char ArchiveKey = 0;
  std::string DiscDir;
  std::string Pattern;  // as typed, UTF-8
};

std::optional<TSearchArgs> ParseSearchArgs(const TArgs& rawArgs) {
  const TToolArgs args = SplitToolArgs(rawArgs);
  if (!OnlyKnownOptions(args, {"--names", "--descriptions", "--case", "--archive"},
                        {"--layout", "--archive-key"}) ||
      args.Positional.size() != 2) {
    return std::nullopt;
  }
  TSearchArgs result;
  for (const auto& f : args.Flags) {
    if (f == "--names") result.ByName = true;
    if (f == "--descriptions") result.ByDescription = true;
    if (f == "--case") result.CaseSensitive = true;
    if (f == "--archive") result.Archive = true;
  }
  if (!result.ByName && !result.ByDescription) result.ByName = result.ByDescription = true;
  if (const auto layout = OptionValue(args, "--layout")) {
    const auto n = ParseBoundedInt(*layout, 1, 2);
    if (!n) {
      std::fprintf(stderr, "vexa-disc: --layout needs 1 or 2, not '%s'\n", layout->c_str());
      return std::nullopt;
    }
    result.Layout = *n;
  }
  const auto key = ArchiveKeyOption(args);
  if (!key) return std::nullopt;
  result.ArchiveKey = *key;
  result.DiscDir = args.Positional[0];
  result.Pattern = args.Positional[1];
  return result;
}

int SearchCatalogue(const TSearchArgs& a, const std::string& pattern) {
  TCatalogue catalogue;
  if (const auto loaded = catalogue.LoadCatalogue(a.DiscDir, a.Layout); !loaded) {
    std::fprintf(stderr, "%s\n", loaded.Error().Message.c_str());
    return 1;
  }
  std::vector<std::string> lines;
  const bool found =
      SearchCurrentDisc(catalogue, a.ByName, a.ByDescription, a.CaseSensitive, lines, pattern);
  for (size_t k = 0; k < lines.size(); ++k) PrintFields({lines[k], catalogue.FoundCategoryKeys[k]});
  return found ? 0 : 1;
}

// The index is searched where it lies, mapped and scrambled, in one pass; only the lines found
// are split and unscrambled.
int SearchArchiveIndex(const TSearchArgs& a, const std::string& pattern) {
  TResult<TArchiveIndexFile> file = OpenArchiveFile(a.DiscDir);
  if (!file) {
    std::fprintf(stderr, "%s\n", file.Error().Message.c_str());
    return 1;
  }
  if (!file.Value().IsOpen()) {
    std::fprintf(stderr, "%s/%s: missing\n", a.DiscDir.c_str(), std::string(kArchiveFileName).c_str());
    return 1;
  }
  const TResult<TFileImage> bytes = file.Value().Map(TFileImage::TPaging::AtOnce);
  if (!bytes) {
    std::fprintf(stderr, "%s\n", bytes.Error().Message.c_str());
    return 1;
  }
  bool found = false;
  const TArchiveScan scan{bytes.Value().Bytes(), a.ArchiveKey, a.ByName, a.ByDescription,
                          a.CaseSensitive};
  ScanArchiveLines(scan, pattern, [&](std::string_view line) {
    const TArchiveRec e = ArchiveLineEntry(line, a.ArchiveKey);
    PrintFields({e.ProgramName, e.DiscName, e.Directory, e.Description});
    found = true;
  });
  return found ? 0 : 1;
}

}  // namespace

int CmdSearch(const TArgs& rawArgs) {
  const auto a = ParseSearchArgs(rawArgs);
  if (!a) {
    std::fputs(
        "usage: vexa-disc search [--names] [--descriptions] [--case] [--archive] [--layout=N] "
        "[--archive-key=N] DISCDIR PATTERN\n",
        stderr);
    return 2;
  }
  // A character code page 1250 cannot hold cannot match anything.
  const auto pattern = Utf8ToCp1250(a->Pattern);
  const std::string cp1250 = pattern.value_or(std::string());
  const int status = a->Archive ? SearchArchiveIndex(*a, cp1250) : SearchCatalogue(*a, cp1250);
  std::fflush(stdout);
  return status;
}
