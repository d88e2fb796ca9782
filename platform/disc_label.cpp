/*
 * Produces the bracketed disc label that disc commands compare, from a raw label given by a
 * replaceable provider held in one function-local static. TScopedLabelProvider swaps that static
 * and swaps it back on destruction, so nested scopes must end in reverse order.
 */
#include "platform/disc_label.h"

#include "platform/mount_table.h"
#include "platform/volume_label.h"

#include <QString>

namespace {

TLabelProvider& CurrentProvider() {
  // Starts as the live system lookup, on first use.
  static TLabelProvider provider = SystemDiscLabel;
  return provider;
}

}  // namespace

std::string SystemDiscLabel(const std::string& root) {
  return ReadVolumeLabel(root, ReadMountTable());
}

std::string FormatDiscLabel(const std::string& root, const std::string& rawLabel) {
  const QString label = QString::fromUtf8(rawLabel.data(), static_cast<qsizetype>(rawLabel.size()));
  // Only the first byte decides the case: root "/media/x" starts with '/' (47), so "Dysk" becomes
  // "[DYSK]".
  const bool lower = !root.empty() && static_cast<unsigned char>(root.front()) >= 97;
  return "[" + (lower ? label.toLower() : label.toUpper()).toStdString() + "]";
}

std::string GetDiscLabel(const std::string& root) {
  const TLabelProvider& provider = CurrentProvider();
  // An empty provider counts as no label, giving "[]".
  return FormatDiscLabel(root, provider ? provider(root) : std::string());
}

TScopedLabelProvider::TScopedLabelProvider(TLabelProvider provider)
    : FPrevious(std::move(CurrentProvider())) {
  CurrentProvider() = std::move(provider);
}

TScopedLabelProvider::~TScopedLabelProvider() { CurrentProvider() = std::move(FPrevious); }
