// The disc linter behind `vexa-disc check`: reads a disc's catalogue as the browser does and
// reports everything that would fail for a user. Every path field of every program of both
// layouts is resolved as the browser resolves it; ZIP archives named by ArchiveName are opened
// and tested with the browser's ZIP unit; screenshots are decoded with the browser's picture
// loader; the category trees are checked for keys no program or tree can reach; the folder a
// program is copied from is walked as the copy walks it (program_folder_check.h). Each finding is
// one line, UTF-8:
//   vexa.dat: layout 1: program "Gra": ExecPath "GRY\GRA\GRA.EXE": file missing
// Most findings are errors. A few are notes, things a disc editor should know that work as
// they are (an encrypted archive entry: the copy asks the user for its password); their line
// ends with " (note)".
#pragma once

#include "platform/disc_location.h"

#include <string>
#include <vector>

struct TDiscFinding {
  std::string Text;
  bool Note = false;
};

// The findings for the disc at `disc`, in catalogue order; empty when the disc is sound.
// Needs a Qt application object for the screenshot check (the caller creates one).
std::vector<TDiscFinding> CheckDisc(const TDiscLocation& disc);
