// The shelf window of vexa-polka ("Półka płyt VEXA-CD"): the discs on the shelf, one search field
// over every disc's programs and archive indexes, a results grid with the description below, and
// the scan of the shelf folders in the background with its progress. A thin window: everything
// it shows comes from the shelf library.
#pragma once

#include "shelf/polka/hit_model.h"
#include "shelf/shelf_scan.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;

// What opens a disc in the browser: the place (folder, image or mount point) and the program to
// select. Returns false when the browser could not be started.
using TBrowserLauncher = std::function<bool(const std::string& place, const std::string& program)>;

class TfrmPolka : public QWidget {
  Q_OBJECT
 public:
  // dataDir: the shelf's data folder (ShelfDataDir() in the program).
  explicit TfrmPolka(const std::string& dataDir, QWidget* parent = nullptr);
  ~TfrmPolka() override;

  // Opens the store; false (after telling the user) when it cannot be opened.
  bool OpenShelf();
  void SetLauncher(TBrowserLauncher launcher) { FLauncher = std::move(launcher); }
  void SetUdfReader(TUdfReader reader) { FUdfReader = std::move(reader); }
  // The browser's single-copy lock (DefaultInstanceLockPath() unless a test sets another).
  void SetBrowserLockPath(std::string path) { FBrowserLock = std::move(path); }

  // The controls, named as the handlers and tests know them.
  QPushButton *btnDodajFolder, *btnSkanuj, *btnNazwa, *btnZamknij, *btnAnuluj;
  QLabel *lblPlyty, *lblSzukaj, *lblWyniki, *lblOpis, *lblPostep;
  QTreeWidget* lstPlyty;
  QLineEdit* txtSzukaj;
  QTableView* grdWyniki;
  QPlainTextEdit* memOpis;
  QProgressBar* barPostep;
  TShelfHitModel* Hits;

  // Handlers.
  void btnDodajFolderClick();
  void AddFolder(const QString& folder);  // the folder chosen in the dialog
  void btnSkanujClick();
  void btnNazwaClick();
  void btnAnulujClick();
  void txtSzukajChange();
  void grdWynikiSelect();
  void OpenHit(int row);  // Enter or double click on a hit

  bool Scanning() const { return FScan != nullptr; }
  // Waits for a running scan to end (for tests and closing).
  void WaitForScan();
  void FillDiscs();

 signals:
  void ScanFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The scan running in the background, with its own connection to the database.
  struct TScanJob {
    std::atomic<bool> Cancel{false};
    std::thread Thread;
  };
  void StartScan();
  void ScanProgress(const TScanProgress& progress);
  void ScanDone(TResult<TScanReport> report);
  void OpenDisc(std::int64_t discId, const std::string& label, const std::string& program);

  std::string FDataDir;
  std::unique_ptr<TShelfStore> FStore;
  std::unique_ptr<TScanJob> FScan;
  TBrowserLauncher FLauncher;
  TUdfReader FUdfReader;
  std::string FBrowserLock;
};

// The message asking for a disc that is not present.
QString InsertDiscMessage(const QString& label);
