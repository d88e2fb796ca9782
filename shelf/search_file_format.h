// The layout of the shelf's search file (shelf_search_file.h), shared by its writer and its
// reader. The file: a header, then the groups one after another, then the table of groups. A
// group is kGroup records in a row, laid out as three parts: the records' folded texts, each
// ended by NUL (which no query holds, so a hit never spans two records); their lower-case texts
// (FoldLower of name, LF, description), each ended by NUL, read only for a query that carries
// Polish letters; their output fields, the hit's kind, then program, disc and category, each
// ended by NUL. The table gives where each part of each group begins, and one entry more, whose
// parts all begin where the table does; so a search reads any part without reading what lies
// before it, and neither the writer nor the reader holds more than one group in memory (fresh
// memory costs more than the reading on the machines measured).
#pragma once

#include "base/result.h"
#include "shelf/shelf_store.h"

#include <cstddef>
#include <cstdint>

namespace search_file {

inline constexpr char kMagic[8] = {'V', 'X', 'S', 'R', 'C', 'H', '0', '3'};
inline constexpr const char* kFileName = "/search.idx";

enum { kFolded, kLower, kFields, kParts };

struct THeader {
  char Magic[8];
  std::int64_t ShelfId, Generation;
  std::uint64_t Count, GroupCount;
  std::uint64_t TableAt;  // where the table of groups begins; it runs to the file's end
};

struct TGroup {
  std::uint64_t At[kParts];  // where each part begins in the file
};

inline constexpr std::size_t kGroup = 256;
// The NULs that end one record in each part.
inline constexpr int kRecordNuls[kParts] = {1, 1, 3};

// The database and the generation of its discs a search file is made for.
struct TGeneration {
  std::int64_t ShelfId = 0, Generation = 0;
};

TResult<TGeneration> CurrentGeneration(const TShelfStore& store);

// Writes the search file of the store's discs for generation (read in the caller's read
// transaction) under another name and renames it into place.
TStatus WriteSearchFile(const TShelfStore& store, const TGeneration& generation);

}  // namespace search_file
