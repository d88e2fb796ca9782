// vexa-disc options: the exact lines other tools read, for a missing file, a full one and a file
// the browser does not read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/scratch_dir.h"
#include "tests/tools/vexa_disc_run.h"

namespace {

TEST(VexaDiscOptions, PrintsEveryFieldInOrder) {
  const TScratchDir scratch("options");
  setenv("HOME", "/home/czytelnik", 1);

  const TToolRun missing = RunVexaDisc({"options", (scratch.Path() / "BRAK.INI").string()},
                                       scratch.Path());
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Out,
            "Animacja\t1\nKoniec\t0\nInterfejsN\t0\nEfekt\t1\nDymki\t1\nDzwiek\t3\n"
            "Sciezka\t/home/czytelnik/VEXA/\nCDBrowser\t1\nDrzewo\t1\nArchiveKey\t144\n");

  std::ofstream(scratch.Path() / "PELTA.INI", std::ios::binary)
      << "[Glowne]\r\nAnimacja=0\r\nKoniec=5\r\nInterfejsN=1\r\nEfekt=0\r\nDymki=abc\r\n"
         "Dzwiek=0x10\r\nSciezka=/mnt/dysk/Gry i \xC5\xBC\x61\x62\x79\t/\r\nCDBrowser=0\r\n"
         "Drzewo=2\r\nArchiveKey=0x5A\r\n";
  const TToolRun full = RunVexaDisc({"options", (scratch.Path() / "PELTA.INI").string()},
                                    scratch.Path());
  EXPECT_EQ(full.Status, 0);
  EXPECT_EQ(full.Out,
            "Animacja\t0\nKoniec\t1\nInterfejsN\t1\nEfekt\t0\nDymki\t1\nDzwiek\t16\n"
            "Sciezka\t/mnt/dysk/Gry i \xC5\xBC\x61\x62\x79\\x09/\nCDBrowser\t0\nDrzewo\t2\n"
            "ArchiveKey\t90\n");

  // A file in the old code page: its bytes are read as code page 1250 (0xBF is ż).
  std::ofstream(scratch.Path() / "STARY.INI", std::ios::binary) << "[Glowne]\nSciezka=/\xBF/\n";
  const TToolRun old = RunVexaDisc({"options", (scratch.Path() / "STARY.INI").string()},
                                   scratch.Path());
  EXPECT_NE(old.Out.find("\nSciezka\t/\xC5\xBC/\n"), std::string::npos) << old.Out;

  // A fifo is not read (nor waited on): the defaults, and stderr says why.
  const std::filesystem::path fifo = scratch.Path() / "FIFO.INI";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const TToolRun notRead = RunVexaDisc({"options", fifo.string()}, scratch.Path());
  EXPECT_EQ(notRead.Status, 0);
  EXPECT_EQ(notRead.Out, missing.Out);
  EXPECT_EQ(notRead.Err, "vexa-disc options: " + fifo.string() +
                             ": To nie jest zwykły plik: not read, the defaults follow\n");

  EXPECT_EQ(RunVexaDisc({"options"}, scratch.Path()).Status, 2);
  EXPECT_EQ(RunVexaDisc({"options", "a", "b"}, scratch.Path()).Status, 2);
}

}  // namespace
