// The main window's find command: the find dialog, then exactly one search (the current disc or
// the archive of earlier discs), whose results window is shown above the main window (not above other programs), or
// the warning that nothing was found. The main window keeps at most one results window of each
// kind, as its children, in the two pointers given here; each search frees the previous ones
// (the tree layout switch frees the current-disc one itself, since its lines name tree nodes).
#pragma once

#include "browser/search/u_show_find.h"

#include <QPointer>
#include <QString>

#include <functional>

class TArchive;

// What the find command works with.
struct TFindContext {
  QWidget* MainWindow = nullptr;  // parent of the dialog and the results windows; busy cursor
  TFoundTarget Target;            // the main window's tree, list and catalogue
  // The archive index, called only when the archive search runs (it may wait for the index's
  // read to end); unset or null: no index.
  std::function<const TArchive*()> Archive;
  QString HelpFile;               // AppDir + "VEXAS.HLP", for the dialog's "&Pomoc"
};

// TfrmMain.btnFindClick: frees both results windows, asks with the find dialog, creates a
// TfrmZnalezione and a TfrmArchZnalez hidden, runs the chosen search with the typed text (in
// code page 1250; a character that code page lacks matches nothing), shows its window or the
// warning "Brak elementów spełniających ten warunek.", and frees the window not shown. The
// pointers hold the windows that remain (null for a freed one).
void RunFindCommand(const TFindContext& context, QPointer<QWidget>& frmZnalezione,
                    QPointer<QWidget>& frmArchZnalez);
