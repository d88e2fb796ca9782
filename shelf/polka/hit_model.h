// The results grid of the shelf window as a model over the database: it holds the hits' keys
// only and reads a row when the view asks for it (a few hundred kept), so a search over a shelf
// of 150,000 programs keeps no copy of them in memory.
#pragma once

#include "shelf/shelf_search.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class TShelfHitModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { kColProgram, kColDisc, kColCategory, kColumnCount };

  explicit TShelfHitModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetStore(const TShelfStore* store) { FStore = store; }
  // Replaces the hits by those of a search, of which the first rows are read now and the rest
  // as the view asks for them (canFetchMore, fetchMore).
  void SetSearch(std::unique_ptr<TShelfSearch> search);
  // The whole hit of a row (read when not kept); Key 0 when the row is out of range.
  TShelfHit HitAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  const TShelfStore* FStore = nullptr;
  std::unique_ptr<TShelfSearch> FSearch;
  std::vector<std::int64_t> FKeys;
  // The rows read lately, the most recent first.
  mutable std::list<std::pair<std::int64_t, TShelfHit>> FRecent;
  mutable std::unordered_map<std::int64_t, std::list<std::pair<std::int64_t, TShelfHit>>::iterator>
      FRecentByKey;
};

// "tylko w archiwum", the mark of a program only an archive index names.
QString ArchiveOnlyMark();
