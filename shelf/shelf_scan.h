// The shelf's scanner: the shelf folders walked (sub-folders too) for disc folders (a folder that
// holds vexa.dat; nothing below it is searched) and disc images (ISO 9660 and UDF, recognised by
// content), and every place known before looked at again. Only what changed (size, mtime, inode)
// is read; a moved image with the same inode is found again without reading it, and one copied
// elsewhere is the same disc by its catalogue's hash. A damaged image or catalogue is kept with
// its reason and the scan goes on. Places that are gone are reported, never forgotten here.
#pragma once

#include "base/result.h"
#include "shelf/disc_source.h"
#include "shelf/shelf_store.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TScanProgress {
  std::size_t Done = 0, Total = 0;  // discs read so far, of those to read
  std::string Path;                 // the one being read
};

struct TScanOptions {
  std::vector<std::string> Folders;  // the shelf folders
  TUdfReader ReadUdf;  // for a UDF image libudfread cannot read; empty: kept with its reason
  const std::atomic<bool>* Cancel = nullptr;
  std::function<void(const TScanProgress&)> Progress;
};

struct TScanReport {
  std::size_t Read = 0;       // places read
  std::size_t Unchanged = 0;  // places found as they were
  std::size_t NewDiscs = 0;
  std::vector<TShelfPlace> Damaged;  // read in this scan and found damaged
  // Known places that are gone (not checked when cancelled); a disc out of its drive is absent,
  // not gone.
  std::vector<TShelfPlace> Missing;
  bool Cancelled = false;
};

TResult<TScanReport> ScanShelf(TShelfStore& store, const TScanOptions& options);

// Puts one disc on the shelf by itself (as the browser does with what it opens): a folder that
// holds vexa.dat, a disc image, or (kind Drive) a mounted disc's root. Read again only when it
// changed since it was last put there.
TResult<TShelfPlace> AddDiscPlace(TShelfStore& store, const std::string& path, TPlaceKind kind,
                                  const TUdfReader& readUdf = {});

// Whether a place holds what it held when last read (the image file, or the folder's vexa.dat,
// with the same size and mtime).
bool PlaceIsPresent(const TShelfPlace& place);

// The first place of the disc that holds it now.
std::optional<TShelfPlace> PresentPlaceOf(const TShelfStore& store, std::int64_t discId);

// Forgets places (after the user agreed).
TStatus ForgetPlaces(TShelfStore& store, const std::vector<TShelfPlace>& places);
