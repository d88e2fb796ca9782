// The archive results window: the hits of a search of the archive of earlier discs, one row per
// program and disc, in a grid sorted by program name, and a detail view of one row (disc,
// directory, full name, description) in a read-only text. Escape hides the window; Enter (from
// the second key released in the grid on) or a double click opens the details; a typed key jumps
// to the next program whose name begins with it. SearchArchive fills a fresh window.
#pragma once

#include <QWidget>

#include <functional>
#include <string_view>

class TArchive;
class TArchGrid;
class TDisplayMemo;

class TfrmArchZnalez : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmArchZnalez(QWidget* parent = nullptr);

  // Grid handlers. Key is the released key (a Qt key code) with the modifiers held.
  void lstArchFindKeyUp(int key, Qt::KeyboardModifiers shift);
  void lstArchFindDblClickCell(int row);
  void lstArchFindClickSort();
  // Detail view handlers.
  void DescClick();
  void DescKeyUp(int key);
  void DescEnter();

  // Shows the details of a data row (0 = the first row under the header); a negative row means
  // the last row.
  void ShowDetails(int row);
  void HideDetails();
  // "Otwórz płytę z półki" on the current row (shelf_open.h).
  void OpenFromShelfClick();

  TArchGrid* lstArchFind;
  TDisplayMemo* Desc;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void AddOpenFromShelf();

  // Set by the first key released in the grid, whoever pressed it: Enter opens the details only
  // from the second key release on, so the Enter that started the search does not open them.
  bool FEnterArmed = false;
};

// The code page 1250 character a released key stands for in the grid's jump: Shift with a digit
// gives the character above it on a US keyboard, Alt (or AltGr) with A, C, E, L, O, S, X or Z a
// Polish letter, and any other key its own character. Zero for keys without a character (arrows,
// Page Up/Down, Home, End, function and modifier keys) and for characters code page 1250 lacks.
unsigned char ArchJumpCharacter(int key, Qt::KeyboardModifiers modifiers);

// Searches the archive (the matching of the archive index) and fills Form's grid with the hits,
// showing the progress window meanwhile and the busy cursor on MainWindow (may be null). With
// hits: columns 0 and 1 sized to their text, no empty row left, rows sorted by name, the first
// row current. True when something was found. The rows refer to the archive's lines, so the
// archive stays as it is while Form shows them.
bool SearchArchive(const TArchive& archive, QWidget* mainWindow, bool byName, bool byDescription,
                   bool caseSensitive, TfrmArchZnalez& form, std::string_view pattern);

// The same with the index got from archive once the progress window shows (null: no index, no
// hit): a search that has to wait for the index's read waits under that window. An index file
// that could not be read is reported at every search (no hit), and *reported (when given) is set.
bool SearchArchive(const std::function<const TArchive*()>& archive, QWidget* mainWindow,
                   bool byName, bool byDescription, bool caseSensitive, TfrmArchZnalez& form,
                   std::string_view pattern, bool* reported = nullptr);
