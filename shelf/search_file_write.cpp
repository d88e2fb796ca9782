// Writing the shelf's search file: the rows are read from the database in order and written a
// group at a time, through three buffers used over and over.
#include "base/code_page.h"
#include "base/file_descriptor.h"
#include "base/system_reason.h"
#include "shelf/search_file_format.h"
#include "shelf/shelf_search.h"
#include "shelf/shelf_search_file.h"
#include "shelf/sql_statement.h"
#include "shelf/text_fold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace search_file {

namespace {

class TWriter {
 public:
  explicit TWriter(int fd) : FFd(fd) {}

  // Appends one record's texts; a full group goes to the file.
  void Add(const TShelfHit& hit, std::string_view folded) {
    if (FCount > 0 && FCount % kGroup == 0) WriteGroup();
    ++FCount;
    FPart[kFolded] += folded;
    FPart[kFolded] += '\0';
    FPart[kLower] += FoldLower(hit.Program + '\n' + hit.Description);
    FPart[kLower] += '\0';
    std::string& fields = FPart[kFields];
    fields += static_cast<char>(HitKindOf(hit));
    for (const std::string* field : {&hit.Program, &hit.Disc, &hit.Category}) {
      // As the tools print a text: one that is not UTF-8 is read as code page 1250.
      const std::string utf8 = IsValidUtf8(*field) ? *field : Cp1250ToUtf8(*field);
      fields.append(utf8, 0, std::min(utf8.find('\0'), utf8.size()));
      fields += '\0';
    }
  }

  // The last group, the table and the header; the first error of any write.
  TStatus Finish(const TGeneration& generation) {
    if (FCount > 0) WriteGroup();
    THeader header{};
    std::memcpy(header.Magic, kMagic, sizeof kMagic);
    header.ShelfId = generation.ShelfId;
    header.Generation = generation.Generation;
    header.Count = FCount;
    header.GroupCount = FTable.size();
    header.TableAt = FAt;
    FTable.push_back(TGroup{{FAt, FAt, FAt}});
    Write(FTable.data(), FTable.size() * sizeof(TGroup));
    if (FError == 0 && pwrite(FFd, &header, sizeof header, 0) != sizeof header) FError = errno;
    return FError == 0 ? Success() : TStatus(TError{FError, SystemReason(FError)});
  }

 private:
  void WriteGroup() {
    TGroup group;
    for (int p = 0; p < kParts; ++p) {
      group.At[p] = FAt;
      Write(FPart[p].data(), FPart[p].size());
      FPart[p].clear();  // keeps its memory for the next group
    }
    FTable.push_back(group);
  }

  void Write(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && FError == 0) {
      const ssize_t n = write(FFd, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        FError = n < 0 ? errno : ENOSPC;
        break;
      }
      bytes += n;
      size -= static_cast<std::size_t>(n);
      FAt += static_cast<std::uint64_t>(n);
    }
  }

  int FFd;
  std::uint64_t FAt = sizeof(THeader);  // the header is written last, in its place
  std::uint64_t FCount = 0;
  std::string FPart[kParts];
  std::vector<TGroup> FTable;
  int FError = 0;
};

}  // namespace

TResult<TGeneration> CurrentGeneration(const TShelfStore& store) {
  TSqlStatement s(store.Db(), "SELECT shelf_id, generation FROM search_state");
  if (s.Step() != SQLITE_ROW) return s.Error();
  return TGeneration{s.Int(0), s.Int(1)};
}

TStatus WriteSearchFile(const TShelfStore& store, const TGeneration& generation) {
  const std::string path = store.DataDir() + kFileName;
  // A name of this process's own: two programs bringing the file up to date at once do not
  // write into one file, and whichever renames last leaves a whole file.
  const std::string temporary = path + ".tmp." + std::to_string(getpid());
  TFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return TError{errno, temporary + ": " + SystemReason(errno)};
  TWriter writer(fd.Get());
  TStatus done = lseek(fd.Get(), sizeof(THeader), SEEK_SET) < 0
                     ? TStatus(TError{errno, SystemReason(errno)})
                     : ForEachSearchable(store, [&](const TShelfHit& hit, std::string_view folded) {
                         writer.Add(hit, folded);
                       });
  if (done) done = writer.Finish(generation);
  if (done && !fd.Close()) done = TError{errno, SystemReason(errno)};
  if (done && std::rename(temporary.c_str(), path.c_str()) != 0) {
    done = TError{errno, SystemReason(errno)};
  }
  if (!done) {
    unlink(temporary.c_str());
    return TError{done.Error().Code, path + ": " + done.Error().Message};
  }
  return Success();
}

}  // namespace search_file
