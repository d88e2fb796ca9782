#include "browser/copy/u_kopiuj.h"

#include "base/code_page.h"
#include "browser/copy/copy_animation.h"
#include "browser/copy/copy_labels.h"
#include "browser/copy/copy_messages.h"
#include "browser/copy/copy_paths.h"
#include "browser/copy/image_copy.h"
#include "browser/copy/password_dialog.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/key_press_tracker.h"
#include "browser/zip/zip_names.h"
#include "platform/host_files.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace {

constexpr int kClientWidth = 376;
constexpr int kClientHeight = 153;
constexpr int kStartInterval = 100;
constexpr int kListedEntriesMax = 20;
constexpr std::chrono::milliseconds kTextInterval(40);
constexpr std::chrono::milliseconds kEventInterval(40);
// A file this large takes long enough to copy (a second and more from a slow disc) that its name
// must show before its copy starts; it is copied in pieces of this size, with events handled
// between them.
constexpr std::int64_t kLargeFile = 1 << 20;

const QString kCr = QStringLiteral("\r");

QString HostText(const std::string& utf8) { return QString::fromStdString(utf8); }

bool SkippedForPassword(const TZipUnit& zip) {
  return std::any_of(zip.ZipItems.begin(), zip.ZipItems.end(),
                     [](const TZFItem& item) { return item.Status == kStatusBadPassword; });
}

// Selects the entries a password is for: those skipped for it, and the encrypted ones that a
// wrong password which passed the one-byte check turned into noise. Their total size.
std::int64_t SelectEntriesForPassword(TZipUnit& zip) {
  std::int64_t total = 0;
  for (TZFItem& item : zip.ZipItems) {
    item.Selected = item.Status == kStatusBadPassword ||
                    (item.Encrypted && item.Status == kStatusBadCrc);
    if (item.Selected) total += item.UncompressedSize;
  }
  return total;
}

// The password as code page 1250 bytes, where the code page holds it, and as UTF-8 bytes.
std::vector<std::string> PasswordForms(const QString& password) {
  std::vector<std::string> forms;
  std::string utf8 = password.toStdString();
  if (auto cp1250 = Utf8ToCp1250(utf8)) {
    forms.push_back(std::move(*cp1250));
    if (forms.back() == utf8) return forms;
  }
  forms.push_back(std::move(utf8));
  return forms;
}

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TfrmKopiuj::TfrmKopiuj(const TCopyParams& copy, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FCopy(copy) {
  setObjectName(QStringLiteral("frmKopiuj"));
  setWindowTitle(QStringLiteral("Kopiowanie..."));

  AnimateDysk = new TCopyAnimation(this);
  lblNazwa = new QLabel(this);
  lblNazwa->setObjectName(QStringLiteral("lblNazwa"));
  lblLokalV = new QLabel(this);
  lblLokalV->setObjectName(QStringLiteral("lblLokalV"));
  // File names from the disc or an archive are shown as they are, never as HTML.
  lblNazwa->setTextFormat(Qt::PlainText);
  lblLokalV->setTextFormat(Qt::PlainText);
  ProgressFile = new QProgressBar(this);
  ProgressFile->setObjectName(QStringLiteral("ProgressFile"));
  ProgressFile->setRange(0, 100);
  ProgressFile->setValue(0);
  ProgressFile->setTextVisible(false);
  ProgressFile->setAccessibleName(QStringLiteral("Postęp kopiowania"));
  btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
  btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
  TimerCopy = new QTimer(this);
  TimerCopy->setObjectName(QStringLiteral("TimerCopy"));
  TimerCopy->setInterval(kStartInterval);

  auto* texts = new QVBoxLayout;
  texts->addWidget(lblNazwa);
  texts->addWidget(lblLokalV);
  texts->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(AnimateDysk);
  top->addLayout(texts, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(btnAnuluj);
  bottom->addStretch(1);
  auto* client = new QVBoxLayout(this);
  client->addLayout(top);
  client->addWidget(ProgressFile);
  client->addLayout(bottom);
  // The texts hold a file name and a from-and-to line of at most 32 characters: room for 32
  // characters a good deal wider than the average one.
  lblNazwa->setMinimumWidth(lblNazwa->fontMetrics().horizontalAdvance(QString(32, QLatin1Char('W'))) * 2 / 3);
  setFixedSize(sizeHint().expandedTo(QSize(kClientWidth, kClientHeight)));

  connect(TimerCopy, &QTimer::timeout, this, &TfrmKopiuj::TimerCopyTimer);
  connect(btnAnuluj, &QPushButton::clicked, this, &TfrmKopiuj::btnAnulujClick);
  WatchKeyPresses();
  TimerCopy->start();
}

TfrmKopiuj::~TfrmKopiuj() = default;

bool TfrmKopiuj::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) FormActivate();
  return QDialog::event(event);
}

void TfrmKopiuj::FormActivate() {
  if (!FFirstActivate) return;
  FFirstActivate = false;
  FStartPending = true;
}

