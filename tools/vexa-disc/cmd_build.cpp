// vexa-disc build [--archive-key=N] SRCDIR DISCDIR: makes DISCDIR/vexa.dat from the TSV files of
// SRCDIR (categories1, programs1, categories2, programs2, disc) and DISCDIR/snd.dll from
// archive.tsv when SRCDIR has one. Everything is read and checked before anything is written,
// so a refused source leaves DISCDIR as it was; both files are written in full under temporary
// names before either replaces its old self, so a failed write leaves them in step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "base/file_descriptor.h"
#include "base/system_reason.h"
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

TError FileError(const fs::path& path, int code) {
  return TError{code, path.string() + ": " + SystemReason(code)};
}

// A file written in full under a temporary name beside its target, waiting to be renamed over it.
struct TWrittenFile {
  fs::path Target;
  fs::path Temporary;
};

// Writes bytes to a new file beside path (mode 0666 less the umask, as the target would get).
TResult<TWrittenFile> WriteBeside(const fs::path& path, const std::string& bytes) {
  std::random_device random;
  fs::path temporary;
  TFd fd;
  for (int attempt = 0; attempt < 16 && fd.Get() < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temporary = path.string() + suffix;
    fd.Reset(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0 && errno != EEXIST) break;
  }
  if (fd.Get() < 0) return FileError(path, errno);
  int code = 0;
  for (size_t done = 0; done < bytes.size() && code == 0;) {
    const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) code = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (code == 0 && !fd.Close()) code = errno;
  if (code != 0) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return FileError(path, code);
  }
  return TWrittenFile{path, temporary};
}

// Renames every written file over its target, and only when all of them were written and no
// target is a directory (which a file cannot replace), so the catalogue and the archive index are
// replaced together; only a rename the system refuses after these checks could part them, and it
// is reported like any other failure.
TStatus ReplaceAll(const std::vector<std::pair<fs::path, const std::string*>>& files) {
  std::vector<TWrittenFile> written;
  auto discard = [&written] {
    std::error_code ignored;
    for (const TWrittenFile& file : written) fs::remove(file.Temporary, ignored);
  };
  for (const auto& [path, bytes] : files) {
    auto file = WriteBeside(path, *bytes);
    if (!file) {
      discard();
      return file.Error();
    }
    written.push_back(std::move(file).Value());
  }
  for (const TWrittenFile& file : written) {
    struct stat st {};
    if (lstat(file.Target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      discard();
      return FileError(file.Target, EISDIR);
    }
  }
  for (const TWrittenFile& file : written) {
    if (rename(file.Temporary.c_str(), file.Target.c_str()) != 0) {
      const int code = errno;
      discard();
      return FileError(file.Target, code);
    }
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
  if (ec) return Fail(FileError(discDir, ec.value()).Message);
  std::vector<std::pair<fs::path, const std::string*>> files = {{discDir / "vexa.dat", &catalogue}};
  if (haveArchive) files.emplace_back(discDir / kArchiveFileName, &archive);
  if (auto replaced = ReplaceAll(files); !replaced) return Fail(replaced.Error().Message);
  return 0;
}
