// The shelf's texts that both its window and the browser show, so that they read the same.
#pragma once

#include <string>

// Asks for a disc of the shelf that is not present (UTF-8).
inline std::string InsertDiscText(const std::string& label) {
  return "Włóż płytę [" + label + "] do napędu lub dodaj jej obraz do półki.";
}

// Says that a disc the archive names is not on the shelf (UTF-8).
inline std::string NotOnShelfText(const std::string& disc) {
  return "Płyty „" + disc + "” nie ma na półce. Dodaj jej folder lub obraz do półki, aby ją otworzyć.";
}
