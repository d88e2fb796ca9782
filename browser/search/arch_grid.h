// The grid of the archive results window: a table of rows of four code page 1250 texts (program
// name, disc name, directory, description) with a header row, shown through a model of our own so
// that tens of thousands of rows cost one small record each and only the visible cells are ever
// converted for the screen. It gives the results window the operations it needs: hidden columns
// that keep their data, sorting by a column with the Polish collation and a sort indicator,
// sorting by a header click (a second click on the same header reverses the order), column
// widths sized to the widest text, and the last visible column stretched to the grid's width.
//
// Rows here are the data rows only: row 0 is the first row under the header.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One data row of the grid; the texts are code page 1250 bytes.
struct TArchGridRow {
  std::array<std::string, 4> Cells;
  std::size_t Index = 0;  // the row's place before any sorting; ties in a sort keep this order
};

constexpr int kArchGridColumns = 4;

class TArchGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // Replaces all rows; each row's Index is set to its place in the new list.
  void SetRows(std::vector<TArchGridRow> rows);
  const std::vector<TArchGridRow>& Rows() const { return FRows; }
  // The text of a cell, code page 1250; empty outside the grid.
  const std::string& Cell(int column, int row) const;
  // Sorts the rows by a column with the Polish collation; equal texts keep their Index order.
  void SortRows(int column, Qt::SortOrder order);

 private:
  std::vector<TArchGridRow> FRows;
};

class TArchGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TArchGrid(QWidget* parent = nullptr);

  TArchGridModel& Model() { return FModel; }
  const TArchGridModel& Model() const { return FModel; }
  int RowCount() const { return FModel.rowCount(); }
  // The current data row, -1 when none.
  int CurrentRow() const;
  void SetCurrentRow(int row);

  int SortColumn() const { return FSortColumn; }
  Qt::SortOrder SortOrder() const { return FSortOrder; }
  void SetSortColumn(int column, Qt::SortOrder order);
  // Sorts the rows by the sort column in the sort direction.
  void Sort();

  // Widens or narrows a column to its widest text, the header's included.
  void AutoSizeColumn(int column);
  // Widens the last visible column so the columns fill the grid's width (never narrows it).
  void StretchLastVisibleColumn();

 signals:
  // A header click has sorted the rows (the grid's own sorting, then this).
  void ClickSort(int column);

 protected:
  void keyboardSearch(const QString& search) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void HeaderClicked(int column);

  TArchGridModel FModel;
  int FSortColumn = 0;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
