/*
 * Finds disc folders and disc images under the shelf folders, compares them with the places the
 * store already knows, and writes only what changed. ScanShelf walks each folder with TWalker into
 * a shared list of candidates and adds known places the walk did not cover. It then sorts each
 * candidate into unchanged, moved (same size, mtime, inode and device under a new path) or to be
 * read. Moved rows are replaced in one transaction, and reads go through ReadCandidate in
 * transactions of up to 128 places. Places not found again are marked absent only after reading
 * finishes. Cancellation is checked during the walk and before each read.
 */
#include "shelf/shelf_scan.h"

#include "base/file_any_case.h"
#include "base/file_descriptor.h"
#include "base/system_reason.h"
#include "shelf/disc_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// Smaller files are dropped by the walk without being opened.
constexpr off_t kSmallestImage = 17 * 2048;  // up to and with the first volume descriptor
// After this many places ReadCandidates commits, and it begins a new transaction with the next
// place.
constexpr std::size_t kDiscsPerTransaction = 128;

// A place found by the walk, or a known place looked at again.
struct TCandidate {
  // The image file, or the disc folder itself.
  std::string Path;
  TPlaceKind Kind = TPlaceKind::Folder;
  struct stat St {};  // of the image file, or of the folder's vexa.dat
  // The root passed to the TWalker that met it (empty from AddDiscPlace). It is stored in the
  // place so that a later scan can tell whether its walk covers that place.
  std::string FoundUnder;
};

