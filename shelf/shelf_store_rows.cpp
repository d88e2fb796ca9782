// The store's rows: discs with their programs and archive entries, places, and the catalogue
// copies kept beside the database.
#include "shelf/shelf_store.h"

#include "base/system_reason.h"
#include "shelf/sql_statement.h"
#include "shelf/text_fold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Writes bytes to path through a temporary file renamed into place, so that a copy is whole or
// absent.
TStatus WriteWhole(const std::string& path, std::string_view bytes) {
  // The temporary name is fixed per path and opened with O_TRUNC, so a leftover from a failed
  // earlier write is overwritten rather than appended to.
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return TError{errno, temporary + ": " + SystemReason(errno)};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; other failures leave the loop below.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      const int error = n < 0 ? errno : ENOSPC;
      close(fd);
      unlink(temporary.c_str());
      return TError{error, temporary + ": " + SystemReason(error)};
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a failed write, so its result is checked before rename replaces path with the
  // finished copy in one step.
  if (close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // errno is saved first because unlink may change it.
    const int error = errno;
    unlink(temporary.c_str());
    return TError{error, path + ": " + SystemReason(error)};
  }
  return Success();
}

// Falls back to the title when no archive name is set, e.g. title "Foo" with archive name "" folds
// "Foo". It is folded as PutDisc folds an archive entry's disc name into disc_match, so the two
// columns are compared in the same form.
std::string MatchName(const std::string& title, const std::string& archiveName) {
  return FoldStripped(archiveName.empty() ? title : archiveName);
}

// The .info copy holds the label on its first line and the archive name on the second, and
// RebuildFromCopies splits at the first newline, so neither value may carry a line break.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Column indexes follow kPlaceColumns. A NULL disc_id (no disc, or its disc deleted under ON
// DELETE SET NULL) becomes 0.
TShelfPlace PlaceRow(const TSqlStatement& s) {
  TShelfPlace p;
  p.Id = s.Int(0);
  p.DiscId = s.IsNull(1) ? 0 : s.Int(1);
  p.Path = s.Text(2);
  p.Kind = static_cast<TPlaceKind>(s.Int(3));
  p.Size = s.Int(4), p.MTime = s.Int(5), p.Inode = s.Int(6), p.Device = s.Int(7);
  p.Reason = static_cast<int>(s.Int(8));
  p.Detail = s.Text(9);
  p.FoundUnder = s.Text(10);
  p.Present = s.Int(11) != 0;
  return p;
}

// Ends in a space so a WHERE or ORDER BY clause can be appended directly.
constexpr const char* kPlaceColumns =
    "SELECT id, disc_id, path, kind, size, mtime, inode, device, reason, detail, found_under, "
    "present FROM places ";

// Field order follows kDiscColumns; match_name is not read back.
TShelfDisc DiscRow(const TSqlStatement& s) {
  return TShelfDisc{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Int(5)};
}

constexpr const char* kDiscColumns =
    "SELECT id, hash, label, title, archive_name, program_count FROM discs ";

}  // namespace

TStatus TShelfStore::WriteCopies(const TDiscRecord& record, const TDiscFiles& files,
                                 const std::string& archiveName) const {
  // Copies are named by catalogue hash, so the same disc always maps to the same three files.
  const fs::path base = fs::path(FDataDir) / "catalogues" / record.Hash;
  if (auto done = WriteWhole(base.string() + ".dat", files.Catalogue); !done) return done;
  // No .snd is written for a disc without an archive index; RebuildFromCopies treats a missing one
  // as empty.
  if (!files.Archive.empty()) {
    if (auto done = WriteWhole(base.string() + ".snd", files.Archive); !done) return done;
  }
  return WriteWhole(base.string() + ".info", OneLine(record.Label) + "\n" + OneLine(archiveName) + "\n");
}

