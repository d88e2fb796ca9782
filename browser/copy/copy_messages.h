// Messages the copy windows give: about the archive being copied, and about what a directory
// copy left out.
#pragma once

#include "browser/copy/copy_walk.h"
#include "browser/zip/tsunzip.h"

#include <QString>

#include <string>
#include <vector>

// What the ZIP unit's run or opening failed with: its English message, and on the next line
// the system's reason in Polish when a system call failed.
std::string ZipFailure(const TZipUnit& zip);

// "Błąd: Nie mogę otworzyć archiwa " + path, and after an empty line the ZIP unit's reason.
QString UnopenableArchiveMessage(const std::string& path, const std::string& reason);

// The warning after a directory copy that left entries out on purpose: "Uwaga: nie skopiowano
// następujących plików:" and each path (relative to source, the copied directory) with its
// reason, at most listedMax of them and then how many more. Empty when nothing was left out.
QString NotCopiedWarning(const std::string& source,
                         const std::vector<TCopyListing::TSkipped>& notCopied, int listedMax);

// Why an entry was not unpacked, to follow its name in the copy window's warning: " – " and the
// reason in Polish; empty for an entry that was. passwordGiven: the user typed a password for
// the archive.
QString NotUnpackedReason(const TZFItem& item, bool passwordGiven);
