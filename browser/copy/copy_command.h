// The copy command's work once the main window has checked that it may run (ActionsReady, the
// hint hidden, the disc check passed): what a program's copy takes from the disc, the target
// directory dialog, the copy window, and the program's description written beside the copy when
// the copy window closed with OK. The main window's Kopiuj clears ActionsReady around it.
#pragma once

#include "browser/catalogue/str_base.h"
#include "browser/copy/copy_params.h"
#include "platform/disc_path.h"

#include <string>

class QWidget;

// What a program's copy takes from the disc under DriveRoot: the ZIP archive ArchiveName names in
// the program's directory, or the directory itself (its host path with a trailing '/'). A path
// that is not on the disc keeps its best spelling, so messages can name it.
TDiscPath CopySourceOf(const std::string& driveRoot, const TListaElement& program);

// Sets CopySource and CopyTarget (the program's TargetDir) in Copy, shows the target directory
// dialog and, when it closes with OK, the copy window; after a copy that closed with OK writes the
// program's description as "Vexa-Opis.txt" into the target. True when the copy was done.
bool RunCopyDialogs(TCopyParams& copy, const TListaElement& program, const std::string& driveRoot,
                    const std::string& sciezka, const std::string& appDir, QWidget* parent);
