// vexa-disc unzip and zipinfo as a user runs them: the entry lines, the error line, the exit
// status, and Ctrl-C stopping a run with "User break!".
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/zip/zip_test_support.h"

namespace {

struct TOutput {
  std::string Text;
  int Status = -1;
};

TOutput RunTool(const std::string& args, const std::string& environment = "") {
  TOutput out;
  FILE* p = ::popen(
      (environment + " " + std::string(VEXA_DISC_PATH) + " " + args + " 2>/dev/null").c_str(), "r");
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.Text.append(buf, n);
  const int status = ::pclose(p);
  out.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(VexaDiscUnzip, LinesErrorAndExitStatus) {
  TTempDir dir;
  TTestEntry bad = StoredEntry("Bad.TXT", "x");
  bad.Crc ^= 1;
  TTestEntry later = StoredEntry("later", "l");
  TTestEntry odd = StoredEntry("Odd.bin", "o");
  odd.Method = 6;
  WriteFile(dir / "a.zip", BuildZip({StoredEntry("Docs/", ""), StoredEntry("Docs/Read.Me", "r"),
                                     bad, StoredEntry("\xB9.txt", "a"), odd, later}));
  const TOutput out = RunTool("unzip '" + (dir / "a.zip") + "' '" + (dir / "out") + "'");
  EXPECT_EQ(out.Text,
            "Ok.\tdocs/[FOLDER]\n"
            "Ok.\tdocs/read.me\n"
            "BAD CRC!\tbad.txt\n"
            "Ok.\t\xC4\x85.txt\n"
            "-\todd.bin\n"
            "-\tlater\n"
            "error 2: odd.bin is compressed with not supported old method!\n");
  EXPECT_EQ(out.Status, 1);
  EXPECT_EQ(ReadFile(dir / "out/docs/read.me"), ToBytes("r"));

  const TOutput test = RunTool("unzip --test --flat '" + (dir / "a.zip") + "' '" + (dir / "t") + "'");
  EXPECT_FALSE(Exists(dir / "t"));
  EXPECT_EQ(test.Status, 1);

  WriteFile(dir / "good.zip", BuildZip({StoredEntry("A", "1")}));
  const TOutput good = RunTool("unzip --keep-existing '" + (dir / "good.zip") + "' '" + (dir / "out") + "'");
  EXPECT_EQ(good.Text, "Ok.\ta\nerror 0: \n");
  EXPECT_EQ(good.Status, 0);
  const TOutput again = RunTool("unzip --keep-existing '" + (dir / "good.zip") + "' '" + (dir / "out") + "'");
  EXPECT_EQ(again.Text, "Skiped! File exists.\ta\nerror 0: \n");

  // A run whose only fault is an entry it could not unpack still fails.
  WriteFile(dir / "crc.zip", BuildZip({StoredEntry("A", "1"), bad}));
  const TOutput crc = RunTool("unzip '" + (dir / "crc.zip") + "' '" + (dir / "c") + "'");
  EXPECT_EQ(crc.Text, "Ok.\ta\nBAD CRC!\tbad.txt\nerror 0: \n");
  EXPECT_EQ(crc.Status, 1);

  // The password asked for rather than given on the command line: read from stdin here.
  WriteFile(dir / "secret.zip", BuildZip({EncryptEntry(StoredEntry("Tajne.txt", "t"), "haslo")}));
  const std::string secret = "'" + (dir / "secret.zip") + "' '" + (dir / "s") + "'";
  const TOutput asked = RunTool("unzip --password " + secret, "printf 'haslo\\n' |");
  EXPECT_EQ(asked.Text, "Ok.\ttajne.txt\nerror 0: \n");
  EXPECT_EQ(asked.Status, 0);
  EXPECT_EQ(ReadFile(dir / "s/tajne.txt"), ToBytes("t"));
  const TOutput wrong = RunTool("unzip --password " + secret, "printf 'zle\\n' |");
  EXPECT_EQ(wrong.Text, "Skiped! Bad password.\ttajne.txt\nerror 0: \n");
  EXPECT_EQ(wrong.Status, 1);
  EXPECT_EQ(RunTool("unzip --password " + secret + " </dev/null").Status, 2);

  const TOutput missing = RunTool("unzip '" + (dir / "none.zip") + "' '" + (dir / "out") + "'");
  EXPECT_EQ(missing.Text, "error 4: Can not open file " + (dir / "none.zip") + " !\n");
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(RunTool("unzip onlyone").Status, 2);
  EXPECT_EQ(RunTool("unzip --bogus a b").Status, 2);
}

// Entries skipped for their names are listed with their status; the run goes on past them and
// ends with status 1, and the file of the first of two names that differ in letter case stays.
TEST(VexaDiscUnzip, EntriesSkippedForTheirNames) {
  TTempDir dir;
  WriteFile(dir / "c.zip",
            BuildZip({StoredEntry("d/A.h", "upper\n"), StoredEntry("d/a.h", "lower\n"),
                      StoredEntry("..\\x", "x"), StoredEntry("later", "l")}));
  const TOutput out = RunTool("unzip '" + (dir / "c.zip") + "' '" + (dir / "o") + "'");
  EXPECT_EQ(out.Text,
            "Ok.\td/a.h\n"
            "Skiped! Same name as another entry.\td/a.h\n"
            "Skiped! Unsafe path.\t..\\x\n"
            "Ok.\tlater\n"
            "error 0: \n");
  EXPECT_EQ(out.Status, 1);
  EXPECT_EQ(ReadFile(dir / "o/d/a.h"), ToBytes("upper\n"));
  EXPECT_EQ(ReadFile(dir / "o/later"), ToBytes("l"));
  EXPECT_FALSE(Exists(dir / "x"));
}

// A write error that the file system reports only when the file is closed is the entry's
// write error: the partial file goes, the run ends there with error 5.
TEST(VexaDiscUnzip, AFailedCloseIsAWriteError) {
  TTempDir dir;
  WriteFile(dir / "a.zip", BuildZip({StoredEntry("przed.txt", "p"),
                                     StoredEntry("Blad_Zamkniecia.TXT", std::string(5000, 'b')),
                                     StoredEntry("po.txt", "q")}));
  const TOutput out = RunTool("unzip '" + (dir / "a.zip") + "' '" + (dir / "out") + "'",
                              "LD_PRELOAD=" CLOSE_FAILS_PRELOAD);
  EXPECT_EQ(out.Text,
            "Ok.\tprzed.txt\n"
            "BAD CRC!\tblad_zamkniecia.txt\n"
            "-\tpo.txt\n"
            "error 5: Error writing to file blad_zamkniecia.txt !\n");
  EXPECT_EQ(out.Status, 1);
  EXPECT_EQ(ReadFile(dir / "out/przed.txt"), ToBytes("p"));
  EXPECT_FALSE(Exists(dir / "out/blad_zamkniecia.txt"));
  EXPECT_FALSE(Exists(dir / "out/po.txt"));
}

TEST(VexaDiscUnzip, ZipinfoListsEntries) {
  TTempDir dir;
  TTestEntry e = StoredEntry("Dir/Sub/Read.Me.TXT", "hello");
  e.Flags = 1;
  WriteFile(dir / "a.zip", BuildZip({StoredEntry("SETUP.EXE", "12345"), e}));
  const TOutput out = RunTool("zipinfo '" + (dir / "a.zip") + "'");
  EXPECT_EQ(out.Text,
            "open 0\nsize 10\n"
            "setup.exe\texe\t5\t5\t0\t23073\t24576\n"
            "dir/sub/read.me.txt\tme.txt\t5\t5\t1\t23073\t24576\n");
  EXPECT_EQ(out.Status, 0);
  const TOutput bad = RunTool("zipinfo '" + (dir / "none.zip") + "'");
  EXPECT_EQ(bad.Text, "open 11\nsize 0\n");
  EXPECT_EQ(bad.Status, 1);
}

TEST(VexaDiscUnzip, InterruptBreaksTheRun) {
  constexpr uint32_t kEncryptionHeader = 12;
  TTempDir dir;
  // An encrypted stored entry of 2e9 bytes, its encryption header followed by a hole in a sparse
  // file: decrypting it takes long enough for a Ctrl-C to arrive and be seen at a progress call
  // (200 ms apart), and costs no disk.
  constexpr uint32_t kSize = 2000000000;
  TTestEntry entry = EncryptEntry(StoredEntry("big.bin", ""), "haslo");
  entry.LocalCompressed = kSize;
  entry.LocalUncompressed = kSize - kEncryptionHeader;
  entry.UncompressedSize = kSize - kEncryptionHeader;
  TBytes zip = BuildZip({entry});
  const size_t head = 30 + 7 + kEncryptionHeader;
  TBytes tail(zip.begin() + long(head), zip.end());
  const size_t end = tail.size() - 22;
  const uint32_t dirOfs = uint32_t(head) + kSize;
  for (int i = 0; i < 4; ++i) tail[end + 16 + size_t(i)] = uint8_t(dirOfs >> (8 * i));
  {
    FILE* f = std::fopen((dir / "big.zip").c_str(), "wb");
    std::fwrite(zip.data(), 1, head, f);
    ::fseeko(f, off_t(dirOfs), SEEK_SET);
    std::fwrite(tail.data(), 1, tail.size(), f);
    std::fclose(f);
  }
  // Ctrl-C is sent once the tool handles it (bit 2 of its caught-signal mask in /proc): sent
  // earlier, it would end the tool before the run starts.
  const std::string command =
      "(" + std::string(VEXA_DISC_PATH) + " unzip --test --password=haslo '" + (dir / "big.zip") +
      "' '" + (dir / "out") +
      "' & pid=$!; i=0; while [ $i -lt 500 ] && [ -e /proc/$pid ] && "
      "! grep -qi '^SigCgt:.*[2367abef]$' /proc/$pid/status; do sleep 0.01; i=$((i+1)); done; "
      "kill -INT $pid; wait $pid; echo status=$?)";
  FILE* p = ::popen(command.c_str(), "r");
  std::string text;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) text.append(buf, n);
  ::pclose(p);
  EXPECT_EQ(text, "BAD CRC!\tbig.bin\nerror 3: User break!\nstatus=1\n");
}

}  // namespace
