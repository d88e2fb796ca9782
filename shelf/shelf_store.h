// The shelf's store: an SQLite database in the shelf's data folder ($XDG_DATA_HOME/vexa/, by
// default ~/.local/share/vexa/) holding the discs, the places where each lies, their programs
// and the entries of their archive indexes, with an FTS5 trigram index over the folded texts.
// The browser, the shelf window and vexa-disc may use it at once (WAL, a busy timeout). Beside
// it, in catalogues/, a copy of each disc's catalogue and archive index, so that a disc that is
// not present stays searchable and a damaged database can be rebuilt from the copies.
#pragma once

#include "base/result.h"
#include "shelf/disc_record.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kShelfSchemaVersion = 2;

enum class TPlaceKind { Folder = 0, Image = 1, Drive = 2 };

struct TShelfDisc {
  std::int64_t Id = 0;
  std::string Hash, Label, Title;
  std::string ArchiveName;  // the name the archive indexes give it, when the user set one
  std::int64_t ProgramCount = 0;
};

// Where a disc lies (or lay). A place without a disc is a damaged one (Reason says why) or an
// image that holds no disc of ours.
struct TShelfPlace {
  std::int64_t Id = 0;
  std::int64_t DiscId = 0;  // 0: none
  std::string Path;
  TPlaceKind Kind = TPlaceKind::Folder;
  // What a rescan compares: of the image file, or of the folder's vexa.dat.
  std::int64_t Size = 0, MTime = 0, Inode = 0, Device = 0;
  int Reason = 0;  // TShelfReason
  std::string Detail;
  std::string FoundUnder;  // the shelf folder it was found in; empty when added by itself
  bool Present = true;
};

// The shelf's data folder: $XDG_DATA_HOME/vexa, else $HOME/.local/share/vexa.
std::string ShelfDataDir();

class TShelfStore {
 public:
  ~TShelfStore();
  TShelfStore(const TShelfStore&) = delete;
  TShelfStore& operator=(const TShelfStore&) = delete;

  // Opens (creating or migrating) the database of dataDir. A damaged database is moved aside and
  // rebuilt from the catalogue copies; movedTo then gets where it went (for telling the user).
  static TResult<std::unique_ptr<TShelfStore>> Open(const std::string& dataDir,
                                                    std::string* movedTo = nullptr);

  sqlite3* Db() const { return FDb; }
  const std::string& DataDir() const { return FDataDir; }

  // For a scan that writes many discs: a larger page cache, and the write-ahead log copied into
  // the database once at the end rather than every few megabytes.
  void BeginBulkWrites();
  void EndBulkWrites();

  TStatus Begin();  // an immediate transaction
  TStatus Commit();
  void Rollback();

  // The disc of record, added with its programs and archive entries when new (its catalogue
  // copied beside the database); a known disc only gains a label it lacked.
  TResult<std::int64_t> PutDisc(const TDiscRecord& record, const TDiscFiles& files);
  // Adds or updates the place with the same path; sets place.Id.
  TStatus PutPlace(TShelfPlace& place);
  TStatus RemovePlace(std::int64_t placeId);
  // Removes a disc, its places, programs and catalogue copy (archive entries stay: other discs'
  // indexes may list them too).
  TStatus RemoveDisc(std::int64_t discId);
  TStatus SetArchiveName(std::int64_t discId, const std::string& name);

  TResult<std::vector<TShelfDisc>> Discs() const;
  TResult<std::vector<TShelfPlace>> Places() const;
  TResult<TShelfDisc> Disc(std::int64_t discId) const;
  // The id of the disc with that catalogue hash, 0 when the shelf has none.
  TResult<std::int64_t> DiscIdByHash(const std::string& hash) const;
  TResult<std::vector<TShelfPlace>> PlacesOf(std::int64_t discId) const;

 private:
  TShelfStore() = default;
  TStatus Exec(const char* sql) const;
  TResult<std::int64_t> SchemaVersion() const;
  TStatus Migrate();
  TStatus RebuildFromCopies();
  TStatus WriteCopies(const TDiscRecord& record, const TDiscFiles& files,
                      const std::string& archiveName) const;

  sqlite3* FDb = nullptr;
  std::string FDataDir;
};
