#include "shelf/shelf_search_file.h"

#include "base/file_descriptor.h"
#include "base/substring_finder.h"
#include "base/system_reason.h"
#include "base/whole_file.h"
#include "shelf/search_file_format.h"
#include "shelf/shelf_search.h"
#include "shelf/text_fold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace search_file;

namespace {

// The bits set in a 16-bit mask, without a library call where the processor's own instruction is
// not assumed.
inline std::size_t BitCount(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return (mask + (mask >> 8)) & 0x1Fu;
}

// The position after the n-th NUL of bytes from from on (n >= 1), npos when there are fewer.
// Records are short, so the NULs are counted sixteen bytes at a time rather than found one call
// at a time.
std::size_t AfterNuls(std::string_view bytes, std::size_t from, std::size_t n) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (bytes.size() - from >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)));
    const std::size_t count = BitCount(mask);
    if (count >= n) {
      while (--n > 0) mask &= mask - 1;
      return from + static_cast<std::size_t>(__builtin_ctz(mask)) + 1;
    }
    n -= count;
    from += 16;
  }
#endif
  for (; from < bytes.size(); ++from) {
    if (bytes[from] == '\0' && --n == 0) return from + 1;
  }
  return std::string_view::npos;
}

// The NULs of bytes [from, to).
std::size_t CountNuls(std::string_view bytes, std::size_t from, std::size_t to) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; to - from >= 16; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
    count += BitCount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero))));
  }
#endif
  for (; from < to; ++from) count += bytes[from] == '\0';
  return count;
}