void TfrmKopiuj::TimerCopyTimer() {
  if (!FStartPending || FCancelled) return;
  QCoreApplication::processEvents();
  if (FCancelled) return;  // cancelled while the window was settling
  FStartPending = false;
  TimerCopy->stop();
  const bool copied = DoCopy();
  if (FCancelled) return;  // the cancel closed the window already
  done(copied ? kMrOk : kMrCancel);
}

bool TfrmKopiuj::DoCopy() { return IsArchivePath(FCopy.CopySource) ? Unpack() : CopyTree(); }

bool TfrmKopiuj::Unpack() {
  const QString source = HostText(FCopy.CopySource);
  if (!IsExistingFile(FCopy.CopySource)) {
    ShowErrorReport(QStringLiteral("Błąd: Nie mogę znaleźć archiwa. ") + source);
    return false;
  }
  FZip = std::make_unique<TZipUnit>();
  if (FTickSource) FZip->SetTickSource(FTickSource);
  if (FZip->OpenZip(FCopy.CopySource) != 0) {
    ShowErrorReport(UnopenableArchiveMessage(FCopy.CopySource, ZipFailure(*FZip)));
    FZip.reset();
    return false;
  }
  // The target folder that cannot be made is named with its reason before anything is read.
  if (const TStatus made = CreateDirectoryWithParents(FCopy.CopyTarget); !made) {
    ShowErrorReport(QStringLiteral("Błąd: Błąd podczas rozpakowywania archiwum.") + kCr + kCr +
                    HostText(made.Error().Message));
    FZip->CloseZip();
    FZip.reset();
    return false;
  }
  ProgressFile->setRange(0, 100);
  ProgressFile->setValue(0);
  ShowFitted(lblNazwa, QStringLiteral("Trwa rozpakowywanie archiwum ZIP "));
  ShowPlaces(lblLokalV, QString(), HostText(FCopy.CopyTarget));
  FUnzipMode = true;
  FUnzipTotal = FZip->GetZipSize();
  int32_t result = FZip->UnzipFiles(FCopy.CopyTarget, std::string(), true, true, false,
                                    [this] { UnzipProgress(); });
  if (result == 0 && !FCancelled) result = UnpackWithPassword();
  bool unpacked = false;
  if (FCancelled) {
    // The user's break: the window is closing already, the partial entry was removed.
  } else if (result != 0) {
    ShowErrorReport(QStringLiteral("Błąd: Błąd podczas rozpakowywania archiwum.") + kCr + kCr +
                    HostText(ZipFailure(*FZip)));
  } else {
    WarnAboutSkippedEntries(*FZip);
    unpacked = true;
  }
  FZip->CloseZip();
  FZip.reset();
  FUnzipMode = false;
  return unpacked;
}

int32_t TfrmKopiuj::UnpackWithPassword() {
  const std::string& source = FCopy.CopySource;
  const QString archiveName = HostText(source.substr(source.rfind('/') + 1));
  bool wrongPassword = false;
  while (SkippedForPassword(*FZip)) {
    QString typed;
    {
      TfrmHaslo frmHaslo(archiveName, wrongPassword, this);
      if (RunModal(frmHaslo) != kMrOk) return 0;  // the entries stay listed as not unpacked
      typed = frmHaslo.TakePassword();
      FPasswordGiven = true;
    }
    // Archives made on Windows hold the password's code page 1250 bytes, those made on Linux
    // mostly its UTF-8 bytes: each form is tried until one fits.
    std::vector<std::string> forms = PasswordForms(typed);
    typed.fill(QChar(0));
    int32_t result = 0;
    for (std::string& password : forms) {
      if (result == 0 && !FCancelled && SkippedForPassword(*FZip)) {
        FUnzipTotal = SelectEntriesForPassword(*FZip);
        ProgressFile->setValue(0);
        result = FZip->UnzipSelected(FCopy.CopyTarget, password, true, true, false,
                                     [this] { UnzipProgress(); });
      }
      std::fill(password.begin(), password.end(), '\0');
    }
    if (result != 0 || FCancelled) return result;
    wrongPassword = true;
  }
  return 0;
}

