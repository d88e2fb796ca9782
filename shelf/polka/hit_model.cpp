/*
 * A lazily filled table model. SetSearch pulls the first batch of database keys, fetchMore appends
 * further batches as the view scrolls, and data reads each row's hit by key from the store through
 * a small most-recent-first cache. Rows exist for keys only, so rowCount grows batch by batch
 * until the search reports its end. Until SetStore is called, every row reads as an empty hit.
 */
#include "shelf/polka/hit_model.h"

namespace {
// Cap of the hit cache; beyond it the least recently read row is dropped.
constexpr std::size_t kKeptRows = 512;
constexpr std::size_t kRowsPerFetch = 200;
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

QString ArchiveOnlyMark() { return QStringLiteral("tylko w archiwum"); }

void TShelfHitModel::SetSearch(std::unique_ptr<TShelfSearch> search) {
  beginResetModel();
  FSearch = std::move(search);
  FKeys.clear();
  FRecent.clear();
  FRecentByKey.clear();
  if (FSearch) {
    // A failed first batch leaves the model with no rows.
    auto first = FSearch->Next(kRowsPerFetch);
    if (first) FKeys = std::move(first).Value();
  }
  endResetModel();
}

bool TShelfHitModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && FSearch && !FSearch->AtEnd();
}

void TShelfHitModel::fetchMore(const QModelIndex& parent) {
  // Only the top level fetches, and nothing is fetched once the search is at its end.
  if (!canFetchMore(parent)) return;
  auto more = FSearch->Next(kRowsPerFetch);
  // A failed or empty batch inserts no rows; for example, 200 keys added to 400 insert rows 400 to
  // 599.
  if (!more || more.Value().empty()) return;
  const int first = static_cast<int>(FKeys.size());
  beginInsertRows({}, first, first + static_cast<int>(more.Value().size()) - 1);
  FKeys.insert(FKeys.end(), more.Value().begin(), more.Value().end());
  endInsertRows();
}

TShelfHit TShelfHitModel::HitAt(int row) const {
  // A default hit is returned when the row is out of range or there is no store.
  if (row < 0 || static_cast<std::size_t>(row) >= FKeys.size() || !FStore) return {};
  const std::int64_t key = FKeys[static_cast<std::size_t>(row)];
  if (const auto kept = FRecentByKey.find(key); kept != FRecentByKey.end()) {
    // splice moves the node to the front without invalidating iterators, so the map entry stays
    // valid.
    FRecent.splice(FRecent.begin(), FRecent, kept->second);
    return kept->second->second;
  }
  auto hit = ShelfHitOf(*FStore, key);
  if (!hit) return {};
  FRecent.emplace_front(key, std::move(hit).Value());
  FRecentByKey[key] = FRecent.begin();
  // Evicting the back entry removes the row read longest ago.
  if (FRecent.size() > kKeptRows) {
    FRecentByKey.erase(FRecent.back().first);
    FRecent.pop_back();
  }
  return FRecent.front().second;
}

int TShelfHitModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FKeys.size());
}

int TShelfHitModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TShelfHitModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return {};
  }
  // Each of a row's three cells calls HitAt, so the first read caches the hit for the other two.
  const TShelfHit hit = HitAt(index.row());
  switch (index.column()) {
    case kColProgram: return Q(hit.Program);
    case kColDisc:
      return hit.ArchiveOnly() ? Q(hit.Disc) + QStringLiteral(" (") + ArchiveOnlyMark() + ')'
                               : Q(hit.Disc);
    case kColCategory: return Q(hit.Category);
  }
  return {};
}

QVariant TShelfHitModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kColProgram: return QStringLiteral("Program");
    case kColDisc: return QStringLiteral("Płyta");
    case kColCategory: return QStringLiteral("Kategoria");
  }
  return {};
}