// A known hash returns early, so its programs, archive entries and copies are left as they are.
TResult<std::int64_t> TShelfStore::PutDisc(const TDiscRecord& record, const TDiscFiles& files) {
  TSqlStatement known(FDb, "SELECT id, label FROM discs WHERE hash = ?1");
  known.Bind(1, record.Hash);
  if (const int status = known.Step(); status == SQLITE_ROW) {
    const std::int64_t id = known.Int(0);
    // A stored label is never replaced; only an empty one takes the record's non-empty label.
    if (known.Text(1).empty() && !record.Label.empty()) {
      TSqlStatement label(FDb, "UPDATE discs SET label = ?1 WHERE id = ?2");
      if (auto done = label.Bind(1, record.Label).Bind(2, id).Run(); !done) return done.Error();
    }
    return id;
  } else if (status != SQLITE_DONE) {
    return known.Error();
  }
  TSqlStatement disc(FDb,
                     "INSERT INTO discs(hash, label, title, match_name, program_count) "
                     "VALUES (?1, ?2, ?3, ?4, ?5)");
  disc.Bind(1, record.Hash).Bind(2, record.Label).Bind(3, record.Title);
  // The archive name is empty at insert, so match_name comes from the title until SetArchiveName
  // changes it.
  disc.Bind(4, MatchName(record.Title, "")).Bind(5, static_cast<std::int64_t>(record.Programs.size()));
  if (auto done = disc.Run(); !done) return done.Error();
  const std::int64_t id = sqlite3_last_insert_rowid(FDb);

  TSqlStatement program(FDb,
                        "INSERT INTO programs(disc_id, ordinal, name, description, category, "
                        "category_key, directory, dir_key, folded) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  std::int64_t ordinal = 0;
  std::string folded;
  for (const TShelfProgram& p : record.Programs) {
    folded = FoldStripped(p.Name);
    // Name and description are joined by a newline, so a substring match that spans both must
    // contain that newline.
    folded += '\n';
    folded += FoldStripped(p.Description);
    program.Bind(1, id).Bind(2, ordinal++).Bind(3, p.Name).Bind(4, p.Description);
    program.Bind(5, p.Category).Bind(6, p.CategoryKey).Bind(7, p.Directory);
    program.Bind(8, DirectoryKey(p.Directory)).Bind(9, folded);
    if (auto done = program.Run(); !done) return done.Error();
    // Resets the prepared statement so it can be stepped again for the next program.
    program.Reset();
  }
  // Selecting by the new disc id picks exactly the program rows just inserted.
  TSqlStatement index(FDb, "INSERT INTO program_fts(rowid, folded) "
                          "SELECT id, folded FROM programs WHERE disc_id = ?1");
  if (auto done = index.Bind(1, id).Run(); !done) return done.Error();
  // An entry that another disc's index listed already is kept once.
  TSqlStatement last(FDb, "SELECT coalesce(max(id), 0) FROM archive");
  if (last.Step() != SQLITE_ROW) return last.Error();
  const std::int64_t lastEntry = last.Int(0);
  TSqlStatement entry(FDb,
                      "INSERT OR IGNORE INTO archive(disc_name, directory, program_name, "
                      "description, disc_match, dir_key, folded) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  for (const TShelfArchiveEntry& e : record.Archive) {
    folded = FoldStripped(e.ProgramName);
    folded += '\n';
    folded += FoldStripped(e.Description);
    entry.Bind(1, e.DiscName).Bind(2, e.Directory).Bind(3, e.ProgramName).Bind(4, e.Description);
    entry.Bind(5, FoldStripped(e.DiscName)).Bind(6, DirectoryKey(e.Directory)).Bind(7, folded);
    if (auto done = entry.Run(); !done) return done.Error();
    entry.Reset();
  }
  TSqlStatement entries(FDb, "INSERT INTO archive_fts(rowid, folded) "
                            "SELECT id, folded FROM archive WHERE id > ?1");
  if (auto done = entries.Bind(1, lastEntry).Run(); !done) return done.Error();
  // Copies are written after the rows. On failure the error is returned and the caller decides
  // whether to roll back; RebuildFromCopies does, and SetArchiveName rewrites .info afterwards
  // when a name is known.
  if (auto copied = WriteCopies(record, files, ""); !copied) return copied.Error();
  return id;
}

TStatus TShelfStore::PutPlace(TShelfPlace& place) {
  TSqlStatement put(FDb,
                    "INSERT INTO places(path, kind, disc_id, size, mtime, inode, device, reason, "
                    "detail, found_under, present) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                    "?10, ?11) ON CONFLICT(path) DO UPDATE SET kind = excluded.kind, "
                    "disc_id = excluded.disc_id, size = excluded.size, mtime = excluded.mtime, "
                    "inode = excluded.inode, device = excluded.device, reason = excluded.reason, "
                    "detail = excluded.detail, found_under = excluded.found_under, "
                    "present = excluded.present RETURNING id");
  put.Bind(1, place.Path).Bind(2, static_cast<std::int64_t>(place.Kind));
  // A DiscId of 0 leaves ?3 unbound, which SQLite binds as NULL, so the place has no disc.
  if (place.DiscId != 0) put.Bind(3, place.DiscId);
  put.Bind(4, place.Size).Bind(5, place.MTime).Bind(6, place.Inode).Bind(7, place.Device);
  put.Bind(8, static_cast<std::int64_t>(place.Reason)).Bind(9, place.Detail);
  put.Bind(10, place.FoundUnder).Bind(11, static_cast<std::int64_t>(place.Present));
  // RETURNING yields the row's id whether it was inserted or its path already existed and was
  // updated.
  if (put.Step() != SQLITE_ROW) return put.Error();
  place.Id = put.Int(0);
  return put.Run();
}

