// The grid of the archive results window: a table of the hits of an archive search with a header
// row, shown through a model of our own. A row is one hit: the number of its line in the loaded
// archive index (4 bytes, kept twice: in the rows' order and in the index's). Its four texts
// (program name, disc name, directory, description) are taken from the index's scrambled bytes
// only when asked for, so that hundreds of thousands of rows cost little memory and only the
// visible cells are ever converted for the screen. It gives the results window the operations it
// needs: hidden columns that keep their data, sorting by a column with the Polish collation and a
// sort indicator, sorting by a header click (a second click on the same header reverses the
// order), column widths sized to the widest text, and the last visible column stretched to the
// grid's width.
//
// Rows here are the data rows only: row 0 is the first row under the header.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TArchive;

constexpr int kArchGridColumns = 4;

class TArchGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // One row: the number of a line of the archive index.
  using THit = std::uint32_t;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The grid before a search: one empty row.
  void Clear();
  // Replaces all rows with the hits: lines of archive in ascending order, which is each row's
  // place before any sorting (equal texts keep it). The archive must stay as it is while the rows
  // refer to it (the browser's index lives from its load to the end of the run).
  void SetHits(const TArchive& archive, std::vector<THit> lines);
  // The text of a cell, code page 1250; empty outside the grid and in the empty row.
  std::string Cell(int column, int row) const;
  // The same as the index holds it, scrambled with Key() (a view into the index).
  std::string_view ScrambledCell(int column, int row) const;
  unsigned char Key() const;
  // Sorts the rows by a column with the Polish collation; equal texts keep their index order.
  void SortRows(int column, Qt::SortOrder order);

 private:
  // The text of a cell of a line.
  std::string_view LineCell(int column, THit line) const;

  const TArchive* FArchive = nullptr;
  std::vector<THit> FHits;  // in index order: a sort reads the index front to back
  std::vector<THit> FRows;  // the same, one per row in the rows' order
  int FEmptyRows = 0;       // the rows of a grid without hits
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
