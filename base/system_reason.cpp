/*
 * Turns an errno code into the reason shown to the user. When the program speaks English, it gives
 * the C library's text. Otherwise it searches a table of Polish texts for file and directory
 * failures in order, and falls back to the C library's text for any code the table lacks.
 */
#include "base/system_reason.h"

#include "base/message_language.h"

#include <cerrno>
#include <cstring>

namespace {

// One row of the Polish table: an errno code and its text, a string literal that lives for the
// whole program.
struct TReason {
  int Errno;
  const char* Text;
};

// The failures of opening, reading, writing and creating files and directories.
constexpr TReason kPolishReasons[] = {
    {ENOENT, "Nie ma takiego pliku ani katalogu"},
    {EACCES, "Dostęp zabroniony"},
    {EPERM, "Operacja niedozwolona"},
    {ENOSPC, "Brak wolnego miejsca na dysku"},
    {EDQUOT, "Przekroczony przydział miejsca na dysku"},
    {EROFS, "Dysk jest tylko do odczytu"},
    {EIO, "Błąd odczytu lub zapisu urządzenia"},
    {EISDIR, "To jest katalog, nie plik"},
    {ENOTDIR, "Część ścieżki nie jest katalogiem"},
    {ENAMETOOLONG, "Za długa nazwa pliku"},
    {ENOMEM, "Brak pamięci"},
    {EMFILE, "Za dużo otwartych plików"},
    {ENFILE, "Za dużo otwartych plików w systemie"},
    {EEXIST, "Plik już istnieje"},
    {ELOOP, "Za dużo dowiązań symbolicznych w ścieżce"},
    {EXDEV, "Nie można przenieść pliku między różnymi dyskami"},
    {ENOTEMPTY, "Katalog nie jest pusty"},
    {EBUSY, "Urządzenie lub plik jest zajęty"},
    {EFBIG, "Plik jest za duży"},
    {ETXTBSY, "Plik jest w użyciu"},
    {ESTALE, "Plik w sieci jest już niedostępny"},
    {ENODEV, "Brak urządzenia"},
    {ENXIO, "Brak urządzenia"},
    {ENOMEDIUM, "Brak nośnika w napędzie"},
    {EINVAL, "Nieprawidłowy argument"},
};

}  // namespace

std::string SystemReason(int errnoValue) {
  // English mode never consults the table, so Polish text cannot appear there.
  if (MessageLanguage() == TMessageLanguage::English) return std::strerror(errnoValue);
  for (const TReason& reason : kPolishReasons) {
    if (reason.Errno == errnoValue) return reason.Text;
  }
  // Codes missing from the table, such as EAGAIN, still get a reason.
  return std::strerror(errnoValue);
}