// Nanoseconds, so that two writes within the same second still differ. For example, 5 s and 250 ns
// give 5000000250.
std::int64_t MTimeOf(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// All four must match: a copy differs in inode, and an edited file differs in size or mtime.
bool SameFile(const TShelfPlace& place, const struct stat& st) {
  return place.Size == st.st_size && place.MTime == MTimeOf(st) &&
         place.Inode == static_cast<std::int64_t>(st.st_ino) &&
         place.Device == static_cast<std::int64_t>(st.st_dev);
}

// Case-insensitive, so "VEXA.DAT" marks a disc folder too.
bool IsCatalogueName(const char* name) { return strcasecmp(name, "vexa.dat") == 0; }

// A null pointer means the scan cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

// The file that stands for a place: the image itself, or the folder's vexa.dat.
bool StatPlace(const std::string& path, TPlaceKind kind, struct stat& st) {
  // Every kind other than Image, Drive included, is judged by its catalogue, looked up whatever
  // the case of its name. The result is false unless it is a regular file.
  if (kind == TPlaceKind::Image) return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const std::string catalogue = FindFileAnyCase(path, "vexa.dat");
  return stat(catalogue.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Walks one shelf folder depth first, appending each disc folder and each image-sized regular file
// to the caller's vector, tagged with the root.
class TWalker {
 public:
  TWalker(const std::string& root, const std::atomic<bool>* cancel,
          std::vector<TCandidate>& found)
      : FRoot(root), FCancel(cancel), FFound(found) {}

  // All entries are copied before closedir, because d_name is not valid after it. This also means
  // no directory handle stays open while sub-folders are walked.
  void Walk(const std::string& dir) {
    if (Cancelled(FCancel)) return;
    DIR* handle = opendir(dir.c_str());
    if (!handle) return;  // an unreadable folder holds nothing we can read
    std::vector<std::pair<std::string, unsigned char>> entries;
    bool isDisc = false;
    while (const dirent* e = readdir(handle)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      if (IsCatalogueName(e->d_name)) isDisc = true;
      entries.emplace_back(e->d_name, e->d_type);
    }
    closedir(handle);
    const std::string prefix = dir.back() == '/' ? dir : dir + '/';
    // A folder whose vexa.dat is not a regular file is searched like any other folder.
    if (isDisc) {
      TCandidate c{dir, TPlaceKind::Folder, {}, FRoot};
      if (StatPlace(dir, TPlaceKind::Folder, c.St)) {
        FFound.push_back(std::move(c));
        return;  // nothing below a disc is searched
      }
    }
    for (const auto& [name, type] : entries) {
      const std::string path = prefix + name;
      struct stat st {};
      // The walk recurses into DT_DIR entries without stat. A link reports DT_LNK, so it never
      // recurses through here.
      if (type == DT_DIR) {
        Walk(path);
        continue;
      }
      if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
      // Some file systems give no type. lstat then tells a real folder, which is walked, from a
      // link or file, without following the link.
      if (type == DT_UNKNOWN) {
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
          Walk(path);
          continue;
        }
      }
      // A link to an image counts; a link to a folder is not followed (no loops).
      if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kSmallestImage) {
        continue;
      }
      // St comes from stat, so a linked image carries its target's identity.
      FFound.push_back(TCandidate{path, TPlaceKind::Image, st, FRoot});
    }
  }

 private:
  std::string FRoot;
  const std::atomic<bool>* FCancel;
  // A reference to the caller's vector, which must outlive the walker.
  std::vector<TCandidate>& FFound;
};

// Reads the disc of a candidate into a place (its disc put into the store when readable).
TStatus ReadCandidate(TShelfStore& store, const TCandidate& c, const TUdfReader& readUdf,
                      TShelfPlace& place, bool& newDisc) {
  // Every field is reset before reading, so a place that cannot be read is still stored, with its
  // reason and DiscId 0.
  place.Path = c.Path;
  place.Kind = c.Kind;
  place.Size = c.St.st_size;
  place.MTime = MTimeOf(c.St);
  place.Inode = static_cast<std::int64_t>(c.St.st_ino);
  place.Device = static_cast<std::int64_t>(c.St.st_dev);
  place.FoundUnder = c.FoundUnder;
  place.Present = true;
  place.DiscId = 0;
  place.Reason = kReasonNone;
  place.Detail.clear();
  // An image whose content is neither ISO 9660 nor UDF keeps this error and is stored as a place
  // without a catalogue.
  TResult<TDiscFiles> files = TError{kReasonNoCatalogue, c.Path};
  if (c.Kind != TPlaceKind::Image) {
    files = ReadFolderDisc(c.Path);
  } else {
    TFd fd(open(c.Path.c_str(), O_RDONLY | O_CLOEXEC));
    const TImageKind kind =
        fd.Get() < 0 ? TImageKind::None : SniffImage(fd.Get(), c.St.st_size);
    if (fd.Get() < 0) {
      files = TError{kReasonUnreadable, c.Path + ": " + SystemReason(errno)};
    } else if (kind == TImageKind::Iso9660) {
      files = ReadIsoImage(c.Path);
    } else if (kind == TImageKind::Udf) {
      files = ReadUdfImage(c.Path);
      // What libudfread cannot read the caller's mount may: the kernel knows more UDF variants.
      const int code = files ? kReasonNone : files.Error().Code;
      // The mount is tried only when a reader is given and the in-place failure was something
      // other than a missing catalogue or an unopenable file.
      if (readUdf && code != kReasonNone && code != kReasonNoCatalogue &&
          code != kReasonUnreadable) {
        auto mounted = readUdf(c.Path);
        // When both fail, the damage found in place says more than the mount's failure.
        if (mounted || code == kReasonUdfNotRead) files = std::move(mounted);
      }
    }
  }
  // A read error passes through unchanged as the record's error.
  TResult<TDiscRecord> record = files ? ParseDiscFiles(files.Value()) : files.Error();
  if (!record) {
    place.Reason = record.Error().Code;
    place.Detail = record.Error().Message;
    // A damaged place is stored and only the store's status is returned, so the scan goes on to
    // the next candidate.
    return store.PutPlace(place);
  }
  // Images and drives take their label from the files read. A folder keeps the label
  // ParseDiscFiles gave it.
  if (c.Kind != TPlaceKind::Folder) record.Value().Label = files.Value().Label;
  auto known = store.DiscIdByHash(record.Value().Hash);
  if (!known) return known.Error();
  // A disc is new only when no disc with its catalogue hash was known, so a copy of a known disc
  // elsewhere is not counted.
  newDisc = known.Value() == 0;
  auto disc = store.PutDisc(record.Value(), files.Value());
  if (!disc) return disc.Error();
  place.DiscId = disc.Value();
  return store.PutPlace(place);
}

// Puts the places of candidates that need reading, in transactions of a few discs each.
TStatus ReadCandidates(TShelfStore& store, const std::vector<const TCandidate*>& toRead,
                       const TScanOptions& options, TScanReport& report) {
  // On cancel the loop breaks before the next read, and the final commit still keeps the places
  // read in the open transaction.
  std::size_t inTransaction = 0;
  for (std::size_t i = 0; i < toRead.size(); ++i) {
    if (options.Progress) options.Progress(TScanProgress{i, toRead.size(), toRead[i]->Path});
    if (Cancelled(options.Cancel)) {
      report.Cancelled = true;
      break;
    }
    if (inTransaction == 0) {
      if (auto begun = store.Begin(); !begun) return begun;
    }
    TShelfPlace place;
    bool newDisc = false;
    if (auto done = ReadCandidate(store, *toRead[i], options.ReadUdf, place, newDisc); !done) {
      // Only the open batch is rolled back; earlier batches stay committed.
      store.Rollback();
      return done;
    }
    ++report.Read;
    report.NewDiscs += newDisc;
    // A place without a catalogue holds no disc rather than a damaged one, so it is not reported
    // as damaged.
    if (place.Reason != kReasonNone && place.Reason != kReasonNoCatalogue) {
      report.Damaged.push_back(place);
    }
    // With 300 places, commits happen after 128 and 256, and the last 44 are committed after the
    // loop.
    if (++inTransaction == kDiscsPerTransaction) {
      if (auto done = store.Commit(); !done) return done;
      inTransaction = 0;
    }
  }
  if (inTransaction > 0) return store.Commit();
  return Success();
}

// Each place is copied before its flag is set, so the caller's vector is left unchanged. All are
// written in one transaction, or none are.
TStatus SetPresent(TShelfStore& store, const std::vector<TShelfPlace>& places, bool present) {
  if (places.empty()) return Success();
  if (auto begun = store.Begin(); !begun) return begun;
  for (TShelfPlace place : places) {
    place.Present = present;
    if (auto done = store.PutPlace(place); !done) {
      store.Rollback();
      return done;
    }
  }
  return store.Commit();
}

}  // namespace

