/*
 * Shows a directory as a flat list drawn like a tree. Fill lays out the chain of folders from "/"
 * to the current one, then its sub-folders, and each item keeps its host path and indent level in
 * item roles, which the delegate reads to draw and size the line. Activation, by double click or
 * by Enter through keyPressEvent, queues SetDirectory with the item's path. SetDirectory rebuilds
 * the list only when the host listing succeeds, and Reread refills the same directory.
 */
#include "browser/copy/directory_list.h"

#include "browser/ui/glyphs.h"
#include "platform/host_files.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Item roles for the raw path bytes and the indent level; the shown text is only for display.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 8;

// Indents each line by its level, as a folder tree without lines.
class TIndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    // For example, level 2 moves the line's left edge 16 pixels right.
    shifted.rect.setLeft(option.rect.left() + index.data(kLevelRole).toInt() * kIndent);
    QStyledItemDelegate::paint(painter, shifted, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += index.data(kLevelRole).toInt() * kIndent;
    // Lines are never shorter than 16 pixels, whatever the text's height.
    size.setHeight(std::max(16, size.height()));
    return size;
  }
};

std::string WithSlash(std::string dir) {
  // An empty string becomes "/", the root.
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TIndentDelegate(this));
  setIconSize(QSize(kTreeGlyphSize, kTreeGlyphSize));
  setUniformItemSizes(true);
  // Queued: the list is rebuilt, which must not happen inside the view's own event handling.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // The path is copied out now, because Fill's clear() deletes the item before the queued call
    // runs.
    const std::string path = item->data(kPathRole).toByteArray().toStdString();
    QMetaObject::invokeMethod(this, [this, path] { SetDirectory(path); }, Qt::QueuedConnection);
  });
}

bool TDirectoryListBox::SetDirectory(const std::string& dir) {
  const std::string target = WithSlash(dir);
  auto listing = ListDirectory(target);
  if (!listing) return false;
  // Compared before Fill overwrites FDirectory.
  const bool changed = target != FDirectory;
  Fill(target, listing.Value().Directories);
  if (changed) emit DirectoryChanged();
  return true;
}

void TDirectoryListBox::Reread() {
  // A directory that can no longer be read leaves the list as it was, with no signal.
  if (auto listing = ListDirectory(FDirectory)) Fill(FDirectory, listing.Value().Directories);
}

void TDirectoryListBox::Fill(const std::string& dir, const std::vector<std::string>& subDirectories) {
  FDirectory = dir;
  clear();
  const QPixmap open = TreeGlyph(TTreeGlyph::Open);
  const QPixmap closed = TreeGlyph(TTreeGlyph::Closed);
  auto add = [&](const QString& text, const std::string& path, int level, const QPixmap& icon) {
    auto* item = new QListWidgetItem(QIcon(icon), text, this);
    item->setData(kPathRole, QByteArray::fromStdString(path));  // the bytes, whatever their encoding
    item->setData(kLevelRole, level);
    return item;
  };
  // The chain of folders from the root down to the current one.
  int level = 0;
  QListWidgetItem* current = add(QStringLiteral("/"), "/", level, open);
  // This relies on dir ending with '/', which both callers ensure. For example, "/home/ana/" adds
  // "home" (path "/home/", level 1) and "ana" (path "/home/ana/", level 2), and the last one added
  // becomes the current line.
  for (std::size_t start = 1; start < dir.size();) {
    const std::size_t slash = dir.find('/', start);
    const std::string path = dir.substr(0, slash + 1);
    current = add(QString::fromStdString(dir.substr(start, slash - start)), path, ++level, open);
    start = slash + 1;
  }
  // Sub-folders sit one level below the current folder and carry the closed glyph.
  for (const auto& name : subDirectories) add(QString::fromStdString(name), dir + name + '/', level + 1, closed);
  setCurrentItem(current);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
    emit itemActivated(currentItem());
    event->accept();  // not the dialog's default button as well
    return;
  }
  QListWidget::keyPressEvent(event);
}
