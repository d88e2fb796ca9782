// The shelf window: its controls and layout, the list of discs and the search as the user types.
#include "shelf/polka/polka_window.h"

#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "shelf/shelf_folders.h"
#include "shelf/shelf_texts.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Converts a std::string to a QString, reading its bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Gives the text for the "Rodzaj" column. A value outside the three cases gives an empty string.
QString KindText(TPlaceKind kind) {
  switch (kind) {
    case TPlaceKind::Folder: return QStringLiteral("folder");
    case TPlaceKind::Image: return QStringLiteral("obraz");
    case TPlaceKind::Drive: return QStringLiteral("napęd");
  }
  return {};
}

// Reasons 1 to 6 index the table. Any other value, 0 included, shows as "błąd N": Reason 3 gives
// the table's fourth entry, and Reason 9 gives "błąd 9". A non-empty Detail is added after a
// colon.
QString ReasonText(const TShelfPlace& place) {
  static const char* const kReasons[] = {
      "", "nie można odczytać", "uszkodzony obraz", "obraz niepełny (ucięty)",
      "uszkodzony katalog vexa.dat", "obrazu UDF nie można odczytać", "brak pliku vexa.dat"};
  const QString reason = place.Reason > 0 && place.Reason < 7
                             ? QString::fromUtf8(kReasons[place.Reason])
                             : QStringLiteral("błąd %1").arg(place.Reason);
  return place.Detail.empty() ? reason : reason + QStringLiteral(": ") + Q(place.Detail);
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // The accessible name drops the mnemonic '&' and the ellipsis (U+2026), so "&Dodaj folder…"
  // becomes "Dodaj folder".
  button->setAccessibleName(QString(text).remove('&').remove(QChar(0x2026)).trimmed());
  return button;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // With a buddy set, the label's '&' shortcut moves focus to that control.
  label->setBuddy(buddy);
  return label;
}

}  // namespace

QString InsertDiscMessage(const QString& label) {
  // The label goes to InsertDiscText as UTF-8, and the result is read back the same way.
  return QString::fromStdString(InsertDiscText(label.toStdString()));
}

