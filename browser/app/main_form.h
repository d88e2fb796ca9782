// The main window of the browser (frmMain): the command buttons at the top, the category tree,
// the description pane, the program list with its action buttons and right-click menu, the
// program hints, and the start-up and tear-down of the browser.
//
// The window is one class over files by purpose: main_form.cpp (controls and layout),
// main_start.cpp (start-up and tear-down), main_tree.cpp (the category tree), main_list.cpp (the
// program list and its selection), main_keys.cpp (the window-level input and closing rules) and
// main_command_guard.cpp (one command at a time). Its commands live in their own files: main_actions.cpp (Uruchom, Instaluj, Info,
// Zrzut), main_commands.cpp (Drzewo, Wyjście, Pomoc, O programie, the closing rule),
// main_hints.cpp (the program hints), main_find.cpp (Znajdź), main_options.cpp (Opcje) and
// main_copy.cpp (Kopiuj). Every other window reaches the browser's state through Browser()
// (browser_state.h), whose frmMain is this window once it exists.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TListaElement;

class TfrmMain : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The start-up, in the order the rest of the browser relies on. discArgument is the DISC of
  // `vexa_cds [DISC]`. Returns the exit code when the browser must end before its window is
  // shown (the message has been shown then), nothing when it may run.
  std::optional<int> FormCreate(const std::optional<std::string>& discArgument);
  // The tear-down after the window has closed: settings saved once more, catalogue and archive
  // index released.
  void FormDestroy();

  // Lays the controls out for the current window size (called on every resize).
  void ArrangeControls();
  // Empties the category tree. Qt frees a tree's items recursively, a stack frame per level, which
  // a chain of categories nested a hundred thousand deep would overflow: they go here, deepest
  // first, without recursion.
  void ClearCategoryTree();
  // Adds the categories whose parent key is K (any letter case) below Parent (nullptr: top level).
  void AddCategoryNodes(QTreeWidgetItem* parent, const std::string& k);
  // Shows category K: its description and, for a category without sub-categories, its programs.
  void ShowCategory(QTreeWidgetItem* node, const std::string& k);
  // Shows the program of list line Index: its description and the action buttons.
  void ShowProgram(int index);
  // The hint text of list line Index: up to five lines separated by CR.
  QString ProgramHintText(int index) const;
  // The category key a tree node carries.
  static std::string NodeKey(const QTreeWidgetItem* node);

  // Handlers (named as the window's controls and events).
  void TreeKategorieChange();
  void TreeKategorieExpanding(QTreeWidgetItem* node);
  // Opens the node's parents so that it can be seen; unlike the user's opening of a branch, this
  // shows none of their categories.
  void RevealNode(QTreeWidgetItem& node);
  // Selects the first program called Name (UTF-8) in its category, as a click on its category
  // and then on it would (vexa_cds --program); nothing when the disc has no such program.
  void StartAtProgram(const std::string& name);
  void lstProgramyClick();
  void lstProgramyMouseDown(Qt::MouseButton button, const QPoint& pos);
  void lstProgramyMouseMove(const QPoint& pos);
  void btnExecClick();
  void Instaluj1Click();
  void btnInstallClick();
  void Instaluj2Click();
  void btnInfoClick();
  void Info1Click();
  void btnViewClick();
  void Zrzut1Click();
  void btnCopyClick();
  void Kopiuj1Click();
  void btnFindClick();
  void btnOptionClick();
  void ChangeTreeClick();
  void btnExitClick();
  void btnHelpClick();
  void btnAboutClick();
  // The closing rule every way of closing the window goes through.
  void FormCloseQuery(bool& canClose);

  // Runs one of the window's commands (its buttons and menu items start them all through here).
  // While it runs no other command can start: the window takes no input, input that reaches it
  // meanwhile is dropped rather than kept for later, and the window manager's close is refused.
  void RunCommand(void (TfrmMain::*command)());
  bool CommandRunning() const { return FCommandRunning; }

  // Controls, named as the other windows and the tests find them.
  QToolButton* btnExit = nullptr;
  QToolButton* btnFind = nullptr;
  QToolButton* btnOption = nullptr;
  QToolButton* btnHelp = nullptr;
  QToolButton* ChangeTree = nullptr;
  QToolButton* btnAbout = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* lblKategoria = nullptr;
  QLabel* lblProgramy = nullptr;
  QLabel* lblOpis = nullptr;
  QFrame* KategoriePanel = nullptr;
  QTreeWidget* TreeKategorie = nullptr;
  QFrame* OpisPanel = nullptr;
  QPlainTextEdit* memOpis = nullptr;
  QFrame* ProgramyPanel = nullptr;
  QListWidget* lstProgramy = nullptr;
  QToolButton* btnExec = nullptr;
  QToolButton* btnInstall = nullptr;
  QToolButton* btnCopy = nullptr;
  QToolButton* btnInfo = nullptr;
  QToolButton* btnView = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* Instaluj1 = nullptr;  // "Uruchom"
  QAction* Instaluj2 = nullptr;  // "Instaluj"
  QAction* Kopiuj1 = nullptr;    // "Kopiuj"
  QAction* Info1 = nullptr;      // "Info"
  QAction* Zrzut1 = nullptr;     // "Zrzut"

  // The current-disc results window; the layout switch frees it (its nodes are the old tree's).
  QPointer<QWidget> frmZnalezione;
  // The archive results window; the next search frees it.
  QPointer<QWidget> frmArchZnalez;

  // Set when the window closes because the user chose another interface: no question, no save.
  bool FSwitchingInterface = false;
  // Set when the closing rule let the window close: this exit's settings are saved.
  bool FOptionsSavedOnClose = false;
  // The size the controls were last laid out for, border included (see ArrangeControls).
  int FLastWidth = 648;
  int FLastHeight = 507;
  int FHintItem = -1;

 signals:
  // The window has closed for good: the browser ends, whatever other windows are open.
  void Closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The designed window: at least 640 x 480. The layout rule counts in the window's outer size,
  // border and caption included; the designed window had a border of 8 pixels across and 27 down
  // (client 632 x 453 in 640 x 480). Qt gives the client size, so the rule is given that plus
  // the designed border: the controls fill the client area with the designed margins.
  static constexpr int kMinWidth = 640;
  static constexpr int kMinHeight = 480;
  static constexpr int kDesignBorderWidth = 8;
  static constexpr int kDesignBorderHeight = 27;

  void CreateControls();
  void DisableActionButtons();
  // The selected line of the program list, or -1.
  int SelectedLine() const;
  // The selected program, or nullptr when no line is selected.
  const TListaElement* SelectedProgram() const;
  // Opens a file of the selected program through the shell (Uruchom, Instaluj, Info).
  void OpenProgramFile(std::string_view discPath);
  // The line of the program list under a point of its viewport, or -1.
  int LineAt(const QPoint& pos) const;
  // Shows line Index's hint below the line at the mouse point (viewport coordinates).
  void ShowLineHint(int index, const QPoint& pos);
  // The list's menu items are enabled exactly when their buttons are.
  void EnableMenuItemsAsButtons();
  void PopupAt(const QPoint& globalPos);
  // Down or Up on the list while its framed line is not selected: selects that line. True when
  // the key has been used so.
  bool SelectFramedLine(const QKeyEvent& key);
  bool IsProgramListWidget(const QObject* object) const;
  void UpdateNodeIcon(QTreeWidgetItem* node);
  // True for input (mouse, keys, shortcuts) to this window while a command runs.
  bool IsInputDuringCommand(const QObject* watched, const QEvent* event) const;

  bool FArchiveReadQueued = false;
  bool FCommandRunning = false;
  bool FRevealingNode = false;
};
