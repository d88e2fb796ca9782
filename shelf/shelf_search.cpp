/*
 * Builds and runs the shelf's text search over two tables, programs (joined to their discs) and
 * archive entries. Each hit is keyed by a signed id: a program's id as is, an archive entry's id
 * negated. MakeQuery folds the text once. Where uses the index with a GLOB pattern from three
 * characters up and an instr scan below that, and adds a lower-case check when the query has
 * Polish letters. Run, TShelfSearch and ForEachSearchable all read programs first and archive
 * entries second, so their orders agree. ShelfHitOf turns a key back into its row through the same
 * column lists.
 */
#include "shelf/shelf_search.h"

#include "shelf/disc_record.h"
#include "shelf/sql_statement.h"
#include "shelf/text_fold.h"

namespace {

// The disc column is the disc's title, or its label when the title is empty. Column positions are
// the ones HitRow reads.
#define VEXA_PROGRAM_FIELDS                                                                \
  "SELECT p.id, p.name, CASE WHEN d.title <> '' THEN d.title ELSE d.label END, p.category, " \
  "p.description, p.directory, p.category_key, p.disc_id"
// Archive entries have no category or category key, so columns 3 and 6 are empty strings. The disc
// id is the lowest id whose match_name equals the entry's disc_match, or NULL when there is none.
#define VEXA_ARCHIVE_FIELDS                                                            \
  "SELECT a.id, a.program_name, a.disc_name, '', a.description, a.directory, '', " \
  "(SELECT d.id FROM discs d WHERE d.match_name = a.disc_match ORDER BY d.id LIMIT 1)"
// Completed by a table and its condition.
constexpr const char* kProgramColumns = VEXA_PROGRAM_FIELDS " FROM ";
constexpr const char* kArchiveColumns = VEXA_ARCHIVE_FIELDS " FROM ";
// The same with the folded text as the ninth column, for a copy of everything searchable.
constexpr const char* kProgramRows =
    VEXA_PROGRAM_FIELDS ", p.folded FROM programs p JOIN discs d ON d.id = p.disc_id ORDER BY p.id";
#undef VEXA_PROGRAM_FIELDS

// An entry is left out when a disc of the shelf that it names holds a program in its folder:
// that program is found from the disc's own catalogue.
#define VEXA_ARCHIVE_NOT_ON_SHELF                                            \
  " AND NOT EXISTS (SELECT 1 FROM discs d JOIN programs p ON p.disc_id = d.id " \
  "WHERE d.match_name = a.disc_match AND p.dir_key = a.dir_key)"
// Begins with AND, so it must follow a condition; kArchiveRows supplies "WHERE 1" for that reason.
constexpr const char* kArchiveNotOnShelf = VEXA_ARCHIVE_NOT_ON_SHELF;
constexpr const char* kArchiveRows = VEXA_ARCHIVE_FIELDS
    ", a.folded FROM archive a WHERE 1" VEXA_ARCHIVE_NOT_ON_SHELF " ORDER BY a.id";
#undef VEXA_ARCHIVE_FIELDS
#undef VEXA_ARCHIVE_NOT_ON_SHELF

// The query as SQL parts and its bound values: ?1 the folded text (a GLOB pattern for the index,
// its wildcards escaped, or the plain text), ?2 the lower-case text when it carries Polish
// letters.
struct TQuery {
  // Stripped is bound as plain text, Pattern for the index, and Lower as ?2.
  std::string Stripped, Pattern, Lower;
  bool UseIndex = false;
  bool CheckLetters = false;
};

TQuery MakeQuery(std::string_view text) {
  TQuery q;
  q.Stripped = FoldStripped(text);
  // A trigram index cannot match fewer than three characters, so shorter queries scan instead.
  q.UseIndex = CharacterCount(q.Stripped) >= 3;
  // "*text*", with the text's own *, ? and [ as one-character sets that match only themselves.
  q.Pattern = "*";
  // For example, "a*b" becomes "*a[*]b*".
  for (const char c : q.Stripped) {
    if (c == '*' || c == '?' || c == '[') {
      q.Pattern += '[';
      q.Pattern += c;
      q.Pattern += ']';
    } else {
      q.Pattern += c;
    }
  }
  q.Pattern += '*';
  // Taken from the raw text, since folding removes the letters this check looks for.
  q.CheckLetters = HasPolishLetters(text);
  q.Lower = FoldLower(text);
  return q;
}

// The FROM and WHERE part of the programs' (archive false) or the entries' search.
std::string Where(const TQuery& q, bool archive) {
  std::string sql;
  if (archive) {
    sql = q.UseIndex ? "archive_fts f JOIN archive a ON a.id = f.rowid WHERE f.folded GLOB ?1"
                     : "archive a WHERE instr(a.folded, ?1) > 0";
    if (q.CheckLetters) {
      sql += " AND instr(shelf_lower(a.program_name || char(10) || a.description), ?2) > 0";
    }
    // The not-on-shelf filter applies to both forms, so archive entries already found through a
    // disc's catalogue never appear twice.
    return sql + kArchiveNotOnShelf + (q.UseIndex ? " ORDER BY f.rowid" : " ORDER BY a.id");
  }
  sql = q.UseIndex ? "program_fts f JOIN programs p ON p.id = f.rowid "
                     "JOIN discs d ON d.id = p.disc_id WHERE f.folded GLOB ?1"
                   : "programs p JOIN discs d ON d.id = p.disc_id WHERE instr(p.folded, ?1) > 0";
  if (q.CheckLetters) sql += " AND instr(shelf_lower(p.name || char(10) || p.description), ?2) > 0";
  // The index gives its rows in rowid order when asked by that name; by p.id it would sort them
  // all before the first one.
  return sql + (q.UseIndex ? " ORDER BY f.rowid" : " ORDER BY p.id");
}

void Bind(TSqlStatement& s, const TQuery& q) {
  // ?1 is the pattern for the index and the plain folded text for instr.
  s.Bind(1, q.UseIndex ? q.Pattern : q.Stripped);
  if (q.CheckLetters) s.Bind(2, q.Lower);
}

TShelfHit HitRow(const TSqlStatement& s, bool archive) {
  TShelfHit hit;
  // The sign keeps the two tables' ids apart; ShelfHitOf reads it back.
  hit.Key = archive ? -s.Int(0) : s.Int(0);
  hit.Program = s.Text(1);
  hit.Disc = s.Text(2);
  hit.Category = s.Text(3);
  hit.Description = s.Text(4);
  hit.Directory = s.Text(5);
  hit.CategoryKey = s.Text(6);
  // NULL (no disc of that name) becomes 0, which makes ArchiveOnly true.
  hit.DiscId = s.IsNull(7) ? 0 : s.Int(7);
  hit.FromArchive = archive;
  return hit;
}

// Runs the programs' and then the entries' search, columns chosen by full.
template <class TSink>
TStatus Run(const TShelfStore& store, std::string_view text, bool full, TSink sink) {
  const TQuery q = MakeQuery(text);
  // An empty folded text finds nothing and is not an error.
  if (q.Stripped.empty()) return Success();
  for (const bool archive : {false, true}) {
    const std::string columns = full ? (archive ? kArchiveColumns : kProgramColumns)
                                     : (archive ? "SELECT a.id FROM " : "SELECT p.id FROM ");
    TSqlStatement s(store.Db(), columns + Where(q, archive));
    Bind(s, q);
    int status;
    while ((status = s.Step()) == SQLITE_ROW) sink(s, archive);
    // A step error stops before the archive search.
    if (status != SQLITE_DONE) return s.Error();
  }
  return Success();
}

}  // namespace

