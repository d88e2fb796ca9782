// Messages both copy windows give about the archive being copied.
#pragma once

#include <QString>

#include <string>

#include "browser/zip/tsunzip.h"

// "Błąd: Nie mogę otworzyć archiwa " + path, and after an empty line the ZIP unit's reason.
QString UnopenableArchiveMessage(const std::string& path, const std::string& reason);

// Why an entry was not unpacked, to follow its name in the copy window's warning: " – " and the
// reason in Polish; empty for an entry that was. passwordGiven: the user typed a password for
// the archive.
QString NotUnpackedReason(const TZFItem& item, bool passwordGiven);
