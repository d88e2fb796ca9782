/*
 * Builds the messages shown when a disc image cannot be opened, each from a Polish and an English
 * text handed to Said, plus ShellQuoted for the commands quoted in them. Paths appear twice over:
 * wrapped by Quoted in prose and by ShellQuoted inside commands, so that a command shown to the
 * user can be pasted as it stands. ImageNotMountedMessage is the only one that checks
 * MessageLanguage itself, because its two texts differ in lines, not just in words.
 */
#include "platform/disc_image_texts.h"

#include "base/message_language.h"
#include "base/system_reason.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The Polish text takes typographic low-high quotes, the English one plain single quotes; the path
// inside is never escaped.
std::string Quoted(const std::string& path) { return Said("„" + path + "”", "'" + path + "'"); }

}  // namespace

std::string ShellQuoted(const std::string& text) {
  // Bytes from 0x80 up count as plain, so UTF-8 names show unquoted; the cast to unsigned char
  // keeps isalnum off negative values.
  const auto plain = [](unsigned char c) {
    return std::isalnum(c) || std::strchr("/._-+,:@%=", c) != nullptr || c >= 0x80;
  };
  // An empty text fails this test and comes out as '', which a shell still reads as one argument.
  if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return text;
  std::string quoted = "'";
  for (const char c : text) {
    // A single quote cannot appear inside single quotes, so it closes the quote, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ImageUnreadableMessage(const std::string& path, int errorNumber) {
  return Said("Błąd: Nie można odczytać obrazu płyty ", "cannot read the disc image ") +
         Quoted(path) + ": " + SystemReason(errorNumber) + ".";
}

std::string ImageNotAnImageMessage(const std::string& path) {
  return Said("Błąd: Plik " + Quoted(path) +
                  " nie jest obrazem płyty CD ani DVD (ISO 9660 lub UDF) albo jest uszkodzony.",
              Quoted(path) + " is no CD or DVD image (ISO 9660 or UDF), or it is damaged.");
}

std::string ImageDamagedMessage(const std::string& path) {
  return Said("Błąd: Obraz płyty " + Quoted(path) +
                  " jest uszkodzony: plik jest krótszy, niż podaje jego nagłówek (niepełna kopia?).",
              "the disc image " + Quoted(path) +
                  " is damaged: the file is shorter than its header says (an incomplete copy?).");
}

std::string ImageWithoutCatalogueMessage(const std::string& path) {
  return Said("Błąd: Na obrazie płyty " + Quoted(path) +
                  " nie ma pliku vexa.dat albo nie można go odczytać (obraz może być uszkodzony).",
              "the disc image " + Quoted(path) +
                  " holds no vexa.dat, or it cannot be read (the image may be damaged).");
}

std::string ImageNotMountedMessage(const std::string& path, const std::string& label,
                                   const std::vector<std::string>& reasons) {
  const std::string image = ShellQuoted(path);
  // The label is quoted on its own and $USER stays outside quotes, so the shell still expands it:
  // a label "My CD" gives /media/$USER/'My CD'. With no label, a placeholder word stands in for
  // the folder.
  const std::string mountedAt =
      "/media/$USER/" + (label.empty() ? Said("ETYKIETA", "LABEL") : ShellQuoted(label));
  if (MessageLanguage() == TMessageLanguage::English) {
    std::string text = "cannot mount the disc image " + Quoted(path) + ".\n";
    // Each reason becomes a "- " line, in the order the ways were tried.
    for (const std::string& reason : reasons) text += "- " + reason + "\n";
    return text +
           "\nMount it by hand and give its folder instead of the image:\n"
           "  udisksctl loop-setup -r -f " + image + "\n"
           "  udisksctl mount -b /dev/loop0   (the device loop-setup named)\n"
           "  then " + mountedAt + "\n"
           "or as root:\n"
           "  sudo mount -o loop,ro " + image + " /mnt/vexa\n"
           "  then /mnt/vexa";
  }
  std::string text = "Błąd: Nie można zamontować obrazu płyty " + Quoted(path) + ".\n";
  for (const std::string& reason : reasons) text += "- " + reason + "\n";
  text +=
      "\nZamontuj obraz ręcznie i podaj przeglądarce jego katalog:\n"
      "  udisksctl loop-setup -r -f " + image + "\n"
      "  udisksctl mount -b /dev/loop0   (urządzenie, które podało loop-setup)\n"
      "  vexa_cds " + mountedAt + "\n"
      "albo jako administrator:\n"
      "  sudo mount -o loop,ro " + image + " /mnt/vexa\n"
      "  vexa_cds /mnt/vexa\n"
      "Polecenia te opisuje też strona podręcznika: man vexa_cds.";
  return text;
}
