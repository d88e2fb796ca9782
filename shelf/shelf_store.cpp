// Opening the store: the schema and its migrations, a damaged database moved aside and rebuilt
// from the catalogue copies.
#include "shelf/shelf_store.h"

#include "base/whole_file.h"
#include "shelf/sql_statement.h"
#include "shelf/text_fold.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr const char* kDatabaseName = "shelf.db";

// The first schema. Texts are UTF-8; folded holds FoldStripped of name and description, which
// the trigram index covers (its own letter case is off: the text is folded already). The index
// keeps no positions (detail=none, a third of the size): a substring is found by a GLOB pattern,
// which the index narrows to the rows holding all its trigrams. New rows enter the index by one
// statement per disc (PutDisc), not a trigger per row: the index writes out what it holds at
// every statement, and a row at a time that is several times slower.
constexpr const char* kSchema1 = R"sql(
CREATE TABLE discs(
  id INTEGER PRIMARY KEY, hash TEXT NOT NULL UNIQUE, label TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '', archive_name TEXT NOT NULL DEFAULT '',
  match_name TEXT NOT NULL DEFAULT '', program_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX discs_match ON discs(match_name);
CREATE TABLE places(
  id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL,
  disc_id INTEGER REFERENCES discs(id) ON DELETE SET NULL,
  size INTEGER NOT NULL DEFAULT 0, mtime INTEGER NOT NULL DEFAULT 0,
  inode INTEGER NOT NULL DEFAULT 0, device INTEGER NOT NULL DEFAULT 0,
  reason INTEGER NOT NULL DEFAULT 0, detail TEXT NOT NULL DEFAULT '',
  found_under TEXT NOT NULL DEFAULT '', present INTEGER NOT NULL DEFAULT 1);
CREATE INDEX places_disc ON places(disc_id);
CREATE TABLE programs(
  id INTEGER PRIMARY KEY, disc_id INTEGER NOT NULL REFERENCES discs(id) ON DELETE CASCADE,
  ordinal INTEGER NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,
  category TEXT NOT NULL, category_key TEXT NOT NULL, directory TEXT NOT NULL,
  dir_key TEXT NOT NULL, folded TEXT NOT NULL);
CREATE INDEX programs_disc ON programs(disc_id, dir_key);
CREATE VIRTUAL TABLE program_fts USING fts5(
  folded, content='programs', content_rowid='id', tokenize='trigram case_sensitive 1',
  detail=none);
CREATE TRIGGER programs_ad AFTER DELETE ON programs BEGIN
  INSERT INTO program_fts(program_fts, rowid, folded) VALUES ('delete', old.id, old.folded);
END;
CREATE TABLE archive(
  id INTEGER PRIMARY KEY, disc_name TEXT NOT NULL, directory TEXT NOT NULL,
  program_name TEXT NOT NULL, description TEXT NOT NULL, disc_match TEXT NOT NULL,
  dir_key TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(disc_name, directory, program_name));
CREATE INDEX archive_disc ON archive(disc_match);
CREATE VIRTUAL TABLE archive_fts USING fts5(
  folded, content='archive', content_rowid='id', tokenize='trigram case_sensitive 1',
  detail=none);
CREATE TRIGGER archive_ad AFTER DELETE ON archive BEGIN
  INSERT INTO archive_fts(archive_fts, rowid, folded) VALUES ('delete', old.id, old.folded);
END;
)sql";

// The search file (shelf_search_file.h) is a copy of what a search can find, made for a
// generation of the discs of one database: every change of the discs (a disc added or removed,
// its label or archive name set) moves the generation on, and the programs and archive entries a
// search finds change only with their disc. A database made anew (a damaged one rebuilt) has
// another random id, so that a file of the old one is never taken for its own.
constexpr const char* kSchema2 = R"sql(
CREATE TABLE search_state(generation INTEGER NOT NULL, shelf_id INTEGER NOT NULL);
INSERT INTO search_state VALUES (1, random());
CREATE TRIGGER discs_search_ai AFTER INSERT ON discs BEGIN
  UPDATE search_state SET generation = generation + 1;
END;
CREATE TRIGGER discs_search_au AFTER UPDATE ON discs BEGIN
  UPDATE search_state SET generation = generation + 1;
END;
CREATE TRIGGER discs_search_ad AFTER DELETE ON discs BEGIN
  UPDATE search_state SET generation = generation + 1;
END;
)sql";

// Each step takes the schema from the version before it to its own number (index + 1).
constexpr const char* kMigrations[] = {kSchema1, kSchema2};
static_assert(std::size(kMigrations) == kShelfSchemaVersion);

// shelf_lower(text): FoldLower, for checking a query that carries Polish letters.
void SqlFoldLower(sqlite3_context* context, int, sqlite3_value** args) {
  const auto* text = sqlite3_value_text(args[0]);
  if (!text) return sqlite3_result_null(context);
  const std::string folded = FoldLower(std::string_view(
      reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(args[0]))));
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

bool IsDamage(int code) {
  code &= 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

}  // namespace

std::string ShelfDataDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/vexa";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/vexa";
}

TShelfStore::~TShelfStore() { sqlite3_close(FDb); }

TStatus TShelfStore::Exec(const char* sql) const {
  char* message = nullptr;
  const int status = sqlite3_exec(FDb, sql, nullptr, nullptr, &message);
  if (status == SQLITE_OK) return Success();
  TError error{status, message ? message : sqlite3_errstr(status)};
  sqlite3_free(message);
  return error;
}

