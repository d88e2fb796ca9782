#include "platform/disc_image_texts.h"

#include "base/system_reason.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string Quoted(const std::string& path) { return "„" + path + "”"; }

}  // namespace

std::string ShellQuoted(const std::string& text) {
  const auto plain = [](unsigned char c) {
    return std::isalnum(c) || std::strchr("/._-+,:@%=", c) != nullptr || c >= 0x80;
  };
  if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return text;
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ImageUnreadableMessage(const std::string& path, int errorNumber) {
  return "Błąd: Nie można odczytać obrazu płyty " + Quoted(path) + ": " +
         SystemReason(errorNumber) + ".";
}

std::string ImageNotAnImageMessage(const std::string& path) {
  return "Błąd: Plik " + Quoted(path) +
         " nie jest obrazem płyty CD ani DVD (ISO 9660 lub UDF) albo jest uszkodzony.";
}

std::string ImageDamagedMessage(const std::string& path) {
  return "Błąd: Obraz płyty " + Quoted(path) +
         " jest uszkodzony: plik jest krótszy, niż podaje jego nagłówek (niepełna kopia?).";
}

std::string ImageWithoutCatalogueMessage(const std::string& path) {
  return "Błąd: Na obrazie płyty " + Quoted(path) +
         " nie ma pliku vexa.dat albo nie można go odczytać (obraz może być uszkodzony).";
}

std::string ImageNotMountedMessage(const std::string& path, const std::string& label,
                                   const std::vector<std::string>& reasons) {
  const std::string image = ShellQuoted(path);
  std::string text = "Błąd: Nie można zamontować obrazu płyty " + Quoted(path) + ".\n";
  for (const std::string& reason : reasons) text += "- " + reason + "\n";
  text +=
      "\nZamontuj obraz ręcznie i podaj przeglądarce jego katalog:\n"
      "  udisksctl loop-setup -r -f " + image + "\n"
      "  udisksctl mount -b /dev/loop0   (urządzenie, które podało loop-setup)\n"
      "  vexa_cds /media/$USER/" + (label.empty() ? std::string("ETYKIETA") : ShellQuoted(label)) + "\n"
      "albo jako administrator:\n"
      "  sudo mount -o loop,ro " + image + " /mnt/vexa\n"
      "  vexa_cds /mnt/vexa\n"
      "Polecenia te opisuje też strona podręcznika: man vexa_cds.";
  return text;
}