// Unlike SameFile, inode and device are not compared. A file put back by copying, with the same
// size and mtime, counts as present.
bool PlaceIsPresent(const TShelfPlace& place) {
  struct stat st {};
  return StatPlace(place.Path, place.Kind, st) && place.Size == st.st_size &&
         place.MTime == MTimeOf(st);
}

TResult<TScanReport> ScanShelf(TShelfStore& store, const TScanOptions& options) {
  TScanReport report;
  auto known = store.Places();
  if (!known) return known.Error();
  std::map<std::string, const TShelfPlace*> byPath;
  // These pointers point into known.Value(), which lives until the function returns.
  for (const auto& p : known.Value()) byPath.emplace(p.Path, &p);

  std::vector<TCandidate> found;
  std::set<std::string> walked;
  for (const auto& folder : options.Folders) {
    TWalker(folder, options.Cancel, found).Walk(folder);
    walked.insert(folder);
  }
  // A cancel during the walk returns before the store is touched.
  if (Cancelled(options.Cancel)) {
    report.Cancelled = true;
    return report;
  }
  std::set<std::string> seen;
  for (const auto& c : found) seen.insert(c.Path);
  // Known places the walk did not cover: the discs put there by themselves, and any whose
  // folder is no longer on the shelf but whose place is.
  // A disc taken out of the drive is only absent: it is neither reported nor forgotten.
  std::vector<TShelfPlace> gone, outOfDrive;
  // A known place the walk missed is looked at again when its folder was not walked and its file
  // still stats. An absent drive place goes to outOfDrive only while marked present. Any other
  // place counts as gone, unless it never held a disc and had no catalogue.
  for (const auto& p : known.Value()) {
    if (seen.contains(p.Path)) continue;
    const bool underWalk = walked.contains(p.FoundUnder);
    TCandidate c{p.Path, p.Kind, {}, p.FoundUnder};
    if (!underWalk && StatPlace(p.Path, p.Kind, c.St)) {
      found.push_back(std::move(c));
    } else if (p.Kind == TPlaceKind::Drive) {
      if (p.Present) outOfDrive.push_back(p);
    } else if (p.DiscId != 0 || p.Reason != kReasonNoCatalogue) {
      gone.push_back(p);
    }
  }
  // A file met under a new name with the identity of a place that is gone was moved or renamed.
  std::vector<const TCandidate*> toRead;
  std::vector<TShelfPlace> moved, back;
  for (const auto& c : found) {
    const auto k = byPath.find(c.Path);
    // Unchanged places are not read; one that was marked absent is marked present again below.
    if (k != byPath.end() && SameFile(*k->second, c.St)) {
      ++report.Unchanged;
      if (!k->second->Present) back.push_back(*k->second);
      continue;
    }
    // Moves are looked for only among image paths the store does not know, and only among gone
    // images whose four identity values match.
    if (k == byPath.end() && c.Kind == TPlaceKind::Image) {
      auto old = std::find_if(gone.begin(), gone.end(), [&](const TShelfPlace& p) {
        return p.Kind == TPlaceKind::Image && SameFile(p, c.St);
      });
      if (old != gone.end()) {
        // The old disc id, reason and detail carry over, so the moved image is not read again.
        TShelfPlace place = *old;
        place.Id = 0;
        place.Path = c.Path;
        place.FoundUnder = c.FoundUnder;
        place.Present = true;
        moved.push_back(place);
        moved.back().Id = old->Id;  // the old row, to be replaced
        gone.erase(old);
        ++report.Unchanged;
        continue;
      }
    }
    // A file that is no image is not a disc to read, unless it was one.
    if (c.Kind == TPlaceKind::Image && k == byPath.end()) {
      TFd fd(open(c.Path.c_str(), O_RDONLY | O_CLOEXEC));
      if (fd.Get() >= 0 && SniffImage(fd.Get(), c.St.st_size) == TImageKind::None) continue;
    }
    // toRead points into found, which is not changed after this loop.
    toRead.push_back(&c);
  }
  if (!moved.empty()) {
    if (auto begun = store.Begin(); !begun) return begun.Error();
    for (TShelfPlace place : moved) {
      const std::int64_t oldId = place.Id;
      place.Id = 0;
      // The old row is removed and the new one put in the same transaction, so a failure leaves
      // the old row.
      auto done = store.RemovePlace(oldId);
      if (done) done = store.PutPlace(place);
      if (!done) {
        store.Rollback();
        return done.Error();
      }
    }
    if (auto done = store.Commit(); !done) return done.Error();
  }
  if (auto done = SetPresent(store, back, true); !done) return done.Error();
  if (toRead.size() > 1) store.BeginBulkWrites();
  auto read = ReadCandidates(store, toRead, options, report);
  // Bulk writes end before a read error is returned.
  if (toRead.size() > 1) store.EndBulkWrites();
  if (!read) return read.Error();
  // A cancelled scan returns before anything is marked absent, so Missing stays empty.
  if (report.Cancelled) return report;
  std::vector<TShelfPlace> newlyGone;
  // Only places that were present are written as absent, but every gone place is reported in
  // Missing.
  for (const auto& p : gone) {
    if (p.Present) newlyGone.push_back(p);
  }
  newlyGone.insert(newlyGone.end(), outOfDrive.begin(), outOfDrive.end());
  if (auto done = SetPresent(store, newlyGone, false); !done) return done.Error();
  for (auto& p : gone) p.Present = false;
  report.Missing = std::move(gone);
  // A last report with Done equal to Total and no path.
  if (options.Progress) options.Progress(TScanProgress{toRead.size(), toRead.size(), {}});
  return report;
}

