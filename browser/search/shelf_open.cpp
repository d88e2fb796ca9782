/*
 * Answers whether the shelf holds an archive disc and opens it, converting names from code page
 * 1250 to UTF-8 before each store lookup. Each call opens the store afresh. A store that fails to
 * open, a failed lookup and a disc id of 0 all count as not on the shelf.
 */
#include "browser/search/shelf_open.h"

#include "base/code_page.h"
#include "browser/ui/ext_dial.h"
#include "shelf/reopen_request.h"
#include "shelf/shelf_scan.h"
#include "shelf/shelf_search.h"
#include "shelf/shelf_texts.h"

#include <QCoreApplication>

namespace {

std::unique_ptr<TShelfStore> OpenStore() {
  auto store = TShelfStore::Open(ShelfDataDir());
  return store ? std::move(store).Value() : nullptr;
}

}  // namespace

bool ArchiveDiscOnShelf(const std::string& discName) {
  const auto store = OpenStore();
  if (!store) return false;
  auto disc = DiscOfArchiveName(*store, Cp1250ToUtf8(discName));
  return disc && disc.Value() != 0;
}

bool OpenArchiveRowFromShelf(QWidget*, const std::string& discName, const std::string& directory,
                             const std::function<void()>& endBrowser) {
  const auto store = OpenStore();
  // Without a store the empty error leads to the same not-on-shelf message.
  auto discId = store ? DiscOfArchiveName(*store, Cp1250ToUtf8(discName)) : TError{};
  if (!discId || discId.Value() == 0) {
    ExtMessageDlg(QString::fromStdString(NotOnShelfText(Cp1250ToUtf8(discName))), {},
                  kDlgInformation, MsgButtons({kMbOK}), kMbOK, kMbOK);
    return false;
  }
  auto disc = store->Disc(discId.Value());
  // A disc whose record cannot be read is given up silently, with no message.
  if (!disc) return false;
  // The prompt names the disc by its label, or by its title when the label is empty.
  const std::string label = disc.Value().Label.empty() ? disc.Value().Title : disc.Value().Label;
  auto place = PresentPlaceOf(*store, discId.Value());
  // Asked for until it is there (a disc put in and mounted, an image put on the shelf).
  while (!place) {
    const int answer = ExtMessageDlg(QString::fromStdString(InsertDiscText(label)), {},
                                     kDlgInformation, MsgButtons({kMbOK, kMbCancel}), kMbOK,
                                     kMbCancel);
    if (answer != kMrOk) return false;
    place = PresentPlaceOf(*store, discId.Value());
  }
  auto program = ProgramInDirectory(*store, discId.Value(), Cp1250ToUtf8(directory));
  // A directory with no known program still reopens the disc, only with an empty program.
  RequestReopen({place->Path, program ? program.Value().Program : std::string()});
  if (endBrowser) {
    endBrowser();
  } else {
    QCoreApplication::exit(0);
  }
  return true;
}