void TfrmKopiuj::WarnAboutSkippedEntries(const TZipUnit& zip) {
  QStringList names;
  int skipped = 0;
  for (const TZFItem& item : zip.ZipItems) {
    if (!EntryNotUnpacked(item)) continue;
    if (++skipped <= kListedEntriesMax) {
      names << HostText(EntryNameToUtf8(item.Path + item.FileName, item.UnicodeName)) +
                   NotUnpackedReason(item, FPasswordGiven);
    }
  }
  if (skipped == 0) return;
  QString message = QStringLiteral("Uwaga: nie rozpakowano następujących plików:") + kCr +
                    names.join(kCr);
  if (skipped > kListedEntriesMax) {
    message += kCr + QStringLiteral("i %1 innych").arg(skipped - kListedEntriesMax);
  }
  ExtMessageDlg(message, QString(), kDlgWarning, MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
}

void TfrmKopiuj::UnzipProgress() {
  int32_t filesDone = 0;
  int64_t bytesDone = 0;
  FZip->GetUnzipProgress(filesDone, bytesDone);
  // Rounded half to even, as the percentage always was.
  const int position =
      FUnzipTotal <= 0
          ? 0
          : static_cast<int>(std::nearbyint(static_cast<double>(bytesDone) / FUnzipTotal * 100));
  ProgressFile->setValue(std::min(position, 100));
  repaint();
  QCoreApplication::processEvents();  // this is where "&Anuluj" reaches the window
}

bool TfrmKopiuj::CopyTree() {
  SetProgressRange(FCopy.CopySize);
  FUnzipMode = false;
  ShowPlaces(lblLokalV, HostText(FCopy.CopySource), HostText(FCopy.CopyTarget));
  TCopyWalkResult result;
  {
    // The host (and with it an image it reads) goes before the messages: the disc is free then.
    const std::unique_ptr<TCopyHost> host = MakeCopyHost(FCopy.CopySource, FCopy.DiscRoot);
    result = CopyDirectory(FCopy.CopySource, FCopy.CopyTarget, *host, *this);
  }
  SetProgressPosition(FProgress);
  if (result.Outcome == TCopyOutcome::Failed) {
    ShowErrorReport(QStringLiteral("Błąd: Błąd podczas kopiowania.") + kCr + kCr +
                    HostText(result.Reason));
  } else if (result.Outcome == TCopyOutcome::Done && !result.NotCopied.empty()) {
    ExtMessageDlg(NotCopiedWarning(FCopy.CopySource, result.NotCopied, kListedEntriesMax),
                  QString(), kDlgWarning, MsgButtons({kMbOK}), kMbOK, kMbOK, 0);
  }
  return result.Outcome == TCopyOutcome::Done;
}

void TfrmKopiuj::FileStarted(const std::string& name, const std::string& sourceDir,
                             const std::string& targetDir, std::int64_t size) {
  FFileName = name;
  FFileSource = sourceDir;
  FFileTarget = targetDir;
  FFileShown = false;
  // A large file is named, and the window painted, before its copy starts.
  FEventsAtOnce = size >= kLargeFile;
  ShowCurrentFile(FEventsAtOnce);
  if (isSignalConnected(QMetaMethod::fromSignal(&TfrmKopiuj::CopyingFile))) {
    emit CopyingFile(HostText(name));
  }
}

void TfrmKopiuj::ShowCurrentFile(bool atOnce) {
  // Every text change repaints the window; over thousands of small files the painting would cost
  // more than the copying, so the texts change at most every kTextInterval, which the eye cannot
  // tell from every file. The window paints only when it handles events, and then the texts are
  // brought up to the file under way.
  if (FFileShown) return;
  const auto now = std::chrono::steady_clock::now();
  if (!atOnce && now - FTextShown < kTextInterval) return;
  FTextShown = now;
  FFileShown = true;
  ShowFitted(lblNazwa, HostText(FFileName));
  ShowPlaces(lblLokalV, HostText(FFileSource), HostText(FFileTarget));
}

void TfrmKopiuj::Advance(std::int64_t bytes) {
  FProgress += bytes;  // shown when events are handled, and at the end
}

void TfrmKopiuj::HandlePendingEvents() {
  // Handling events (and with them painting the bar) costs more than copying a small file, so
  // between files and between the pieces of a large file it happens at most every
  // kEventInterval: a click on "&Anuluj" or Escape still stops the walk, inside a large file
  // too, within that time, and the bar moves 25 times a second, smoothly to the eye.
  const auto now = std::chrono::steady_clock::now();
  if (!FEventsAtOnce && now - FEventsHandled < kEventInterval) return;
  FEventsAtOnce = false;
  FEventsHandled = now;
  ShowCurrentFile(false);
  SetProgressPosition(FProgress);
  QCoreApplication::processEvents();
}

void TfrmKopiuj::SetProgressRange(std::int64_t total) {
  FProgressScale = total > INT_MAX ? total / INT_MAX + 1 : 1;
  FProgress = 0;
  ProgressFile->setRange(0, static_cast<int>(std::max<std::int64_t>(total, 0) / FProgressScale));
  ProgressFile->setValue(0);
}

void TfrmKopiuj::SetProgressPosition(std::int64_t position) {
  ProgressFile->setValue(
      static_cast<int>(std::min<std::int64_t>(position / FProgressScale, ProgressFile->maximum())));
}

void TfrmKopiuj::btnAnulujClick() {
  if (FUnzipMode && FZip) FZip->BreakUnzip();
  FCancelled = true;
  QCoreApplication::processEvents();
  done(kMrCancel);
}

void TfrmKopiuj::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && IsReleaseOfOwnPress(*event, this)) {
    btnAnulujClick();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

void TfrmKopiuj::keyPressEvent(QKeyEvent* event) {
  // Escape cancels when it is released, not when it is pressed.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmKopiuj::reject() {
  if (!FCancelled) btnAnulujClick();
}