// The file opened and checked. Its parts are read a group at a time into a buffer for each,
// used over and over, as grep reads its files: scanning tens of megabytes mapped from the page
// cache, page by page, costs several times the copy into a buffer that stays in the processor's
// cache.
class TSearchFile {
 public:
  // The file of dataDir when it is whole and made for generation; nullptr otherwise.
  static std::unique_ptr<TSearchFile> Open(const std::string& dataDir,
                                           const TGeneration& generation) {
    std::unique_ptr<TSearchFile> file(new TSearchFile);
    file->FFd.Reset(open((dataDir + kFileName).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (file->FFd.Get() < 0 || fstat(file->FFd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      return nullptr;
    }
    return file->Check(static_cast<std::uint64_t>(st.st_size), generation) ? std::move(file)
                                                                           : nullptr;
  }

  std::size_t Count() const { return FCount; }
  std::size_t GroupCount() const { return FGroups.size() - 1; }

  // Group g's bytes of a part; empty when they cannot be read (Failed).
  std::string_view GroupBytes(int part, std::size_t g) {
    const std::uint64_t from = FGroups[g].At[part];
    const std::uint64_t to = part + 1 < kParts ? FGroups[g].At[part + 1] : FGroups[g + 1].At[0];
    TPiece& p = FPiece[part];
    if (p.Group != g) {
      p.Group = g;
      p.Buffer.resize(std::max<std::size_t>(p.Buffer.size(), static_cast<std::size_t>(to - from)));
      if (!ReadAt(p.Buffer.data(), static_cast<std::size_t>(to - from), from)) {
        p.Group = SIZE_MAX;
        FFailed = true;
        return {};
      }
    }
    return std::string_view(p.Buffer.data(), static_cast<std::size_t>(to - from));
  }

  // Record i's bytes in a part, its last NUL left out; nullopt when the group does not hold it
  // (a damaged file). Records are best asked for in order: a group is read once and walked on
  // from the last record asked for.
  std::optional<std::string_view> Record(int part, std::size_t i) {
    const std::size_t g = i / kGroup;
    TCursor& c = FCursor[part];
    const std::string_view bytes = GroupBytes(part, g);
    if (c.Group != g || c.Record > i) c = TCursor{g, g * kGroup, 0};
    if (c.Record < i) {
      c.At = AfterNuls(bytes, c.At, (i - c.Record) * kRecordNuls[part]);
      if (c.At == std::string_view::npos) return std::nullopt;
      c.Record = i;
    }
    const std::size_t end = AfterNuls(bytes, c.At, kRecordNuls[part]);
    if (end == std::string_view::npos) return std::nullopt;
    return bytes.substr(c.At, end - 1 - c.At);
  }

  bool Failed() const { return FFailed; }

 private:
  TSearchFile() = default;

  bool Check(std::uint64_t fileSize, const TGeneration& generation) {
    THeader header;
    if (fileSize < sizeof header || !ReadAt(&header, sizeof header, 0) ||
        std::memcmp(header.Magic, kMagic, sizeof kMagic) != 0 ||
        header.ShelfId != generation.ShelfId || header.Generation != generation.Generation ||
        header.GroupCount != (header.Count + kGroup - 1) / kGroup ||
        header.TableAt < sizeof header || header.TableAt > fileSize ||
        header.GroupCount + 1 != (fileSize - header.TableAt) / sizeof(TGroup) ||
        (fileSize - header.TableAt) % sizeof(TGroup) != 0) {
      return false;
    }
    FCount = static_cast<std::size_t>(header.Count);
    FGroups.resize(static_cast<std::size_t>(header.GroupCount) + 1);
    if (!ReadAt(FGroups.data(), FGroups.size() * sizeof(TGroup), header.TableAt)) return false;
    // Every part begins where the one before it does or later, from the header's end to the
    // table's start.
    std::uint64_t at = sizeof header;
    for (const TGroup& group : FGroups) {
      for (const std::uint64_t begins : group.At) {
        if (begins < at || begins > header.TableAt) return false;
        at = begins;
      }
    }
    const TGroup& end = FGroups.back();
    return end.At[kFolded] == header.TableAt && end.At[kFields] == header.TableAt;
  }

  bool ReadAt(void* to, std::size_t size, std::uint64_t offset) const {
    return ReadExactlyAt(FFd.Get(), to, size, static_cast<std::int64_t>(offset));
  }

  // The group a part's buffer holds.
  struct TPiece {
    std::vector<char> Buffer;
    std::size_t Group = SIZE_MAX;
  };
  // Where the walk through a group's part stands: at record Record, byte At of the group.
  struct TCursor {
    std::size_t Group = SIZE_MAX, Record = 0, At = 0;
  };

  TFd FFd;
  std::size_t FCount = 0;
  std::vector<TGroup> FGroups;
  TPiece FPiece[kParts];
  TCursor FCursor[kParts];
  bool FFailed = false;
};

// A read transaction, so that the generation and the rows read after it belong together.
class TReadTransaction {
 public:
  explicit TReadTransaction(sqlite3* db) : FDb(db) {
    FBegun = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~TReadTransaction() {
    if (FBegun) sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
  }
  TReadTransaction(const TReadTransaction&) = delete;
  TReadTransaction& operator=(const TReadTransaction&) = delete;

 private:
  sqlite3* FDb;
  bool FBegun;
};

constexpr int kDamaged = -1;

// The records whose folded text holds stripped, in order; kDamaged when the file's groups do not
// hold their records.
TResult<std::vector<std::size_t>> FoldedHits(TSearchFile& file, const std::string& stripped) {
  const TSubstringFinder finder(stripped);
  std::vector<std::size_t> hits;
  for (std::size_t g = 0; g < file.GroupCount(); ++g) {
    const std::string_view bytes = file.GroupBytes(kFolded, g);
    const std::size_t records = std::min(kGroup, file.Count() - g * kGroup);
    // The record that begins at recordAt is the group's record-th; a hit's record is found by
    // counting the NULs from there.
    std::size_t record = 0, recordAt = 0;
    for (std::size_t at = 0; (at = finder.Find(bytes, at)) != std::string_view::npos;) {
      record += CountNuls(bytes, recordAt, at);
      const std::size_t end = bytes.find('\0', at);
      if (end == std::string_view::npos || record >= records) return TError{kDamaged, {}};
      hits.push_back(g * kGroup + record);
      at = recordAt = end + 1;
      ++record;
    }
  }
  return hits;
}

// The hits of text through file; kDamaged when the file turns out damaged, with emitted telling
// whether any hit went to sink before.
TStatus SearchFile(TSearchFile& file, std::string_view text,
                   const std::function<void(const TShelfLine&)>& sink, bool& emitted) {
  const std::string stripped = FoldStripped(text);
  // No text holds a NUL; one in the query would match across records' ends.
  if (stripped.empty() || stripped.find('\0') != std::string::npos) return Success();
  auto hits = FoldedHits(file, stripped);
  if (!hits) return hits.Error();
  if (HasPolishLetters(text)) {
    const std::string lower = FoldLower(text);
    std::vector<std::size_t> kept;
    for (const std::size_t i : hits.Value()) {
      const auto record = file.Record(kLower, i);
      if (!record) return TError{kDamaged, {}};
      if (record->find(lower) != std::string_view::npos) kept.push_back(i);
    }
    hits.Value() = std::move(kept);
  }
  for (const std::size_t i : hits.Value()) {
    auto fields = file.Record(kFields, i);
    if (!fields || fields->empty()) return TError{kDamaged, {}};
    emitted = true;
    TShelfLine line;
    line.Kind = static_cast<TShelfHitKind>(fields->front());
    fields->remove_prefix(1);
    for (std::string_view* field : {&line.Program, &line.Disc, &line.Category}) {
      const std::size_t cut = std::min(fields->find('\0'), fields->size());
      *field = fields->substr(0, cut);
      fields->remove_prefix(std::min(cut + 1, fields->size()));
    }
    sink(line);
  }
  return Success();
}

}  // namespace

TShelfHitKind HitKindOf(const TShelfHit& hit) {
  if (!hit.FromArchive) return TShelfHitKind::Shelf;
  return hit.ArchiveOnly() ? TShelfHitKind::ArchiveOnly : TShelfHitKind::Archive;
}

TStatus UpdateSearchFile(const TShelfStore& store) {
  TReadTransaction reading(store.Db());
  auto generation = CurrentGeneration(store);
  if (!generation) return generation.Error();
  if (TSearchFile::Open(store.DataDir(), generation.Value())) return Success();
  return WriteSearchFile(store, generation.Value());
}

TStatus SearchShelfLines(const TShelfStore& store, std::string_view text,
                         const std::function<void(const TShelfLine&)>& sink) {
  auto generation = CurrentGeneration(store);
  if (!generation) return generation.Error();
  auto file = TSearchFile::Open(store.DataDir(), generation.Value());
  if (!file && UpdateSearchFile(store)) {
    // Made for the generation it read, which may already have moved on: then checked again.
    generation = CurrentGeneration(store);
    if (!generation) return generation.Error();
    file = TSearchFile::Open(store.DataDir(), generation.Value());
  }
  if (file) {
    bool emitted = false;
    auto done = SearchFile(*file, text, sink, emitted);
    if (file->Failed()) {
      return TError{EIO, store.DataDir() + kFileName + ": " + SystemReason(EIO)};
    }
    if (done || done.Error().Code != kDamaged) return done;
    // Damaged: made anew by the next search; this one reads the database unless it has
    // already given hits from the file.
    unlink((store.DataDir() + kFileName).c_str());
    if (emitted) {
      return TError{EIO, store.DataDir() + kFileName +
                             ": damaged; it was removed and is made anew by the next search"};
    }
  }
  // No file to be had (a shelf folder that cannot be written, a full disk): the database.
  return SearchShelf(store, text, [&](const TShelfHit& hit) {
    sink(TShelfLine{hit.Program, hit.Disc, hit.Category, HitKindOf(hit)});
  });
}
