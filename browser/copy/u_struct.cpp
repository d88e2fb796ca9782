#include "browser/copy/u_struct.h"

#include "browser/copy/copy_messages.h"
#include "browser/copy/copy_paths.h"
#include "browser/copy/directory_list.h"
#include "browser/copy/format_bytes.h"
#include "browser/ui/accessibility.h"
#include "browser/ui/app_help.h"
#include "browser/ui/ext_dial.h"
#include "browser/ui/key_press_tracker.h"
#include "browser/ui/keyboard_rules.h"
#include "browser/zip/tsunzip.h"
#include "platform/help.h"
#include "platform/host_files.h"
#include "platform/volumes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr int kClientWidth = 361;
constexpr int kClientHeight = 306;
constexpr int kStartInterval = 100;
// How often the count's figure is looked at while it runs.
constexpr int kCountPollInterval = 25;

const QString kUnknownFigure = QStringLiteral("???");

// The base directory of copies; an empty setting (only a hand-edited file has one) falls back to
// the default the settings give a new user.
std::string BaseDirectory(const std::string& sciezka) {
  if (!sciezka.empty()) return sciezka;
  return QDir::homePath().toStdString() + "/VEXA/";
}

// Dir itself when it exists, else the nearest existing directory above it; empty when none.
std::string NearestExistingDirectory(std::string dir) {
  while (!dir.empty()) {
    if (IsExistingDirectory(dir)) return dir;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    const auto slash = dir.rfind('/');
    if (slash == std::string::npos) return {};
    dir.resize(slash + 1);
  }
  return {};
}

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes to copy; an error with the ZIP unit's reason when the archive cannot be opened.
TResult<std::int64_t> SourceSize(const std::string& path, const std::string& discRoot,
                                 const TSizeProgress& goOn) {
  if (!IsArchivePath(path)) return DirectorySize(path, discRoot, goOn);
  if (!IsExistingFile(path)) return std::int64_t(0);
  // An archive that exists but cannot be opened is reported here, with the reason, rather than
  // as an archive with nothing in it.
  auto zip = std::make_unique<TZipUnit>();
  if (zip->OpenZip(path) != 0) return TError{zip->ZipError, ZipFailure(*zip)};
  const std::int64_t size = zip->GetZipSize();
  zip->CloseZip();
  return size;
}

QString DriveText(const TVolume& volume) {
  QString text = QString::fromStdString(volume.RootPath);
  if (!volume.Label.empty()) text += QStringLiteral(" [%1]").arg(QString::fromStdString(volume.Label));
  return text;
}

}  // namespace

