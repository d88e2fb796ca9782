// vexa-disc options: the exact lines other tools read, for a missing file and a full one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <string>

namespace {

struct TRun {
  std::string Output;
  int Status;
};

TRun RunOptions(const std::string& arguments) {
  const std::string command = "HOME=/home/czytelnik " VEXA_BINARY_DIR
                              "/tools/vexa-disc/vexa-disc options " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  TRun run{"", -1};
  if (pipe == nullptr) return run;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.Output.append(chunk, got);
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(VexaDiscOptions, PrintsEveryFieldInOrder) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "vexa_disc_options";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  const TRun missing = RunOptions((dir / "BRAK.INI").string());
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Output,
            "Animacja\t1\nKoniec\t0\nInterfejsN\t0\nEfekt\t1\nDymki\t1\nDzwiek\t3\n"
            "Sciezka\t/home/czytelnik/VEXA/\nCDBrowser\t1\nDrzewo\t1\nArchiveKey\t144\n");

  std::ofstream(dir / "PELTA.INI", std::ios::binary)
      << "[Glowne]\r\nAnimacja=0\r\nKoniec=5\r\nInterfejsN=1\r\nEfekt=0\r\nDymki=abc\r\n"
         "Dzwiek=0x10\r\nSciezka=/mnt/dysk/Gry i \xC5\xBC\x61\x62\x79\t/\r\nCDBrowser=0\r\n"
         "Drzewo=2\r\nArchiveKey=0x5A\r\n";
  const TRun full = RunOptions((dir / "PELTA.INI").string());
  EXPECT_EQ(full.Status, 0);
  EXPECT_EQ(full.Output,
            "Animacja\t0\nKoniec\t1\nInterfejsN\t1\nEfekt\t0\nDymki\t1\nDzwiek\t16\n"
            "Sciezka\t/mnt/dysk/Gry i \xC5\xBC\x61\x62\x79\\x09/\nCDBrowser\t0\nDrzewo\t2\n"
            "ArchiveKey\t90\n");

  EXPECT_EQ(RunOptions("").Status, 2);
  EXPECT_EQ(RunOptions("a b").Status, 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
