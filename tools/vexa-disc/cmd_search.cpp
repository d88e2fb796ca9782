// vexa-disc search [--names] [--descriptions] [--case] [--archive] [--layout=N]
// [--archive-key=N] DISCDIR PATTERN: runs the browser's own search over layout N of the
// catalogue, or over the archive index, and prints the results in the order the search gives
// them. Exit status 0 when something was found, 1 when nothing was, 2 for a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "browser/catalogue/str_base.h"
#include "browser/search/arch.h"
#include "browser/search/arch_search.h"
#include "browser/search/search_current_disc.h"
#include "base/code_page.h"
#include "base/system_reason.h"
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

// The index is read in pieces into one buffer and each piece's whole lines are searched, still
// scrambled, as they come (the buffer stays in the processor's cache, and no page of the file is
// mapped); only the lines found are split and unscrambled.
constexpr std::size_t kReadPiece = std::size_t{1} << 17;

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
  bool found = false;
  TFieldLines out(a.ArchiveKey);
  const auto print = [&](std::string_view line) {
    const TArchiveLineFields f = SplitArchiveLine(line);
    out.Line({f.ProgramName, f.DiscName, f.Directory, f.Description});
    found = true;
  };
  std::string buffer;
  std::size_t held = 0;  // bytes of a line not complete yet, at the buffer's start
  for (bool last = false; !last;) {
    if (buffer.size() < held + kReadPiece) buffer.resize(held + kReadPiece);  // never shrinks
    const TResult<std::size_t> got = file.Value().Read(buffer.data() + held, kReadPiece);
    if (!got) {
      std::fprintf(stderr, "%s\n", got.Error().Message.c_str());
      return 1;
    }
    std::size_t size = held + got.Value();
    last = got.Value() == 0;
    if (const void* stop = std::memchr(buffer.data() + held, 0x1A, got.Value())) {
      size = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.data());
      last = true;
    }
    // The whole lines: up to the last CR that has a byte after it (which may be its LF). The
    // bytes held from before hold no such CR (only, maybe, one at their very end), so only the
    // rest is looked at: a line longer than many pieces costs no more than a short one.
    std::size_t whole = size;
    if (!last) {
      const std::size_t from = held > 0 ? held - 1 : 0;
      const void* cr =
          size > from + 1 ? memrchr(buffer.data() + from, '\r', size - 1 - from) : nullptr;
      whole = cr == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(cr) - buffer.data()) + 1;
      if (whole > 0 && buffer[whole] == '\n') ++whole;
    }
    // The piece was cut at the first 0x1A above.
    ScanArchiveLines({std::string_view(buffer.data(), whole), a.ArchiveKey, a.ByName,
                      a.ByDescription, a.CaseSensitive, BestScanLevel(), true},
                     pattern, print);
    held = size - whole;
    if (whole > 0) std::memmove(buffer.data(), buffer.data() + whole, held);
  }
  if (!out.Flush()) {
    std::fprintf(stderr, "vexa-disc: cannot write the results: %s\n", SystemReason(errno).c_str());
    return 1;
  }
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