struct TShelfSearch::TState {
  const TShelfStore& Store;
  TQuery Query;
  bool Archive = false;  // the programs are read first, then the archive entries
  // Kept open between Next calls, so each call resumes where the last one stopped.
  std::unique_ptr<TSqlStatement> Statement;
};

TShelfSearch::TShelfSearch(const TShelfStore& store, std::string_view text)
    : F(new TState{store, MakeQuery(text), false, nullptr}) {
  // A query that folds to nothing is at its end from the start.
  FAtEnd = F->Query.Stripped.empty();
}

TShelfSearch::~TShelfSearch() = default;

// Statements are prepared when first needed. When the programs statement runs out, it is dropped
// and the archive statement takes over. With count 10, 4 programs and 20 entries, the first call
// returns 4 program keys and 6 entry keys.
TResult<std::vector<std::int64_t>> TShelfSearch::Next(std::size_t count) {
  std::vector<std::int64_t> keys;
  while (!FAtEnd && keys.size() < count) {
    if (!F->Statement) {
      F->Statement = std::make_unique<TSqlStatement>(
          F->Store.Db(), std::string(F->Archive ? "SELECT a.id FROM " : "SELECT p.id FROM ") +
                             Where(F->Query, F->Archive));
      Bind(*F->Statement, F->Query);
    }
    const int status = F->Statement->Step();
    if (status == SQLITE_ROW) {
      keys.push_back(F->Archive ? -F->Statement->Int(0) : F->Statement->Int(0));
      continue;
    }
    if (status != SQLITE_DONE) {
      // After an error the search stays at its end.
      FAtEnd = true;
      return F->Statement->Error();
    }
    F->Statement.reset();
    // Becomes true only when the archive statement has finished.
    FAtEnd = F->Archive;
    F->Archive = true;
  }
  return keys;
}

