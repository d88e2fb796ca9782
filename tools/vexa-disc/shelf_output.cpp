/*
 * Holds the shared output and start-up of the shelf commands and decides which shelf command stays
 * in vexa-disc. CmdShelfSearch opens the store, streams each hit as an escaped UTF-8 line through
 * TFieldLines, and checks the write before the search's own error.
 */
#include "tools/vexa-disc/shelf_output.h"

#include "shelf/shelf_search_file.h"
#include "tools/vexa-disc/text_out.h"
#include "tools/vexa-disc/tool_args.h"

#include <cstdio>
#include <string_view>

namespace {

std::string_view KindName(TShelfHitKind kind) {
  switch (kind) {
    case TShelfHitKind::Shelf:
      return "shelf";
    case TShelfHitKind::Archive:
      return "archive";
    case TShelfHitKind::ArchiveOnly:
      return "archive-only";
  }
  return "?";
}

}  // namespace

void PrintShelfLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += OutputText(fields[i]);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

TResult<std::unique_ptr<TShelfStore>> OpenShelf() {
  std::string movedTo;
  auto store = TShelfStore::Open(ShelfDataDir(), &movedTo);
  // Open fills movedTo when it moved a damaged database aside. This is reported whether or not the
  // open then succeeds.
  if (!movedTo.empty()) {
    std::fprintf(stderr,
                 "vexa-disc shelf: the shelf database was damaged; it was moved to %s and "
                 "rebuilt from the catalogue copies\n",
                 movedTo.c_str());
  }
  if (!store) std::fprintf(stderr, "vexa-disc shelf: %s\n", store.Error().Message.c_str());
  return store;
}

int ShelfUsage() {
  std::fputs(
      "usage: vexa-disc shelf add PATH... | scan [--forget] | list | search TEXT | "
      "remove PATH|DISC\n",
      stderr);
  return 2;
}

bool ShelfRunsInHelper(const TArgs& args) {
  const TToolArgs split = SplitToolArgs(args);
  // Only "shelf search ..." stays here; a bare "shelf" goes to the helper as well.
  return split.Positional.empty() || split.Positional[0] != "search";
}

int CmdShelfSearch(const TArgs& rawArgs) {
  const TToolArgs args = SplitToolArgs(rawArgs);
  // Exactly "search TEXT": Positional[0] is "search" and Positional[1] is the text to look for.
  if (!OnlyKnownOptions(args, {}, {}) || args.Positional.size() != 2) return ShelfUsage();
  auto store = OpenShelf();
  if (!store) return 1;
  bool found = false;
  TFieldLines out{TFieldLines::TUtf8{}};
  auto done = SearchShelfLines(*store.Value(), args.Positional[1], [&](const TShelfLine& h) {
    found = true;
    out.Line({h.Program, h.Disc, h.Category, KindName(h.Kind)});
  });
  // A failed write is reported ahead of a failed search. Either one returns 1, as does a search
  // with no hit.
  if (!out.Flush() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vexa-disc shelf: the hits could not be written\n");
    return 1;
  }
  if (!done) {
    std::fprintf(stderr, "vexa-disc shelf: %s\n", done.Error().Message.c_str());
    return 1;
  }
  return found ? 0 : 1;
}
