// The search file: everything a shelf search can find, laid out flat beside the database
// (search.idx) for the whole-shelf searches of scripts, which read every text and may print tens
// of thousands of hits. One pass of a substring search over the folded texts finds the hits, and
// each hit's output fields lie ready, where the database would have to look up every candidate row
// and join its disc. The file is a copy made for one generation of the discs (shelf_store.cpp);
// a search checks the generation first and makes the file anew when the discs changed since, so
// it always gives what SearchShelf gives, in the same order. A file that is damaged or cut short
// is made anew, never trusted. The window searches the database itself, a piece at a time.
#pragma once

#include "base/result.h"
#include "shelf/shelf_store.h"

#include <functional>
#include <string_view>

enum class TShelfHitKind : char { Shelf = 's', Archive = 'a', ArchiveOnly = 'o' };

struct TShelfHit;
// Where a hit was found: on a disc of the shelf, in an archive index naming a disc of the shelf,
// or only in an archive index.
TShelfHitKind HitKindOf(const TShelfHit& hit);

struct TShelfLine {
  std::string_view Program, Disc, Category;
  TShelfHitKind Kind = TShelfHitKind::Shelf;
};

// Makes the search file of the store's discs unless the one there is current. The file is
// written whole under another name and renamed into place, so a search never sees half of one.
TStatus UpdateSearchFile(const TShelfStore& store);

// Every hit of text, as SearchShelf finds them and in its order, through the search file (made
// first when it is missing, stale or damaged). The texts given to sink live until it returns.
TStatus SearchShelfLines(const TShelfStore& store, std::string_view text,
                         const std::function<void(const TShelfLine&)>& sink);
