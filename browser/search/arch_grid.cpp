#include "browser/search/arch_grid.h"

#include "browser/ui/qt_text.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace {

const char* const kHeaders[kArchGridColumns] = {"Nazwa programu", "Nazwa płyty", "Katalog", "Opis"};

constexpr int kRowHeight = 18;

// Column widths are estimated from per-character advances (cheap for any number of rows) and
// only the texts whose estimate comes close to the widest are measured exactly, since kerning
// makes a text at most a few per cent narrower or wider than its characters' sum.
constexpr double kEstimateSlack = 0.9;
constexpr std::size_t kMaxExactlyMeasured = 64;

const std::string kNoText;

}  // namespace

// ---- model ---------------------------------------------------------------------------------

int TArchGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TArchGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kArchGridColumns;
}

QVariant TArchGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return Cp1250ToQString(Cell(index.column(), index.row()));
}

QVariant TArchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kArchGridColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::InitialSortOrderRole) return static_cast<int>(Qt::AscendingOrder);
  return {};
}

void TArchGridModel::SetRows(std::vector<TArchGridRow> rows) {
  beginResetModel();
  FRows = std::move(rows);
  for (std::size_t i = 0; i < FRows.size(); ++i) FRows[i].Index = i;
  endResetModel();
}

const std::string& TArchGridModel::Cell(int column, int row) const {
  if (column < 0 || column >= kArchGridColumns || row < 0 ||
      static_cast<std::size_t>(row) >= FRows.size()) {
    return kNoText;
  }
  return FRows[static_cast<std::size_t>(row)].Cells[static_cast<std::size_t>(column)];
}

void TArchGridModel::SortRows(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kArchGridColumns) return;
  const auto col = static_cast<std::size_t>(column);
  QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
  // One sort key per row, made once; comparing two keys is then a plain byte comparison.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(FRows.size());
  for (const TArchGridRow& row : FRows) keys.push_back(collator.sortKey(Cp1250ToQString(row.Cells[col])));
  std::vector<std::size_t> permutation(FRows.size());
  std::iota(permutation.begin(), permutation.end(), std::size_t{0});
  const bool descending = order == Qt::DescendingOrder;
  std::sort(permutation.begin(), permutation.end(), [&](std::size_t a, std::size_t b) {
    const int c = keys[a].compare(keys[b]);
    if (c != 0) return descending ? c > 0 : c < 0;
    return FRows[a].Index < FRows[b].Index;
  });
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<TArchGridRow> sorted;
  sorted.reserve(FRows.size());
  for (std::size_t i : permutation) sorted.push_back(std::move(FRows[i]));
  FRows = std::move(sorted);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- view ----------------------------------------------------------------------------------

TArchGrid::TArchGrid(QWidget* parent) : QTableView(parent) {
  setModel(&FModel);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(FSortColumn, FSortOrder);
  header->setHighlightSections(false);
  connect(header, &QHeaderView::sectionClicked, this, &TArchGrid::HeaderClicked);
}

int TArchGrid::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TArchGrid::SetCurrentRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  const QModelIndex index = FModel.index(row, 0);
  setCurrentIndex(index);
  scrollTo(index);
}

void TArchGrid::SetSortColumn(int column, Qt::SortOrder order) {
  FSortColumn = column;
  FSortOrder = order;
  horizontalHeader()->setSortIndicator(column, order);
}

void TArchGrid::Sort() { FModel.SortRows(FSortColumn, FSortOrder); }

void TArchGrid::HeaderClicked(int column) {
  // The header may have turned its indicator itself; the grid's own state decides.
  if (RowCount() < 2) {
    horizontalHeader()->setSortIndicator(FSortColumn, FSortOrder);
    return;
  }
  const Qt::SortOrder order =
      column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                : Qt::AscendingOrder;
  SetSortColumn(column, order);
  Sort();
  emit ClickSort(column);
}

void TArchGrid::AutoSizeColumn(int column) {
  if (column < 0 || column >= kArchGridColumns) return;
  const QFontMetrics metrics(font());
  std::array<int, 256> advance{};
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    advance[static_cast<std::size_t>(byte)] =
        metrics.horizontalAdvance(Cp1250ToQString(std::string_view(&c, 1)));
  }
  const std::vector<TArchGridRow>& rows = FModel.Rows();
  std::vector<std::pair<int, int>> estimates;  // (estimated width, row)
  estimates.reserve(rows.size());
  int widest = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int width = 0;
    for (char c : rows[r].Cells[static_cast<std::size_t>(column)]) {
      width += advance[static_cast<unsigned char>(c)];
    }
    widest = std::max(widest, width);
    estimates.emplace_back(width, static_cast<int>(r));
  }
  std::erase_if(estimates, [&](const auto& e) { return e.first < widest * kEstimateSlack; });
  if (estimates.size() > kMaxExactlyMeasured) {
    std::partial_sort(estimates.begin(), estimates.begin() + kMaxExactlyMeasured, estimates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    estimates.resize(kMaxExactlyMeasured);
  }
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int width = horizontalHeader()->sectionSizeHint(column);
  for (const auto& [estimate, row] : estimates) {
    const QModelIndex index = FModel.index(row, column);
    width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
  }
  // The item size hint counts the text margin once on each side, but the styles draw the text
  // inside a second such margin; without it the widest text would be cut short.
  const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  horizontalHeader()->resizeSection(column, width + 2 * textMargin);
}

void TArchGrid::StretchLastVisibleColumn() {
  QHeaderView* header = horizontalHeader();
  int last = -1;
  int others = 0;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    if (last >= 0) others += header->sectionSize(last);
    last = logical;
  }
  if (last < 0) return;
  const int room = viewport()->width() - others;
  if (room > header->sectionSize(last)) header->resizeSection(last, room);
}

void TArchGrid::keyboardSearch(const QString&) {
  // Typed keys are the results window's business (it jumps on the key's release).
}

void TArchGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  StretchLastVisibleColumn();
}
