/*
 * Turns failures of the ZIP unit and the directory walk into the Polish texts the copy windows
 * show. Lines are separated by '\r', and each per-entry reason begins with " – ", so it can follow
 * the entry's name directly.
 */
#include "browser/copy/copy_messages.h"

#include "base/system_reason.h"

std::string ZipFailure(const TZipUnit& zip) {
  // Errno 0 means no system call failed, so only the unit's own message is given.
  if (zip.ZipErrno == 0) return zip.ZipErrorMsg;
  return zip.ZipErrorMsg + "\r" + SystemReason(zip.ZipErrno);
}

QString UnopenableArchiveMessage(const std::string& path, const std::string& reason) {
  return QStringLiteral("Błąd: Nie mogę otworzyć archiwa ") + QString::fromStdString(path) +
         QStringLiteral("\r\r") + QString::fromStdString(reason);
}

namespace {

QString NotCopiedReasonText(TNotCopiedReason reason) {
  switch (reason) {
    case TNotCopiedReason::LinkOffDisc:
      return QStringLiteral(" – dowiązanie do pliku spoza płyty");
    case TNotCopiedReason::SpecialFile:
      return QStringLiteral(" – plik specjalny (kolejka, gniazdo lub urządzenie)");
    case TNotCopiedReason::Loop:
      return QStringLiteral(" – folder powtarza folder nadrzędny (pętla na płycie)");
  }
  // Reached only for a value outside the enum; the entry is then listed by its name alone.
  return {};
}

}  // namespace

QString NotCopiedWarning(const std::string& source,
                         const std::vector<TCopyListing::TSkipped>& notCopied, int listedMax) {
  if (notCopied.empty()) return {};
  QString message = QStringLiteral("Uwaga: nie skopiowano następujących plików:");
  int listed = 0;
  for (const TCopyListing::TSkipped& entry : notCopied) {
    // The counter is raised before the test, so exactly listedMax names are added. For example,
    // listedMax 3 with 5 entries lists 3, and the tail adds "i 2 innych".
    if (++listed > listedMax) break;
    const std::string& path = entry.Name;
    // A path under the copied directory is shown relative to it. For example, source "/cd/prog/"
    // and path "/cd/prog/a/b" show "a/b"; any other path is shown whole.
    const std::string shown = path.starts_with(source) ? path.substr(source.size()) : path;
    message +=
        QStringLiteral("\r") + QString::fromStdString(shown) + NotCopiedReasonText(entry.Reason);
  }
  // When listedMax covers every entry, more is zero or negative and no tail is added.
  const int more = static_cast<int>(notCopied.size()) - listedMax;
  if (more > 0) message += QStringLiteral("\ri %1 innych").arg(more);
  return message;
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
  // Any other status, including an entry that was unpacked, gives no reason.
  return QString();
}
