// The shelf window's work: the scan in the background, and opening a hit's disc in the browser
// (asking for the disc when it is not present, and ending a running browser first).
#include "shelf/polka/polka_window.h"

#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "platform/running_browser.h"
#include "platform/single_instance.h"
#include "shelf/shelf_folders.h"
#include "shelf/shelf_texts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Converts a std::string to a QString, reading its bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The limit, in milliseconds (10000, so ten seconds), given to EndRunningBrowser before OpenDisc
// gives up on opening a disc.
constexpr int kBrowserEndMs = 10000;

}  // namespace

// The scan thread holds a pointer to FScan->Cancel, so the window asks it to stop and joins it
// before FScan is destroyed. A std::thread that is still joinable when destroyed would end the
// program through std::terminate.
TfrmPolka::~TfrmPolka() {
  if (FScan) {
    FScan->Cancel = true;
    if (FScan->Thread.joinable()) FScan->Thread.join();
  }
}

void TfrmPolka::StartScan() {
  // Only one scan runs at a time, and none runs before OpenShelf has set FStore.
  if (FScan || !FStore) return;
  FScan = std::make_unique<TScanJob>();
  // A range of 0 to 0 shows the bar as busy until the first progress report gives it a real range.
  barPostep->setRange(0, 0);
  lblPostep->setText(QStringLiteral("Szukanie płyt w folderach półki…"));
  for (QWidget* w : std::initializer_list<QWidget*>{lblPostep, barPostep, btnAnuluj}) w->show();
  btnSkanuj->setEnabled(false);
  btnDodajFolder->setEnabled(false);
  // The queued lambdas below check this guarded pointer, so a report that arrives after the window
  // is gone does nothing.
  QPointer<TfrmPolka> self(this);
  // This points into FScan, which stays alive until ScanDone or the destructor has joined the
  // thread.
  const std::atomic<bool>* cancel = &FScan->Cancel;
  // The scan has its own connection to the database; the window's stays free for searching.
  FScan->Thread = std::thread([self, cancel, dataDir = FDataDir, udf = FUdfReader] {
    // This is only a starting value; each branch below overwrites it.
    TResult<TScanReport> report = TError{0, ""};
    auto store = TShelfStore::Open(dataDir);
    if (!store) {
      report = store.Error();
    } else {
      TScanOptions options;
      options.Folders = LoadShelfFolders(dataDir);
      options.ReadUdf = udf;
      options.Cancel = cancel;
      // Called on the scan thread; each report is copied and posted to the window's thread, where
      // the widgets may be touched.
      options.Progress = [self](const TScanProgress& p) {
        QMetaObject::invokeMethod(self, [self, p] { if (self) self->ScanProgress(p); },
                                  Qt::QueuedConnection);
      };
      report = ScanShelf(*store.Value(), options);
    }
    // Posting the result is the thread's last step, so the join in ScanDone waits only for the
    // thread to return.
    QMetaObject::invokeMethod(self, [self, report] { if (self) self->ScanDone(report); },
                              Qt::QueuedConnection);
  });
}

void TfrmPolka::ScanProgress(const TScanProgress& p) {
  // Progress that arrives after FScan is cleared, or a report with no path, leaves the bar as it
  // is.
  if (!FScan || p.Path.empty()) return;
  barPostep->setRange(0, static_cast<int>(p.Total));
  barPostep->setValue(static_cast<int>(p.Done));
  // Done counts finished discs, so the text is 1-based: Done 0 of Total 5 reads "Płyta 1 z 5".
  lblPostep->setText(QStringLiteral("Płyta %1 z %2: %3").arg(p.Done + 1).arg(p.Total).arg(Q(p.Path)));
}

void TfrmPolka::ScanDone(TResult<TScanReport> report) {
  if (FScan && FScan->Thread.joinable()) FScan->Thread.join();
  // FScan is cleared before the buttons come back, so Scanning() is false and StartScan can run
  // again.
  FScan.reset();
  for (QWidget* w : std::initializer_list<QWidget*>{lblPostep, barPostep, btnAnuluj}) w->hide();
  btnSkanuj->setEnabled(true);
  btnDodajFolder->setEnabled(true);
  // The scan wrote through its own connection, so the disc list and the current search are read
  // again through the window's store.
  FillDiscs();
  txtSzukajChange();
  if (!report) {
    ShowErrorReport(QStringLiteral("Skanowanie półki nie powiodło się: ") +
                    Q(report.Error().Message));
  } else if (!report.Value().Missing.empty()) {
    QString list;
    // Each missing place goes on its own line of the question.
    for (const auto& p : report.Value().Missing) list += QStringLiteral("\n") + Q(p.Path);
    if (AskYesNo(QStringLiteral("Tych płyt nie ma już w ich miejscach:") + list +
                 QStringLiteral("\n\nCzy zapomnieć te miejsca? (Płyty pozostaną na półce do "
                                "wyszukiwania.)"))) {
      // Places are forgotten only through the window's connection, after the scan's connection has
      // been closed with its thread.
      if (auto done = ForgetPlaces(*FStore, report.Value().Missing); !done) {
        ShowErrorReport(Q(done.Error().Message));
      }
      // The list is filled again so that the forgotten places disappear from it.
      FillDiscs();
    }
  }
  // Emitted last, after any questions, so a listener sees the final list and results.
  emit ScanFinished();
}