TfrmPolka::TfrmPolka(const std::string& dataDir, QWidget* parent)
    : QWidget(parent), FDataDir(dataDir) {
  setObjectName(QStringLiteral("frmPolka"));
  setWindowTitle(QStringLiteral("Półka płyt VEXA-CD"));
  setAccessibleName(windowTitle());
  resize(900, 640);

  btnDodajFolder = Button(QStringLiteral("&Dodaj folder…"), QStringLiteral("btnDodajFolder"), this);
  btnSkanuj = Button(QStringLiteral("&Skanuj ponownie"), QStringLiteral("btnSkanuj"), this);
  btnNazwa = Button(QStringLiteral("&Nazwa w archiwum…"), QStringLiteral("btnNazwa"), this);
  btnZamknij = Button(QStringLiteral("&Zamknij"), QStringLiteral("btnZamknij"), this);
  btnAnuluj = Button(QStringLiteral("&Anuluj"), QStringLiteral("btnAnuluj"), this);
  btnNazwa->setAccessibleDescription(
      QStringLiteral("Nazwa, pod którą archiwa wcześniejszych płyt wymieniają wybraną płytę"));

  lstPlyty = new QTreeWidget(this);
  lstPlyty->setObjectName(QStringLiteral("lstPlyty"));
  lstPlyty->setAccessibleName(QStringLiteral("Płyty na półce"));
  lstPlyty->setHeaderLabels({QStringLiteral("Etykieta"), QStringLiteral("Tytuł"),
                             QStringLiteral("Programy"), QStringLiteral("Rodzaj"),
                             QStringLiteral("Stan"), QStringLiteral("Miejsce")});
  lstPlyty->setRootIsDecorated(false);
  lstPlyty->setAlternatingRowColors(true);
  lblPlyty = Caption(QStringLiteral("&Płyty na półce:"), lstPlyty, this);

  txtSzukaj = new QLineEdit(this);
  txtSzukaj->setObjectName(QStringLiteral("txtSzukaj"));
  txtSzukaj->setAccessibleName(QStringLiteral("Szukaj"));
  txtSzukaj->setClearButtonEnabled(true);
  // The field's own clear button is a control of its own for a screen reader.
  for (QToolButton* clear : txtSzukaj->findChildren<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("Wyczyść"));
  }
  txtSzukaj->setPlaceholderText(QStringLiteral("nazwa lub opis programu"));
  lblSzukaj = Caption(QStringLiteral("S&zukaj:"), txtSzukaj, this);

  // The model is a child of the window, so Qt deletes it with the window. It gets its store later,
  // in OpenShelf.
  Hits = new TShelfHitModel(this);
  grdWyniki = new QTableView(this);
  grdWyniki->setObjectName(QStringLiteral("grdWyniki"));
  grdWyniki->setAccessibleName(QStringLiteral("Znalezione programy"));
  grdWyniki->setModel(Hits);
  grdWyniki->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdWyniki->setSelectionMode(QAbstractItemView::SingleSelection);
  grdWyniki->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdWyniki->verticalHeader()->hide();
  grdWyniki->horizontalHeader()->setStretchLastSection(true);
  grdWyniki->setColumnWidth(0, 300);
  grdWyniki->setColumnWidth(1, 300);
  // The filter lets Enter in the grid open the current hit (see eventFilter), instead of the
  // table's own handling of the key.
  grdWyniki->installEventFilter(this);
  lblWyniki = Caption(QStringLiteral("&Wyniki:"), grdWyniki, this);

  memOpis = new QPlainTextEdit(this);
  memOpis->setObjectName(QStringLiteral("memOpis"));
  memOpis->setAccessibleName(QStringLiteral("Opis programu"));
  memOpis->setReadOnly(true);
  lblOpis = Caption(QStringLiteral("&Opis:"), memOpis, this);

  barPostep = new QProgressBar(this);
  barPostep->setObjectName(QStringLiteral("barPostep"));
  barPostep->setAccessibleName(QStringLiteral("Postęp skanowania"));
  lblPostep = new QLabel(this);
  lblPostep->setObjectName(QStringLiteral("lblPostep"));
  lblPostep->setTextFormat(Qt::PlainText);
  lblPostep->setAccessibleName(QStringLiteral("Skanowana płyta"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnDodajFolder, btnSkanuj, btnNazwa}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnZamknij);

  auto* discs = new QWidget(this);
  auto* discsLayout = new QVBoxLayout(discs);
  discsLayout->setContentsMargins(0, 0, 0, 0);
  discsLayout->addWidget(lblPlyty);
  discsLayout->addWidget(lstPlyty);
  auto* search = new QWidget(this);
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->setContentsMargins(0, 0, 0, 0);
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(lblSzukaj);
  searchRow->addWidget(txtSzukaj, 1);
  searchLayout->addLayout(searchRow);
  searchLayout->addWidget(lblWyniki);
  searchLayout->addWidget(grdWyniki, 3);
  searchLayout->addWidget(lblOpis);
  searchLayout->addWidget(memOpis, 1);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(discs);
  splitter->addWidget(search);
  splitter->setStretchFactor(1, 2);

  auto* progress = new QHBoxLayout;
  progress->addWidget(lblPostep, 1);
  progress->addWidget(barPostep, 1);
  progress->addWidget(btnAnuluj);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  layout->addLayout(progress);
  // The progress row stays hidden until StartScan shows it.
  for (QWidget* w : std::initializer_list<QWidget*>{lblPostep, barPostep, btnAnuluj}) w->hide();

  // The tab order starts at the search field and goes through the results and the description to
  // the disc list and then the buttons.
  setTabOrder(txtSzukaj, grdWyniki);
  setTabOrder(grdWyniki, memOpis);
  setTabOrder(memOpis, lstPlyty);
  setTabOrder(lstPlyty, btnDodajFolder);

  connect(btnDodajFolder, &QPushButton::clicked, this, &TfrmPolka::btnDodajFolderClick);
  connect(btnSkanuj, &QPushButton::clicked, this, &TfrmPolka::btnSkanujClick);
  connect(btnNazwa, &QPushButton::clicked, this, &TfrmPolka::btnNazwaClick);
  connect(btnZamknij, &QPushButton::clicked, this, &QWidget::close);
  connect(btnAnuluj, &QPushButton::clicked, this, &TfrmPolka::btnAnulujClick);
  connect(txtSzukaj, &QLineEdit::textChanged, this, &TfrmPolka::txtSzukajChange);
  connect(txtSzukaj, &QLineEdit::returnPressed, this, [this] {
    const auto rows = grdWyniki->selectionModel()->selectedRows();
    // Enter in the search field opens the selected row. With no selection and exactly one hit, row
    // 0 opens; otherwise row -1 is passed, and OpenHit gets whatever hit HitAt returns for -1.
    OpenHit(rows.isEmpty() ? (Hits->rowCount() == 1 ? 0 : -1) : rows.first().row());
  });
  connect(grdWyniki->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TfrmPolka::grdWynikiSelect);
  connect(grdWyniki, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { OpenHit(index.row()); });
  txtSzukaj->setFocus();  // the window's work starts with the search
}

