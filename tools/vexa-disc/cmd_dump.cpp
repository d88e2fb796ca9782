// vexa-disc dump [--archive-key=N] DISCDIR: prints what the browser's loaders read from
// DISCDIR/vexa.dat and DISCDIR/snd.dll, without consulting any settings file.
#include <cstdio>
#include <string>

#include "browser/catalogue/str_base.h"
#include "browser/search/arch.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/text_out.h"
#include "tools/vexa-disc/tool_args.h"

namespace {

// Prints a heading with the count, then the first count records. The count comes from the
// catalogue rather than records.size(), so records must hold at least that many.
void PrintCategories(int layout, const std::vector<TPanelElement>& records, int count) {
  std::printf("layout %d categories %d\n", layout, count);
  for (int i = 0; i < count; ++i) {
    const auto& r = records[static_cast<size_t>(i)];
    const std::string number = std::to_string(r.Number);
    // Number is turned into decimal text so that every field reaches PrintFields as a string, in
    // kCategoryColumns order.
    PrintFields({number, r.ParentKey, r.Key, r.Caption, r.Description});
  }
}

void PrintPrograms(int layout, const std::vector<TListaElement>& records, int count) {
  std::printf("layout %d programs %d\n", layout, count);
  for (int i = 0; i < count; ++i) {
    const auto& r = records[static_cast<size_t>(i)];
    const std::string number = std::to_string(r.Number);
    const std::string tag = std::to_string(r.Tag);
    // Fields follow kProgramColumns order, with Number and Tag printed as decimal.
    PrintFields({number, r.Name, r.Description, r.CategoryKey, r.System, r.Version,
                 r.Requirements, r.DiskSize, r.MagazineRef, r.TargetDir, r.CopyPath, r.ExecPath,
                 r.InstallPath, r.InfoPath, r.ScreenshotPath, r.ArchiveName, tag});
  }
}

}  // namespace

int CmdDump(const TArgs& rawArgs) {
  const TToolArgs args = SplitToolArgs(rawArgs);
  if (!OnlyKnownOptions(args, {}, {"--archive-key"}) || args.Positional.size() != 1) {
    std::fputs("usage: vexa-disc dump [--archive-key=N] DISCDIR\n", stderr);
    return 2;
  }
  const auto key = ArchiveKeyOption(args);
  if (!key) return 2;
  const std::string& discDir = args.Positional[0];

  TCatalogue catalogue;
  // A catalogue that fails to load ends the command before anything goes to stdout, so no partial
  // dump is printed.
  if (const auto loaded = catalogue.LoadCatalogue(discDir, 1); !loaded) {
    std::fprintf(stderr, "%s\n", loaded.Error().Message.c_str());
    return 1;
  }
  TArchive archive;
  // A load error exits with status 1. A successful load whose value is false means there is no
  // archive, which is reported after the catalogue at the end.
  const auto archiveLoaded = archive.LoadArchive(discDir, *key);
  if (!archiveLoaded) {
    std::fprintf(stderr, "%s\n", archiveLoaded.Error().Message.c_str());
    return 1;
  }

  PrintCategories(1, catalogue.Layout1Categories, catalogue.Layout1CategoryCount);
  PrintPrograms(1, catalogue.Layout1Programs, catalogue.Layout1ProgramCount);
  PrintCategories(2, catalogue.Layout2Categories, catalogue.Layout2CategoryCount);
  PrintPrograms(2, catalogue.Layout2Programs, catalogue.Layout2ProgramCount);
  const auto& d = catalogue.DiscInfo;
  PrintFields({"disc", d.LeadText, d.TitleFirst, d.TitleSecond, d.TrailText});

  if (!archiveLoaded.Value()) {
    std::puts("archive missing");
    return 0;
  }
  // The entry count is the last index plus one, so a last index of 9 prints "archive 10".
  std::printf("archive %lld\n", static_cast<long long>(archive.ArchiveLastIndex() + 1));
  for (const auto& e : archive.ArchiveEntries()) {
    PrintFields({e.DiscName, e.Directory, e.ProgramName, e.Description});
  }
  // Exits 1 when flushing stdout fails, so a write error is not reported as success.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