TfrmStuct::TfrmStuct(TCopyParams& copy, std::string sciezka, std::string appDir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FCopy(copy),
      FSciezka(BaseDirectory(sciezka)),
      FAppDir(std::move(appDir)) {
  setObjectName(QStringLiteral("frmStuct"));
  setWindowTitle(QStringLiteral("Kopiowanie - wybór katalogu"));
  SizeCount = [discRoot = FCopy.DiscRoot](const std::string& path, const TSizeProgress& goOn) {
    return SourceSize(path, discRoot, goOn);
  };
  BuildControls();
  FormCreate();
  FirstS->start();
}

void TfrmStuct::BuildControls() {
  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  GroupBox1 = named(new QGroupBox(this), "GroupBox1");
  lblKatalog = named(new QLabel(QStringLiteral("Ka&talog:"), GroupBox1), "lblKatalog");
  txtKatalog = named(new QLineEdit(GroupBox1), "txtKatalog");
  lblKatalog->setBuddy(txtKatalog);
  Label3 = named(new QLabel(QStringLiteral("&Drzewo katalogów:"), GroupBox1), "Label3");
  StructDirectory = named(new TDirectoryListBox(GroupBox1), "StructDirectory");
  Label3->setBuddy(StructDirectory);
  NameAfterLabel(*txtKatalog, lblKatalog->text());
  NameAfterLabel(*StructDirectory, Label3->text());
  cmbDrive = named(new QComboBox(GroupBox1), "cmbDrive");
  cmbDrive->setAccessibleName(QStringLiteral("Dysk"));
  lblFree = named(new QLabel(QStringLiteral("Ilość wolnego miejsca na dysku:"), GroupBox1), "lblFree");
  lblCopy = named(new QLabel(QStringLiteral("Do skopiowania:"), GroupBox1), "lblCopy");
  lblFreeAfter =
      named(new QLabel(QStringLiteral("Wolne miejsce po skopiowaniu:"), GroupBox1), "lblFreeAfter");
  lblFreeV = named(new QLabel(kUnknownFigure, GroupBox1), "lblFreeV");
  lblCopyV = named(new QLabel(kUnknownFigure, GroupBox1), "lblCopyV");
  lblFreeAfterV = named(new QLabel(kUnknownFigure, GroupBox1), "lblFreeAfterV");
  // Room for figures up to a petabyte, so the dialog does not change its width when they come.
  const int figureWidth =
      lblFreeV->fontMetrics().horizontalAdvance(QStringLiteral("-9,999,999,999,999,999"));
  for (auto [caption, value] : {std::pair{lblFree, lblFreeV}, std::pair{lblCopy, lblCopyV},
                                std::pair{lblFreeAfter, lblFreeAfterV}}) {
    // A figure is read with what it counts.
    value->setAccessibleDescription(caption->text());
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(figureWidth);
  }

  auto* group = new QGridLayout(GroupBox1);
  group->addWidget(lblKatalog, 0, 0, 1, 2);
  group->addWidget(txtKatalog, 1, 0, 1, 2);
  group->addWidget(Label3, 2, 0, 1, 2);
  group->addWidget(StructDirectory, 3, 0, 1, 2);
  group->addWidget(cmbDrive, 4, 0, 1, 2);
  group->addWidget(lblFree, 5, 0);
  group->addWidget(lblFreeV, 5, 1);
  group->addWidget(lblCopy, 6, 0);
  group->addWidget(lblCopyV, 6, 1);
  group->addWidget(lblFreeAfter, 7, 0);
  group->addWidget(lblFreeAfterV, 7, 1);
  group->setRowStretch(3, 1);

  btnKopiuj = named(new QPushButton(QStringLiteral("&Kopiuj"), this), "btnKopiuj");
  btnAnuluj = named(new QPushButton(QStringLiteral("&Anuluj"), this), "btnAnuluj");
  btnPomoc = named(new QPushButton(QStringLiteral("&Pomoc"), this), "btnPomoc");
  btnKopiuj->setEnabled(false);
  btnKopiuj->setDefault(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnKopiuj);
  buttons->addWidget(btnAnuluj);
  buttons->addWidget(btnPomoc);
  buttons->addStretch(1);

  auto* client = new QHBoxLayout(this);
  client->addWidget(GroupBox1, 1);
  client->addLayout(buttons);

  FirstS = named(new QTimer(this), "FirstS");
  FirstS->setInterval(kStartInterval);

  connect(FirstS, &QTimer::timeout, this, &TfrmStuct::FirstSTimer);
  connect(cmbDrive, &QComboBox::activated, this, &TfrmStuct::cmbDriveChange);
  connect(StructDirectory, &TDirectoryListBox::DirectoryChanged, this,
          &TfrmStuct::StructDirectoryChange);
  connect(txtKatalog, &QLineEdit::textChanged, this, &TfrmStuct::ShowFreeSpace);
  connect(btnKopiuj, &QPushButton::clicked, this, &TfrmStuct::btnKopiujClick);
  connect(btnAnuluj, &QPushButton::clicked, this, &TfrmStuct::btnAnulujClick);
  connect(btnPomoc, &QPushButton::clicked, this, &TfrmStuct::btnPomocClick);
  for (QWidget* control : std::initializer_list<QWidget*>{txtKatalog, StructDirectory, cmbDrive,
                                                          btnKopiuj, btnAnuluj, btnPomoc}) {
    control->installEventFilter(this);
  }
  WatchKeyPresses();
  OpenHelpOnF1(*this, [this] { btnPomocClick(); });

  // Never smaller than the classic client area; larger when the fonts need it.
  setFixedSize(sizeHint().expandedTo(QSize(kClientWidth, kClientHeight)));
}

void TfrmStuct::FormCreate() {
  FStarted = false;
  for (const TVolume& volume : MountedVolumes()) {
    cmbDrive->addItem(DriveText(volume), QByteArray::fromStdString(volume.RootPath));
  }
  // The base directory, or the nearest existing folder above it, else its volume's root.
  const std::string start = NearestExistingDirectory(FSciezka);
  SelectDriveOf(start.empty() ? std::string("/") : start);
  {
    const QSignalBlocker quiet(StructDirectory);  // the default target comes below
    if (start.empty() || !StructDirectory->SetDirectory(start)) {
      if (!StructDirectory->SetDirectory(SelectedDriveRoot())) StructDirectory->SetDirectory("/");
    }
  }
  txtKatalog->setText(QString::fromStdString(DefaultTarget(FSciezka, FCopy.CopyTarget)));
  ShowFreeSpace();
}

void TfrmStuct::SelectDriveOf(const std::string& dir) {
  const TVolume volume = VolumeOf(dir);
  int index = cmbDrive->findData(QByteArray::fromStdString(volume.RootPath));
  if (index < 0) {
    // A volume the box leaves out (a tmpfs, say) still holds the directory shown.
    cmbDrive->addItem(DriveText(volume), QByteArray::fromStdString(volume.RootPath));
    index = cmbDrive->count() - 1;
  }
  cmbDrive->setCurrentIndex(index);
}

std::string TfrmStuct::SelectedDriveRoot() const {
  const std::string root = cmbDrive->currentData().toByteArray().toStdString();
  return root.empty() ? std::string("/") : root;
}

void TfrmStuct::ShowFreeSpace() {
  // The space of the file system that will hold the typed target: that of its nearest existing
  // folder, which may be another file system than the drive box's entry.
  const std::string typed = txtKatalog->text().toStdString();
  std::string holder = typed.starts_with('/') ? NearestExistingDirectory(typed) : std::string();
  if (holder.empty()) holder = SelectedDriveRoot();
  auto free = FreeBytes(holder);
  FFreeSpace = free ? free.Value() : 0;
  lblFreeV->setText(QString::fromStdString(FormatBytes(FFreeSpace)));
  if (!btnKopiuj->isEnabled()) return;  // the size is not known yet
  FFreeAfter = FFreeSpace - FCopy.CopySize;
  // Too little space is shown in red but does not stop the copy.
  QPalette palette = lblFreeAfterV->palette();
  palette.setColor(QPalette::WindowText, FFreeAfter < 0 ? QColor(255, 0, 0) : QColor(0, 0, 0));
  lblFreeAfterV->setPalette(palette);
  lblFreeAfterV->setText(QString::fromStdString(FormatBytes(FFreeAfter)));
}

void TfrmStuct::FirstSTimer() {
  if (FStarted) return;
  FStarted = true;
  // A source that is not on the disc has nothing to copy; nothing is read from where it leads.
  TResult<std::int64_t> size = std::int64_t{0};
  if (FCopy.SourceOnDisc) {
    std::optional<TResult<std::int64_t>> counted = CountSize();
    if (!counted) return;  // the dialog was closed during the count
    size = std::move(*counted);
  }
  FCopy.CopySize = size ? size.Value() : 0;
  if (!size) {
    ShowErrorReport(UnopenableArchiveMessage(FCopy.CopySource, size.Error().Message));
    done(kMrCancel);
    return;
  }
  if (FCopy.CopySize == 0) {
    ShowErrorReport(QStringLiteral("Błąd: Nie mogę znaleźć plików do kopiowania w katalogu ") +
                    QString::fromStdString(FCopy.CopySource));
    done(kMrCancel);
    return;
  }
  btnKopiuj->setEnabled(true);
  btnKopiuj->setFocus();
  ShowFreeSpace();
  lblCopyV->setText(QString::fromStdString(FormatBytes(FCopy.CopySize)));
  txtKatalog->setText(QString::fromStdString(DefaultTarget(FSciezka, FCopy.CopyTarget)));
}

void TfrmStuct::cmbDriveChange() {
  const std::string previous = StructDirectory->Directory();
  if (!StructDirectory->SetDirectory(SelectedDriveRoot())) {
    // A volume that cannot be read: both controls stay where they were, without a message.
    const QSignalBlocker quiet(cmbDrive);
    SelectDriveOf(previous);
  }
  StructDirectory->Reread();
  ShowFreeSpace();
}

void TfrmStuct::StructDirectoryChange() {
  txtKatalog->setText(QString::fromStdString(DefaultTarget(StructDirectory->Directory(), FCopy.CopyTarget)));
}

void TfrmStuct::btnKopiujClick() {
  const std::string kept = FCopy.CopyTarget;
  std::string typed = txtKatalog->text().toStdString();
  if (CheckTargetPath(typed)) {
    FCopy.CopyTarget = typed;
    done(kMrOk);
    return;
  }
  FCopy.CopyTarget = kept;
  txtKatalog->selectAll();
  txtKatalog->setFocus();
}

void TfrmStuct::btnAnulujClick() { done(kMrCancel); }

void TfrmStuct::btnPomocClick() {
  SetApplicationHelpFile(QString::fromStdString(FAppDir) + QString::fromLatin1(kCopyHelpFile));
  ApplicationHelpContext(kHelpCopyTarget, this);
}

bool TfrmStuct::CheckTargetPath(std::string& path) {
  const TStatus status = ::CheckTargetPath(path);
  if (!status) ShowErrorReport(QString::fromStdString(status.Error().Message));
  return status.Ok();
}

std::optional<TResult<std::int64_t>> TfrmStuct::CountSize() {
  // What the counting thread and the dialog share; the last of the two to let go frees it, so a
  // dialog closed during a count on a slow disc does not wait for it.
  struct TCount {
    std::atomic<std::int64_t> Counted{0};
    std::atomic<bool> Stop{false};
    std::atomic<bool> Done{false};
    TResult<std::int64_t> Size = std::int64_t{0};
  };
  const auto count = std::make_shared<TCount>();
  std::thread([count, sizeCount = SizeCount, source = FCopy.CopySource] {
    TResult<std::int64_t> size = sizeCount(source, [&count](std::int64_t counted) {
      count->Counted = counted;
      return !count->Stop;
    });
    count->Size = std::move(size);
    count->Done = true;
  }).detach();

  // The dialog takes input meanwhile (it is modal: nothing else does): Anuluj and Escape close it.
  setCursor(Qt::BusyCursor);
  bool closed = false;
  QEventLoop wait;
  QTimer poll;
  poll.setInterval(kCountPollInterval);
  connect(&poll, &QTimer::timeout, &wait, [&] {
    if (count->Done) {
      wait.quit();
      return;
    }
    lblCopyV->setText(QString::fromStdString(FormatBytes(count->Counted)) + QStringLiteral("…"));
  });
  const QMetaObject::Connection finished = connect(this, &QDialog::finished, &wait, [&] {
    closed = true;
    wait.quit();
  });
  poll.start();
  wait.exec();
  disconnect(finished);
  unsetCursor();
  // Also when the program's event loops were ended (a termination signal).
  if (closed || !count->Done) {
    count->Stop = true;
    return std::nullopt;
  }
  return std::move(count->Size);
}

bool TfrmStuct::eventFilter(QObject* watched, QEvent* event) {
  // Not the release of an Esc that closed a message or the drive box's list.
  if (IsReleaseOfOwnPress(*event, this) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    done(kMrCancel);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmStuct::keyPressEvent(QKeyEvent* event) {
  // Escape closes the dialog when it is released (eventFilter), not when it is pressed.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmStuct::reject() { done(kMrCancel); }
