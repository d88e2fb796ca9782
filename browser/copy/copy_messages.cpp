#include "browser/copy/copy_messages.h"

QString UnopenableArchiveMessage(const std::string& path, const std::string& reason) {
  return QStringLiteral("Błąd: Nie mogę otworzyć archiwa ") + QString::fromStdString(path) +
         QStringLiteral("\r\r") + QString::fromStdString(reason);
}

QString NotUnpackedReason(const TZFItem& item, bool passwordGiven) {
  if (item.Status == kStatusBadCrc) {
    // Noise from a wrong password that passed the one-byte check fails the CRC as damaged data
    // does: an encrypted entry's failure may be either.
    return item.Encrypted ? QStringLiteral(" – złe hasło lub uszkodzone dane")
                          : QStringLiteral(" – uszkodzone dane");
  }
  if (item.Status == kStatusBadPassword) {
    return passwordGiven ? QStringLiteral(" – złe hasło") : QStringLiteral(" – nie podano hasła");
  }
  if (item.Status == kStatusNameTaken) {
    return QStringLiteral(
        " – plik o tej samej nazwie (różnej tylko wielkością liter) już rozpakowano");
  }
  if (item.Status == kStatusUnsafePath) {
    return QStringLiteral(" – nazwa wskazuje poza katalog docelowy");
  }
  return QString();
}