// An unchanged known place at the same path and kind is returned without reading, and is marked
// present again if needed. Otherwise the place is read in its own transaction. A known place at
// the same path passes on its FoundUnder, so the shelf folder's walk still covers it.
TResult<TShelfPlace> AddDiscPlace(TShelfStore& store, const std::string& path, TPlaceKind kind,
                                  const TUdfReader& readUdf) {
  TCandidate c{path, kind, {}, {}};
  if (!StatPlace(path, kind, c.St)) {
    return TError{kReasonUnreadable, path + ": " + SystemReason(errno)};
  }
  auto known = store.Places();
  if (!known) return known.Error();
  for (const auto& p : known.Value()) {
    if (p.Path == path && SameFile(p, c.St) && p.Kind == kind) {
      if (p.Present) return p;
      TShelfPlace back = p;
      back.Present = true;
      if (auto done = store.PutPlace(back); !done) return done.Error();
      return back;
    }
    // A place the user's shelf folder found keeps that folder.
    if (p.Path == path) c.FoundUnder = p.FoundUnder;
  }
  if (auto begun = store.Begin(); !begun) return begun.Error();
  TShelfPlace place;
  bool newDisc = false;
  if (auto done = ReadCandidate(store, c, readUdf, place, newDisc); !done) {
    store.Rollback();
    return done.Error();
  }
  if (auto done = store.Commit(); !done) return done.Error();
  return place;
}

// A store error is treated as no place. Places are checked on disk in the order PlacesOf gives
// them.
std::optional<TShelfPlace> PresentPlaceOf(const TShelfStore& store, std::int64_t discId) {
  auto places = store.PlacesOf(discId);
  if (!places) return std::nullopt;
  for (const auto& p : places.Value()) {
    if (PlaceIsPresent(p)) return p;
  }
  return std::nullopt;
}

// All places are removed in one transaction, or none are.
TStatus ForgetPlaces(TShelfStore& store, const std::vector<TShelfPlace>& places) {
  if (auto begun = store.Begin(); !begun) return begun;
  for (const auto& p : places) {
    if (auto done = store.RemovePlace(p.Id); !done) {
      store.Rollback();
      return done;
    }
  }
  return store.Commit();
}
