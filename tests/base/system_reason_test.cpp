// The reasons the browser's messages give: Polish for what users meet, the system's text else.
#include "base/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(SystemReason, PolishForTheFailuresOfFilesAndDisks) {
  const struct {
    int Errno;
    const char* Reason;
  } cases[] = {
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
      {EEXIST, "Plik już istnieje"},
      {ELOOP, "Za dużo dowiązań symbolicznych w ścieżce"},
      {EXDEV, "Nie można przenieść pliku między różnymi dyskami"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemReason(c.Errno), c.Reason) << c.Errno;
}

TEST(SystemReason, TheSystemsTextForTheRest) {
  // Copied first: the system may reuse its buffer for an unknown number at the next call.
  const std::string pipeText = std::strerror(EPIPE);
  EXPECT_EQ(SystemReason(EPIPE), pipeText);
  const std::string unknownText = std::strerror(123456);
  EXPECT_EQ(SystemReason(123456), unknownText);
}

}  // namespace