void TfrmPolka::btnAnulujClick() {
  // This only sets the flag that the scan reads through options.Cancel. The window stays in its
  // scanning state until ScanDone arrives.
  if (FScan) FScan->Cancel = true;
}

// The scan's end arrives as an event; the user's keys and clicks wait meanwhile, so nothing is
// started on a window that is closing.
void TfrmPolka::WaitForScan() {
  while (FScan) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

void TfrmPolka::OpenHit(int row) {
  const TShelfHit hit = Hits->HitAt(row);
  // A Key of 0 is treated as no hit, and the call ends; so does a shelf that is not open.
  if (hit.Key == 0 || !FStore) return;
  // A disc known only from archive lists has no place to open, so the user is told so and nothing
  // else happens.
  if (hit.ArchiveOnly()) {
    ExtMessageDlg(Q(NotOnShelfText(hit.Disc)), {}, kDlgInformation, MsgButtons({kMbOK}), kMbOK,
                  kMbOK);
    return;
  }
  std::string program = hit.Program;
  if (hit.FromArchive) {
    // The program of that folder on the disc, under the name its catalogue gives it.
    auto inDisc = ProgramInDirectory(*FStore, hit.DiscId, hit.Directory);
    // If the lookup fails or gives an empty name, the hit's own program name is kept.
    if (inDisc && !inDisc.Value().Program.empty()) program = inDisc.Value().Program;
  }
  auto disc = FStore->Disc(hit.DiscId);
  if (!disc) return;
  // The disc's label names it in the request, or its title when the label is empty. The reference
  // stays valid because disc lives until the end of the function.
  const std::string& label = disc.Value().Label.empty() ? disc.Value().Title : disc.Value().Label;
  // OpenDisc is given the program name picked above.
  OpenDisc(hit.DiscId, label, program);
}

void TfrmPolka::OpenDisc(std::int64_t discId, const std::string& label, const std::string& program) {
  // An empty result means no place of this disc is present now.
  auto place = PresentPlaceOf(*FStore, discId);
  if (!place) {
    // Asked for, and opened as soon as it appears (a disc put in, an image added by a scan).
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("frmWlozPlyte"));
    ask.setWindowTitle(QStringLiteral("Półka płyt VEXA-CD"));
    const QString message = InsertDiscMessage(Q(label));
    ask.setProperty("messageText", message);
    auto* text = new QLabel(message, &ask);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &ask);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    auto* layout = new QVBoxLayout(&ask);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Every second the timer looks for the disc again. When it finds it, it stores the place and
    // accepts the dialog. The [&] capture is valid because place and ask outlive the modal run.
    QTimer poll(&ask);
    connect(&poll, &QTimer::timeout, &ask, [&] {
      if ((place = PresentPlaceOf(*FStore, discId))) ask.accept();
    });
    poll.start(1000);
    if (RunModal(ask) != QDialog::Accepted) return;
    // One more look covers an accepted dialog that has not set place; if the disc is still absent,
    // nothing opens.
    if (!place) place = PresentPlaceOf(*FStore, discId);
    if (!place) return;
  }
  // A lock path set through SetBrowserLockPath wins; otherwise the default lock path is used.
  const std::string lock = FBrowserLock.empty() ? DefaultInstanceLockPath() : FBrowserLock;
  // A running browser has to end before the new one starts on this disc. If it does not end in
  // time, nothing is launched.
  if (!EndRunningBrowser(lock, kBrowserEndMs)) {
    ShowErrorReport(QStringLiteral("Przeglądarka płyty nie zakończyła pracy. Zamknij ją i spróbuj "
                                   "ponownie."));
    return;
  }
  // A launcher that was never set counts as a failed start.
  if (!FLauncher || !FLauncher(place->Path, program)) {
    ShowErrorReport(QStringLiteral("Nie można uruchomić przeglądarki płyty (vexa_cds)."));
  }
}