TResult<std::vector<std::int64_t>> SearchShelfKeys(const TShelfStore& store, std::string_view text) {
  std::vector<std::int64_t> keys;
  auto done = Run(store, text, false, [&](const TSqlStatement& s, bool archive) {
    keys.push_back(archive ? -s.Int(0) : s.Int(0));
  });
  if (!done) return done.Error();
  return keys;
}

TStatus SearchShelf(const TShelfStore& store, std::string_view text,
                    const std::function<void(const TShelfHit&)>& sink) {
  return Run(store, text, true,
             [&](const TSqlStatement& s, bool archive) { sink(HitRow(s, archive)); });
}

TResult<TShelfHit> ShelfHitOf(const TShelfStore& store, std::int64_t key) {
  const bool archive = key < 0;
  // The archive form has no not-on-shelf filter, so any entry's key resolves.
  const std::string sql = archive ? std::string(kArchiveColumns) + "archive a WHERE a.id = ?1"
                                  : std::string(kProgramColumns) +
                                        "programs p JOIN discs d ON d.id = p.disc_id "
                                        "WHERE p.id = ?1";
  TSqlStatement s(store.Db(), sql);
  s.Bind(1, archive ? -key : key);
  const int status = s.Step();
  if (status == SQLITE_ROW) return HitRow(s, archive);
  // A key with no row gives SQLITE_NOTFOUND.
  if (status == SQLITE_DONE) return TError{SQLITE_NOTFOUND, "no hit " + std::to_string(key)};
  return s.Error();
}

TResult<std::int64_t> DiscOfArchiveName(const TShelfStore& store, std::string_view discName) {
  TSqlStatement s(store.Db(), "SELECT id FROM discs WHERE match_name = ?1 ORDER BY id LIMIT 1");
  // The name is folded the same way as the search text before it is compared with match_name.
  s.Bind(1, FoldStripped(discName));
  const int status = s.Step();
  if (status == SQLITE_ROW) return s.Int(0);
  if (status == SQLITE_DONE) return std::int64_t{0};
  return s.Error();
}

TResult<TShelfHit> ProgramInDirectory(const TShelfStore& store, std::int64_t discId,
                                      std::string_view directory) {
  TSqlStatement s(store.Db(), std::string(kProgramColumns) +
                                  "programs p JOIN discs d ON d.id = p.disc_id "
                                  "WHERE p.disc_id = ?1 AND p.dir_key = ?2 ORDER BY p.id LIMIT 1");
  // DirectoryKey turns the directory into the dir_key form the index stores.
  s.Bind(1, discId).Bind(2, DirectoryKey(directory));
  const int status = s.Step();
  if (status == SQLITE_ROW) return HitRow(s, false);
  // An empty hit, with Program empty, when the disc has no program there.
  if (status == SQLITE_DONE) return TShelfHit{};
  return s.Error();
}

TStatus ForEachSearchable(const TShelfStore& store,
                          const std::function<void(const TShelfHit&, std::string_view)>& sink) {
  for (const bool archive : {false, true}) {
    TSqlStatement s(store.Db(), archive ? kArchiveRows : kProgramRows);
    int status;
    while ((status = s.Step()) == SQLITE_ROW) {
      // Column 8 is read straight from the handle. A NULL text gives an empty view, and the byte
      // count sets the view's length.
      const auto* folded = reinterpret_cast<const char*>(sqlite3_column_text(s.Handle(), 8));
      sink(HitRow(s, archive),
           std::string_view(folded ? folded : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(s.Handle(), 8))));
    }
    if (status != SQLITE_DONE) return s.Error();
  }
  return Success();
}
