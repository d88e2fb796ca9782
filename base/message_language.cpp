/*
 * Keeps one process-wide language setting, Polish until set, which Said reads on every call to
 * choose between two texts.
 */
#include "base/message_language.h"

namespace {
TMessageLanguage gLanguage = TMessageLanguage::Polish;
}

void SetMessageLanguage(TMessageLanguage language) { gLanguage = language; }

TMessageLanguage MessageLanguage() { return gLanguage; }

std::string Said(const std::string& polish, const std::string& english) {
  return gLanguage == TMessageLanguage::English ? english : polish;
}
