// The shelf's search: programs whose name or description contain the text, on every disc of the
// shelf, present or not, and the entries of the discs' archive indexes that name a program of a
// disc the shelf does not list it from. Letter case is ignored for a..z and the Polish letters; a
// query without Polish letters finds them too, one with them matches them (text_fold.h). A query
// of three characters or more goes through the trigram index, a shorter one scans the folded
// texts. The query is always bound as a parameter, never part of the SQL; for the index it is a
// GLOB pattern whose own wildcard characters are escaped.
#pragma once

#include "base/result.h"
#include "shelf/shelf_store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TShelfHit {
  std::int64_t Key = 0;  // a program's id, or minus an archive entry's id
  std::string Program, Disc, Category, Description;
  std::string Directory, CategoryKey;
  std::int64_t DiscId = 0;   // the disc on the shelf (0: an archive entry of a disc not there)
  bool FromArchive = false;  // found in an archive index
  bool ArchiveOnly() const { return FromArchive && DiscId == 0; }
};

// The keys of the hits in order: the programs of the discs as the shelf holds them, then the
// archive entries. The text is UTF-8; an empty text finds nothing.
TResult<std::vector<std::int64_t>> SearchShelfKeys(const TShelfStore& store, std::string_view text);

// A search read a piece at a time, in the order of SearchShelfKeys, so that a window shows the
// first hits of a large result at once and reads on only as the user scrolls.
class TShelfSearch {
 public:
  TShelfSearch(const TShelfStore& store, std::string_view text);
  ~TShelfSearch();
  TShelfSearch(const TShelfSearch&) = delete;
  TShelfSearch& operator=(const TShelfSearch&) = delete;

  // The next at most count keys; fewer (or none) at the end.
  TResult<std::vector<std::int64_t>> Next(std::size_t count);
  bool AtEnd() const { return FAtEnd; }

 private:
  struct TState;
  std::unique_ptr<TState> F;
  bool FAtEnd = false;
};

// The hit of one key.
TResult<TShelfHit> ShelfHitOf(const TShelfStore& store, std::int64_t key);

// Every hit of text, in the order of SearchShelfKeys, each given to sink as it is read.
TStatus SearchShelf(const TShelfStore& store, std::string_view text,
                    const std::function<void(const TShelfHit&)>& sink);

// Every program and archive entry a search can find, in the order of SearchShelfKeys, each with
// the folded text a search matches (FoldStripped of its name, LF, its description).
TStatus ForEachSearchable(const TShelfStore& store,
                          const std::function<void(const TShelfHit&, std::string_view)>& sink);

// The disc on the shelf whose archive name (or title) is discName, 0 when none.
TResult<std::int64_t> DiscOfArchiveName(const TShelfStore& store, std::string_view discName);

// The program of disc whose folder is directory (as an archive index names it); empty Program
// when the disc has none there.
TResult<TShelfHit> ProgramInDirectory(const TShelfStore& store, std::int64_t discId,
                                      std::string_view directory);
