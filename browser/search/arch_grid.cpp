#include "browser/search/arch_grid.h"

#include "browser/search/arch.h"
#include "browser/search/arch_grid_order.h"
#include "browser/ui/qt_text.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <array>
#include <limits>

namespace {

const char* const kHeaders[kArchGridColumns] = {"Nazwa programu", "Nazwa płyty", "Katalog", "Opis"};

constexpr int kRowHeight = 18;

// Column widths are estimated from per-character advances (cheap for any number of rows) and
// only the texts whose estimate comes close to the widest are measured exactly, since kerning
// makes a text at most a few per cent narrower or wider than its characters' sum.
constexpr double kEstimateSlack = 0.9;
constexpr std::size_t kMaxExactlyMeasured = 64;

}  // namespace

// ---- model ---------------------------------------------------------------------------------

int TArchGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return FArchive != nullptr ? static_cast<int>(FRows.size()) : FEmptyRows;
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

void TArchGridModel::Clear() {
  beginResetModel();
  FArchive = nullptr;
  FHits = {};
  FRows = {};
  FEmptyRows = 1;
  endResetModel();
}

void TArchGridModel::SetHits(const TArchive& archive, std::vector<THit> lines) {
  beginResetModel();
  FArchive = &archive;
  FHits = std::move(lines);
  // The view counts rows in int: more hits than that cannot be shown (nor held by any index).
  if (FHits.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    FHits.resize(static_cast<std::size_t>(std::numeric_limits<int>::max()));
  }
  FHits.shrink_to_fit();
  FRows = FHits;
  endResetModel();
}

std::string_view TArchGridModel::ScrambledCell(int column, int row) const {
  if (FArchive == nullptr || row < 0 || static_cast<std::size_t>(row) >= FRows.size()) return {};
  return LineCell(column, FRows[static_cast<std::size_t>(row)]);
}

std::string_view TArchGridModel::LineCell(int column, THit line) const {
  if (column < 0 || column >= kArchGridColumns || line >= FArchive->LineCount()) return {};
  const TArchiveLineFields fields = SplitArchiveLine(FArchive->Line(line));
  switch (column) {
    case 0: return fields.ProgramName;
    case 1: return fields.DiscName;
    case 2: return fields.Directory;
    default: return fields.Description;
  }
}

unsigned char TArchGridModel::Key() const { return FArchive != nullptr ? FArchive->Key() : 0; }

std::string TArchGridModel::Cell(int column, int row) const {
  std::string text(ScrambledCell(column, row));
  const unsigned char key = Key();
  for (char& c : text) c = static_cast<char>(c ^ key);
  return text;
}

void TArchGridModel::SortRows(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kArchGridColumns || FArchive == nullptr) return;
  // The texts come in index order whatever the rows' order: the order sorted to does not depend
  // on it, and the index is read front to back.
  std::vector<TArchSortItem> items(FHits.size());
  for (std::size_t i = 0; i < FHits.size(); ++i) items[i] = {LineCell(column, FHits[i]), FHits[i]};
  std::vector<THit> sorted =
      TArchGridCollation(Key()).SortLines(items, order == Qt::DescendingOrder);
  items = {};
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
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
  // The advances by scrambled byte, as the index holds the texts.
  std::array<int, 256> scrambledAdvance{};
  const unsigned char key = FModel.Key();
  for (int byte = 0; byte < 256; ++byte) {
    scrambledAdvance[static_cast<std::size_t>(byte ^ key)] = advance[static_cast<std::size_t>(byte)];
  }
  const int rows = FModel.rowCount();
  std::vector<std::pair<int, int>> estimates;  // (estimated width, row)
  estimates.reserve(static_cast<std::size_t>(rows));
  int widest = 0;
  for (int r = 0; r < rows; ++r) {
    int width = 0;
    for (char c : FModel.ScrambledCell(column, r)) {
      width += scrambledAdvance[static_cast<unsigned char>(c)];
    }
    widest = std::max(widest, width);
    estimates.emplace_back(width, r);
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
