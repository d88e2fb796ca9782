// vexa-disc build [--archive-key=N] SRCDIR DISCDIR: makes DISCDIR/vexa.dat from the TSV files of
// SRCDIR (categories1, programs1, categories2, programs2, disc) and DISCDIR/snd.dll from
// archive.tsv when SRCDIR has one. Everything is read and checked before anything is written,
// so a refused source leaves DISCDIR as it was.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "browser/search/arch.h"
#include "browser/search/arch_writer.h"
#include "tools/vexa-disc/catalogue_writer.h"
#include "tools/vexa-disc/commands.h"
#include "tools/vexa-disc/tool_args.h"
#include "tools/vexa-disc/tsv_table.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// Reads one source; a missing optional file gives no rows.
TResult<TTsvTable> ReadSource(const fs::path& srcDir, const char* name,
                              const std::vector<std::string_view>& columns, bool optional) {
  const fs::path path = srcDir / name;
  std::error_code ec;
  if (optional && !fs::exists(path, ec)) return TTsvTable{path.string(), {}, {}};
  return ReadTsvTable(path.string(), columns);
}

// The snd.dll bytes of archive.tsv; a refused entry is reported at its source line.
TResult<std::string> BuildArchive(const TTsvTable& table, unsigned char key) {
  std::vector<TArchiveRec> entries;
  entries.reserve(table.Rows.size());
  for (const auto& row : table.Rows) entries.push_back({row[0], row[1], row[2], row[3]});
  auto index = WriteArchiveIndex(entries, key);
  if (!index) {
    const int entry = index.Error().Code;
    const int line = entry >= 1 && entry <= static_cast<int>(table.Lines.size())
                         ? table.Lines[static_cast<size_t>(entry - 1)]
                         : 0;
    return TsvError(table.Path, line, index.Error().Message);
  }
  return index;
}

// Writes bytes to path through a temporary file renamed into place.
TStatus WriteFileReplacing(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return TError{EIO, temporary.string() + ": cannot write"};
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return TError{EIO, path.string() + ": " + ec.message()};
  }
  return Success();
}

}  // namespace

int CmdBuild(const TArgs& rawArgs) {
  const TToolArgs args = SplitToolArgs(rawArgs);
  if (!OnlyKnownOptions(args, {}, {"--archive-key"}) || args.Positional.size() != 2) {
    std::fputs("usage: vexa-disc build [--archive-key=N] SRCDIR DISCDIR\n", stderr);
    return 2;
  }
  const auto key = ArchiveKeyOption(args);
  if (!key) return 2;
  const fs::path srcDir = args.Positional[0];
  const fs::path discDir = args.Positional[1];

  struct TSource {
    const char* Name;
    const std::vector<std::string_view>* Columns;
    bool Optional;
  };
  // In the order of the catalogue's sections; archive.tsv last.
  const TSource sources[] = {
      {"categories1.tsv", &kCategoryColumns, false}, {"programs1.tsv", &kProgramColumns, false},
      {"categories2.tsv", &kCategoryColumns, true},  {"programs2.tsv", &kProgramColumns, true},
      {"disc.tsv", &kDiscColumns, false},            {"archive.tsv", &kArchiveColumns, true}};
  std::array<TTsvTable, 6> tables;
  for (size_t i = 0; i < tables.size(); ++i) {
    auto table = ReadSource(srcDir, sources[i].Name, *sources[i].Columns, sources[i].Optional);
    if (!table) return Fail(table.Error().Message);
    tables[i] = std::move(table.Value());
  }
  const TTsvTable& disc = tables[4];
  if (disc.Rows.size() != 1) {
    const int line = disc.Lines.size() > 1 ? disc.Lines[1] : 1;
    return Fail(TsvError(disc.Path, line, "the disc information must be exactly one row").Message);
  }

  std::array<TSectionRows, 5> sections;
  for (size_t n = 0; n < sections.size(); ++n) sections[n] = tables[n].Rows;
  const std::string catalogue = WriteCatalogueImage(sections);

  std::error_code ec;
  const bool haveArchive = fs::exists(srcDir / "archive.tsv", ec);
  std::string archive;
  if (haveArchive) {
    auto index = BuildArchive(tables[5], *key);
    if (!index) return Fail(index.Error().Message);
    archive = std::move(index.Value());
  }

  fs::create_directories(discDir, ec);
  if (ec) return Fail(discDir.string() + ": " + ec.message());
  if (auto written = WriteFileReplacing(discDir / "vexa.dat", catalogue); !written) {
    return Fail(written.Error().Message);
  }
  if (haveArchive) {
    if (auto written = WriteFileReplacing(discDir / kArchiveFileName, archive); !written) {
      return Fail(written.Error().Message);
    }
  }
  return 0;
}
