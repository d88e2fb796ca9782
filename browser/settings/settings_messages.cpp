/*
 * Builds the Polish texts shown when the settings file cannot be written or read. The write
 * message picks its ending from the error code: access and read-only codes give the
 * protected-folder wording, and any other code quotes the error's own reason.
 */
#include "browser/settings/settings_messages.h"

#include <cerrno>
#include <filesystem>

namespace {

// The reason of an error whose message is "FILE: reason".
std::string ReasonOf(const std::string& file, const TError& error) {
  // If the message starts with the file path and ": ", that prefix is cut so the sentence does not
  // name the file twice; e.g. "/cfg/PELTA.INI: denied" gives "denied", and any other message is
  // kept whole.
  const std::string prefix = file + ": ";
  if (error.Message.starts_with(prefix)) return error.Message.substr(prefix.size());
  return error.Message;
}

}  // namespace

QString SettingsWriteFailedMessage(const std::string& file, const TError& error) {
  const std::filesystem::path path(file);
  std::string folder = path.parent_path().string();
  // The folder always ends in '/'; a bare file name has an empty parent, so the folder shown is
  // then just "/".
  if (!folder.ends_with('/')) folder += '/';
  // EACCES, EPERM and EROFS all count as a folder closed to writing.
  const bool protectedFolder =
      error.Code == EACCES || error.Code == EPERM || error.Code == EROFS;
  const QString reason =
      protectedFolder ? QStringLiteral("zabezpieczenia tej kartoteki przed zapisem")
                      : QStringLiteral("błędu: ") + QString::fromStdString(ReasonOf(file, error));
  return QStringLiteral("Przeglądarka nie mogła utworzyć w katalogu konfiguracji %1 pliku %2 "
                        "zawierającego konfigurację programu z powodu %3.")
      .arg(QString::fromStdString(folder), QString::fromStdString(path.filename().string()),
           reason);
}

QString SettingsReadFailedMessage(const TIniReadStatus& status) {
  return QStringLiteral("Nie można odczytać pliku ustawień %1. Przeglądarka uruchamia się z "
                        "ustawieniami domyślnymi.")
      .arg(QString::fromStdString(status.Error.Message));
}
