// GetDiscLabel: the disc identity that every disc command checks. The label read at start-up is
// compared exactly with the label read before each action; a removed or changed disc gives a
// different text. The raw lookup goes through a replaceable provider, so that tests of the
// browser can take the disc away and put it back.
#pragma once

#include <functional>
#include <string>

// The raw label of the volume at a root, UTF-8 ("" for no label or a root that does not exist).
using TLabelProvider = std::function<std::string(const std::string& root)>;

// The label of Root in square brackets: upper-cased, or lower-cased when Root's first byte is
// 'a' (97) or above, so "[]" when there is no label or no such root.
std::string GetDiscLabel(const std::string& root);

// The case rule and the brackets applied to a raw label.
std::string FormatDiscLabel(const std::string& root, const std::string& rawLabel);

// The provider of the running system (the volume label lookup over the live mount table).
std::string SystemDiscLabel(const std::string& root);

// Installs another provider for as long as the object lives; the previous one comes back after.
class TScopedLabelProvider {
 public:
  explicit TScopedLabelProvider(TLabelProvider provider);
  ~TScopedLabelProvider();
  TScopedLabelProvider(const TScopedLabelProvider&) = delete;
  TScopedLabelProvider& operator=(const TScopedLabelProvider&) = delete;

 private:
  TLabelProvider FPrevious;
};
