#include "browser/copy/copy_messages.h"

QString UnopenableArchiveMessage(const std::string& path, const std::string& reason) {
  return QStringLiteral("Błąd: Nie mogę otworzyć archiwa ") + QString::fromStdString(path) +
         QStringLiteral("\r\r") + QString::fromStdString(reason);
}