TStatus TShelfStore::RemovePlace(std::int64_t placeId) {
  TSqlStatement remove(FDb, "DELETE FROM places WHERE id = ?1");
  return remove.Bind(1, placeId).Run();
}

TStatus TShelfStore::RemoveDisc(std::int64_t discId) {
  // Looked up first for its hash, which names the copies; an unknown id fails here with
  // SQLITE_NOTFOUND before anything is deleted.
  auto disc = Disc(discId);
  if (!disc) return disc.Error();
  // Places are deleted here rather than left to ON DELETE SET NULL; the delete trigger on programs
  // removes their index entries before the disc row goes.
  for (const char* sql : {"DELETE FROM places WHERE disc_id = ?1",
                          "DELETE FROM programs WHERE disc_id = ?1",
                          "DELETE FROM discs WHERE id = ?1"}) {
    TSqlStatement remove(FDb, sql);
    if (auto done = remove.Bind(1, discId).Run(); !done) return done;
  }
  const fs::path base = fs::path(FDataDir) / "catalogues" / disc.Value().Hash;
  for (const char* extension : {".dat", ".snd", ".info"}) {
    std::error_code ec;
    // Errors are ignored, since a disc may have no .snd copy.
    fs::remove(base.string() + extension, ec);
  }
  return Success();
}

TStatus TShelfStore::SetArchiveName(std::int64_t discId, const std::string& name) {
  auto disc = Disc(discId);
  if (!disc) return disc.Error();
  const std::string clean = OneLine(name);
  TSqlStatement set(FDb, "UPDATE discs SET archive_name = ?1, match_name = ?2 WHERE id = ?3");
  // An empty name sets match_name back to the folded title.
  set.Bind(1, clean).Bind(2, MatchName(disc.Value().Title, clean)).Bind(3, discId);
  if (auto done = set.Run(); !done) return done;
  const fs::path info = fs::path(FDataDir) / "catalogues" / (disc.Value().Hash + ".info");
  // .info is rewritten whole with the stored label, keeping it in step with the database for a
  // later rebuild.
  return WriteWhole(info.string(), OneLine(disc.Value().Label) + "\n" + clean + "\n");
}

TResult<std::vector<TShelfDisc>> TShelfStore::Discs() const {
  // id breaks ties between discs of equal title and label, so the order is stable.
  TSqlStatement s(FDb, std::string(kDiscColumns) + "ORDER BY title, label, id");
  std::vector<TShelfDisc> discs;
  int status;
  while ((status = s.Step()) == SQLITE_ROW) discs.push_back(DiscRow(s));
  // Stepping ends at SQLITE_DONE on success; any other status is an error.
  if (status != SQLITE_DONE) return s.Error();
  return discs;
}

TResult<TShelfDisc> TShelfStore::Disc(std::int64_t discId) const {
  TSqlStatement s(FDb, std::string(kDiscColumns) + "WHERE id = ?1");
  s.Bind(1, discId);
  const int status = s.Step();
  if (status == SQLITE_ROW) return DiscRow(s);
  if (status == SQLITE_DONE) return TError{SQLITE_NOTFOUND, "no disc " + std::to_string(discId)};
  return s.Error();
}

TResult<std::int64_t> TShelfStore::DiscIdByHash(const std::string& hash) const {
  TSqlStatement s(FDb, "SELECT id FROM discs WHERE hash = ?1");
  s.Bind(1, hash);
  const int status = s.Step();
  if (status == SQLITE_ROW) return s.Int(0);
  // An unknown hash is not an error here, unlike Disc, which fails for an unknown id.
  if (status == SQLITE_DONE) return std::int64_t{0};
  return s.Error();
}

TResult<std::vector<TShelfPlace>> TShelfStore::Places() const {
  TSqlStatement s(FDb, std::string(kPlaceColumns) + "ORDER BY path");
  std::vector<TShelfPlace> places;
  int status;
  while ((status = s.Step()) == SQLITE_ROW) places.push_back(PlaceRow(s));
  if (status != SQLITE_DONE) return s.Error();
  return places;
}

TResult<std::vector<TShelfPlace>> TShelfStore::PlacesOf(std::int64_t discId) const {
  // Kind orders folders before images before drives, then by path.
  TSqlStatement s(FDb, std::string(kPlaceColumns) + "WHERE disc_id = ?1 ORDER BY kind, path");
  s.Bind(1, discId);
  std::vector<TShelfPlace> places;
  int status;
  while ((status = s.Step()) == SQLITE_ROW) places.push_back(PlaceRow(s));
  if (status != SQLITE_DONE) return s.Error();
  return places;
}