bool TfrmPolka::OpenShelf() {
  std::string movedTo;
  // movedTo is filled when the damaged database has been moved aside and the shelf rebuilt.
  auto store = TShelfStore::Open(FDataDir, &movedTo);
  if (!store) {
    ShowErrorReport(QStringLiteral("Nie można otworzyć bazy półki: ") + Q(store.Error().Message));
    return false;
  }
  FStore = std::move(store).Value();
  // The model gets a raw pointer; FStore owns the store for the whole life of the window.
  Hits->SetStore(FStore.get());
  if (!movedTo.empty()) {
    ShowErrorReport(QStringLiteral("Baza półki była uszkodzona. Przeniesiono ją do pliku ") +
                    Q(movedTo) +
                    QStringLiteral(" i odbudowano z kopii katalogów płyt. Foldery półki "
                                   "zostały zachowane; skanowanie odnajdzie miejsca płyt."));
  }
  FillDiscs();
  return true;
}

void TfrmPolka::FillDiscs() {
  lstPlyty->clear();
  // Without a store, the list stays empty.
  if (!FStore) return;
  auto discs = FStore->Discs();
  auto places = FStore->Places();
  // If either read fails, the list is left empty rather than showing half of the shelf.
  if (!discs || !places) return;
  for (const TShelfDisc& d : discs.Value()) {
    const TShelfPlace* shown = nullptr;
    bool present = false;
    for (const TShelfPlace& p : places.Value()) {
      if (p.DiscId != d.Id) continue;
      // The first place of the disc is shown, unless a later one is present while the shown one is
      // not. With places A (absent), B (present) and C (present), B is shown and the status reads
      // "jest". A disc with no places shows empty Kind and Place columns and "brak".
      if (!shown || (!present && PlaceIsPresent(p))) {
        present = PlaceIsPresent(p);
        shown = &p;
      }
    }
    auto* item = new QTreeWidgetItem(lstPlyty);
    item->setText(0, Q(d.Label));
    item->setText(1, Q(d.Title));
    item->setText(2, QString::number(d.ProgramCount));
    item->setText(3, shown ? KindText(shown->Kind) : QString());
    item->setText(4, present ? QStringLiteral("jest") : QStringLiteral("brak"));
    item->setText(5, shown ? Q(shown->Path) : QString());
    // The disc's id is kept on the row for btnNazwaClick. Rows for damaged places have no id.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(d.Id));
  }
  for (const TShelfPlace& p : places.Value()) {
    // Places with no disc are listed as damaged, except those whose reason is a missing catalogue.
    if (p.DiscId != 0 || p.Reason == kReasonNoCatalogue) continue;
    auto* item = new QTreeWidgetItem(lstPlyty);
    item->setText(3, KindText(p.Kind));
    item->setText(4, QStringLiteral("uszkodzona: ") + ReasonText(p));
    item->setText(5, Q(p.Path));
  }
  // Only the first five columns are sized to their contents; the place column is left as it is.
  for (int c = 0; c < 5; ++c) lstPlyty->resizeColumnToContents(c);
}

