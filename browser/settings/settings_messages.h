// What the user is told about the settings file PELTA.INI: a save that failed, and a file found
// at start-up that could not be read. Both name the file and its folder.
#pragma once

#include "base/result.h"
#include "browser/settings/ini_file_io.h"

#include <QString>

#include <string>

// "Przeglądarka nie mogła utworzyć w katalogu konfiguracji FOLDER pliku PELTA.INI zawierającego
// konfigurację programu z powodu zabezpieczenia tej kartoteki przed zapisem." when the folder or
// the file may not be written; for any other reason the sentence ends "z powodu błędu: REASON.".
// File is the settings file's full path; error is what the save returned.
QString SettingsWriteFailedMessage(const std::string& file, const TError& error);

// "Nie można odczytać pliku ustawień PATH: REASON. Przeglądarka uruchamia się z ustawieniami
// domyślnymi." for a load whose status is not Ok().
QString SettingsReadFailedMessage(const TIniReadStatus& status);