void TShelfStore::BeginBulkWrites() {
  Exec("PRAGMA cache_size = -65536; PRAGMA wal_autocheckpoint = 0");
}

void TShelfStore::EndBulkWrites() {
  Exec("PRAGMA wal_autocheckpoint = 1000; PRAGMA cache_size = -2000; "
       "PRAGMA wal_checkpoint(PASSIVE)");
}

TStatus TShelfStore::Begin() { return Exec("BEGIN IMMEDIATE"); }
TStatus TShelfStore::Commit() { return Exec("COMMIT"); }
void TShelfStore::Rollback() { Exec("ROLLBACK"); }

TResult<std::int64_t> TShelfStore::SchemaVersion() const {
  TSqlStatement version(FDb, "PRAGMA user_version");
  if (version.Step() != SQLITE_ROW) return version.Error();
  return version.Int(0);
}

TStatus TShelfStore::Migrate() {
  // A current schema is only read: opening the shelf to search it takes no write lock and does
  // not wait for a scan that is writing.
  auto current = SchemaVersion();
  if (!current) return current.Error();
  if (current.Value() == kShelfSchemaVersion) return Success();
  if (auto begun = Begin(); !begun) return begun;
  auto version = SchemaVersion();  // again, now that no other program can change it
  if (!version) {
    Rollback();
    return version.Error();
  }
  const std::int64_t have = version.Value();
  if (have > kShelfSchemaVersion) {
    Rollback();
    return TError{SQLITE_MISMATCH, "the shelf database was written by a newer version (schema " +
                                       std::to_string(have) + ")"};
  }
  for (std::int64_t step = have; step < kShelfSchemaVersion; ++step) {
    if (auto done = Exec(kMigrations[step]); !done) {
      Rollback();
      return done;
    }
  }
  if (have != kShelfSchemaVersion) {
    const std::string set = "PRAGMA user_version = " + std::to_string(kShelfSchemaVersion);
    if (auto done = Exec(set.c_str()); !done) {
      Rollback();
      return done;
    }
  }
  return Commit();
}

TResult<std::unique_ptr<TShelfStore>> TShelfStore::Open(const std::string& dataDir,
                                                         std::string* movedTo) {
  std::error_code ec;
  fs::create_directories(fs::path(dataDir) / "catalogues", ec);
  if (ec) return TError{ec.value(), dataDir + ": " + ec.message()};
  const std::string path = (fs::path(dataDir) / kDatabaseName).string();
  bool movedAside = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<TShelfStore> store(new TShelfStore);
    store->FDataDir = dataDir;
    int status = sqlite3_open_v2(path.c_str(), &store->FDb,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    TStatus ready = status == SQLITE_OK ? Success() : TStatus(TError{status, sqlite3_errstr(status)});
    if (ready) {
      sqlite3_busy_timeout(store->FDb, 5000);
      sqlite3_create_function(store->FDb, "shelf_lower", 1,
                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                              SqlFoldLower, nullptr, nullptr);
      ready = store->Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; "
                          "PRAGMA synchronous=NORMAL");
    }
    if (ready) ready = store->Migrate();
    if (ready) ready = store->Exec("SELECT count(*) FROM discs; SELECT count(*) FROM places");
    if (ready) {
      if (movedAside) {
        if (auto rebuilt = store->RebuildFromCopies(); !rebuilt) return rebuilt.Error();
      }
      return store;
    }
    if (!IsDamage(ready.Error().Code) || attempt > 0) {
      return TError{ready.Error().Code, path + ": " + ready.Error().Message};
    }
    store.reset();
    // Damaged: moved aside whole (with its journal), never deleted, and made anew.
    const std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
      return TError{errno, path + ": " + ready.Error().Message};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      std::rename((path + suffix).c_str(), (aside + suffix).c_str());
    }
    movedAside = true;
    if (movedTo) *movedTo = aside;
  }
  return TError{SQLITE_CORRUPT, path};
}

TStatus TShelfStore::RebuildFromCopies() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(FDataDir) / "catalogues", ec)) {
    if (entry.path().extension() != ".dat") continue;
    auto catalogue = ReadWholeFile(entry.path().string());
    if (!catalogue) continue;
    TDiscFiles files;
    files.Catalogue = std::move(catalogue).Value();
    fs::path other = entry.path();
    if (auto index = ReadWholeFile(other.replace_extension(".snd").string())) {
      files.Archive = std::move(index).Value();
    }
    std::string archiveName;
    if (auto info = ReadWholeFile(other.replace_extension(".info").string())) {
      const std::string& text = info.Value();
      const auto cut = text.find('\n');
      files.Label = text.substr(0, cut);
      if (cut != std::string::npos) archiveName = text.substr(cut + 1);
      while (!archiveName.empty() && archiveName.back() == '\n') archiveName.pop_back();
    }
    auto record = ParseDiscFiles(files);
    if (!record) continue;
    if (auto begun = Begin(); !begun) return begun;
    auto disc = PutDisc(record.Value(), files);
    if (disc && !archiveName.empty()) {
      if (auto named = SetArchiveName(disc.Value(), archiveName); !named) disc = named.Error();
    }
    if (!disc) {
      Rollback();
      return disc.Error();
    }
    if (auto done = Commit(); !done) return done;
  }
  return Success();
}