void TfrmPolka::txtSzukajChange() {
  // The description is cleared first, so nothing stale remains when the new search finds nothing.
  memOpis->clear();
  if (!FStore) return;
  // Each change of text builds a new search over the store and hands it to the model.
  Hits->SetSearch(std::make_unique<TShelfSearch>(*FStore, txtSzukaj->text().toStdString()));
  // Selecting the first row fires grdWynikiSelect, which shows that hit's description.
  if (Hits->rowCount() > 0) grdWyniki->selectRow(0);
}

void TfrmPolka::grdWynikiSelect() {
  const auto rows = grdWyniki->selectionModel()->selectedRows();
  // With no selection the description is empty; otherwise it is the description of the first
  // selected row.
  memOpis->setPlainText(rows.isEmpty() ? QString() : Q(Hits->HitAt(rows.first().row()).Description));
}

bool TfrmPolka::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grdWyniki && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter opens the grid's current row, and the key is used up here. Every other event goes on
      // to QWidget.
      OpenHit(grdWyniki->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmPolka::btnDodajFolderClick() {
  QFileDialog dialog(this, QStringLiteral("Dodaj folder do półki"), QDir::homePath());
  dialog.setObjectName(QStringLiteral("dlgDodajFolder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // A cancelled dialog, or one that returns no folder, adds nothing.
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  AddFolder(dialog.selectedFiles().first());
}

void TfrmPolka::AddFolder(const QString& folder) {
  // The folder is written to the shelf's folder list first. If writing fails, no scan starts.
  auto added = AddShelfFolder(FDataDir, folder.toStdString());
  if (!added) {
    ShowErrorReport(QStringLiteral("Nie można zapisać listy folderów półki: ") +
                    Q(added.Error().Message));
    return;
  }
  // If a scan is already running, StartScan returns and no new scan starts.
  StartScan();
}

void TfrmPolka::btnSkanujClick() { StartScan(); }

void TfrmPolka::btnNazwaClick() {
  QTreeWidgetItem* item = lstPlyty->currentItem();
  // Rows without a disc id, such as damaged places, and an empty selection do nothing.
  if (!FStore || !item || !item->data(0, Qt::UserRole).isValid()) return;
  const std::int64_t id = item->data(0, Qt::UserRole).toLongLong();
  auto disc = FStore->Disc(id);
  if (!disc) return;
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgNazwa"));
  dialog.setWindowTitle(QStringLiteral("Nazwa w archiwum"));
  dialog.setLabelText(QStringLiteral("Nazwa, pod którą archiwa wcześniejszych płyt wymieniają "
                                     "tę płytę (puste: jej tytuł):"));
  // The field starts with the archive name, or with the title when no archive name is set.
  dialog.setTextValue(Q(disc.Value().ArchiveName.empty() ? disc.Value().Title
                                                         : disc.Value().ArchiveName));
  if (RunModal(dialog) != QDialog::Accepted) return;
  const QString name = dialog.textValue().trimmed();
  // A name equal to the title is stored as an empty string, so leaving the title unchanged clears
  // any archive name. Note that the comparison is made after trimming.
  const std::string value = name == Q(disc.Value().Title) ? std::string() : name.toStdString();
  if (auto done = FStore->SetArchiveName(id, value); !done) {
    ShowErrorReport(QStringLiteral("Nie można zapisać nazwy: ") + Q(done.Error().Message));
  }
  // The search runs again, so the results reflect the new name.
  txtSzukajChange();
}

void TfrmPolka::closeEvent(QCloseEvent* event) {
  // Asks a running scan to stop, then waits for its ScanDone to be handled before the window
  // accepts the close.
  btnAnulujClick();
  WaitForScan();
  event->accept();
}
