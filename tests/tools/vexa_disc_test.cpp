// vexa-disc build, dump and search: round trips through the real executable, the refusals of
// build, and the exact output formats other tools read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/scratch_dir.h"
#include "tests/tools/vexa_disc_run.h"

namespace {

namespace fs = std::filesystem;

// A small disc source: columns of categories1.tsv deliberately out of order; no layout 2 files.
std::map<std::string, std::string> SampleSources() {
  // Each quirk here shows up in kSampleDump. The CRLF ending of the last category row is gone, and
  // the lower-case category key gry is kept as written. The 0x01 byte in a description is dumped
  // as the text \x01, the empty Tag of program 2 becomes 0, and the archive row without a disc
  // name survives.
  return {
      {"categories1.tsv",
       "Key\tParentKey\tNumber\tCaption\tDescription\n"
       "GRY\troot\t1\tGry\tGry i zabawy\n"
       "NARZ\troot\t2\tNarzędzia\tPrzydatne programy\r\n"},
      {"programs1.tsv",
       "Number\tName\tDescription\tCategoryKey\tSystem\tVersion\tRequirements\tDiskSize\t"
       "MagazineRef\tTargetDir\tCopyPath\tExecPath\tInstallPath\tInfoPath\tScreenshotPath\t"
       "ArchiveName\tTag\n"
       "1\tGra Wojenna\tStrategia czasu rzeczywistego\tgry\tWindows 95\t1.0\t486\t2 MB\t3/2001\t"
       "Gra\tPROGRAMY\\GRA\\\tPROGRAMY\\GRA\\GRA.EXE\t\t\t\t\t5\n"
       "2\tEdytor\tEdytor tekstu \x01 z ogonkami: zażółć\tNARZ\t\t\t\t\t\t\t\t\t\t\t\t\t\n"},
      {"disc.tsv", "TitleFirst\tTitleSecond\tLeadText\tTrailText\nVEXA\t3/2001\tlead\ttrail\n"},
      {"archive.tsv",
       "DiscName\tDirectory\tProgramName\tDescription\n"
       "VEXA 1/2000\tPROGRAMY\\EDYTOR\tEdytor Tekstu\tDobry edytor\n"
       "VEXA 2/2000\tGRY\\\tGra planszowa\tSzachy i warcaby\n"
       "\tBEZ\tBez nazwy płyty\tEdytor\n"},
  };
}

// Expected dump of the sample. Categories come out as Number, ParentKey, Key, Caption,
// Description, whatever the source order. Both layout 2 sections are present with count 0. The
// disc line orders its fields as lead, first title, second title, trail.
const char kSampleDump[] =
    "layout 1 categories 2\n"
    "1\troot\tGRY\tGry\tGry i zabawy\n"
    "2\troot\tNARZ\tNarzędzia\tPrzydatne programy\n"
    "layout 1 programs 2\n"
    "1\tGra Wojenna\tStrategia czasu rzeczywistego\tgry\tWindows 95\t1.0\t486\t2 MB\t3/2001\t"
    "Gra\tPROGRAMY\\GRA\\\tPROGRAMY\\GRA\\GRA.EXE\t\t\t\t\t5\n"
    "2\tEdytor\tEdytor tekstu \\x01 z ogonkami: zażółć\tNARZ\t\t\t\t\t\t\t\t\t\t\t\t\t0\n"
    "layout 2 categories 0\n"
    "layout 2 programs 0\n"
    "disc\tlead\tVEXA\t3/2001\ttrail\n"
    "archive 3\n"
    "VEXA 1/2000\tPROGRAMY\\EDYTOR\tEdytor Tekstu\tDobry edytor\n"
    "VEXA 2/2000\tGRY\\\tGra planszowa\tSzachy i warcaby\n"
    "\tBEZ\tBez nazwy płyty\tEdytor\n";

class VexaDiscTest : public testing::Test {
 protected:
  // Removes the whole src folder first, so a file written for one case, such as categories2.tsv,
  // cannot leak into the next. Files are written in binary mode so CR bytes reach the tool exactly
  // as given.
  void WriteSources(const std::map<std::string, std::string>& files) {
    fs::remove_all(FRoot / "src");
    fs::create_directories(FRoot / "src");
    for (const auto& [name, text] : files) std::ofstream(FRoot / "src" / name, std::ios::binary) << text;
  }
  // FRoot doubles as the scratch folder of RunVexaDisc, so tool.out and tool.err land in FRoot,
  // beside src and disc but never inside disc.
  TToolRun Run(std::vector<std::string> args) { return RunVexaDisc(args, FRoot); }
  TToolRun BuildSample() {
    WriteSources(SampleSources());
    return Run({"build", Src(), Disc()});
  }
  std::string Src() const { return (FRoot / "src").string(); }
  std::string Disc() const { return (FRoot / "disc").string(); }

  TScratchDir FScratch{"vexa_disc"};
  // Must stay below FScratch: members are initialised in declaration order.
  const fs::path& FRoot = FScratch.Path();
};

// vexa-disc speaks English: no message of the browser (naming vexa_cds), no Polish text from the
// layers below, and no Qt warning about an unset XDG_RUNTIME_DIR (a cron job, an ssh login).
TEST_F(VexaDiscTest, SpeaksEnglishWithoutQtWarnings) {
  ASSERT_EQ(BuildSample().Status, 0);
  fs::create_directories(FRoot / "pusty");
  const std::string notAnImage = (FRoot / "lista.iso").string();
  std::ofstream(notAnImage) << "to nie jest obraz";
  // The value is copied before unsetenv, because the pointer getenv returned need not stay valid
  // once the environment changes. It is put back after the three runs so later tests see it
  // unchanged.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = runtime ? runtime : "";
  unsetenv("XDG_RUNTIME_DIR");
  // Three runs reach the lower layers without XDG_RUNTIME_DIR: info on an empty folder, info on a
  // text file named like an image, and check of the built disc.
  const TToolRun none = Run({"info", (FRoot / "pusty").string()});
  const TToolRun image = Run({"info", notAnImage});
  const TToolRun check = Run({"check", Disc()});
  if (runtime) setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);

  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err,
            "vexa-disc info: no disc holding vexa.dat was found: insert the disc or give its "
            "folder or image\n");
  EXPECT_EQ(image.Status, 1);
  EXPECT_EQ(image.Err, "vexa-disc: '" + notAnImage +
                           "' is no CD or DVD image (ISO 9660 or UDF), or it is damaged.\n");
  EXPECT_EQ(check.Err.find("QStandardPaths"), std::string::npos) << check.Err;
  EXPECT_EQ(check.Out.find("QStandardPaths"), std::string::npos) << check.Out;
}

// The round trip: whatever build writes, dump must read back as exactly kSampleDump, and a clean
// build prints nothing on stderr.
TEST_F(VexaDiscTest, BuildThenDumpShowsWhatTheLoadersRead) {
  const auto built = BuildSample();
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(built.Err, "");
  const auto dump = Run({"dump", Disc()});
  EXPECT_EQ(dump.Status, 0) << dump.Err;
  EXPECT_EQ(dump.Out, kSampleDump);
}

TEST_F(VexaDiscTest, DumpFindsTheFilesInAnyCaseAndReportsAMissingArchive) {
  ASSERT_EQ(BuildSample().Status, 0);
  fs::rename(FRoot / "disc" / "vexa.dat", FRoot / "disc" / "VEXA.DAT");
  fs::rename(FRoot / "disc" / "snd.dll", FRoot / "disc" / "SND.DLL");
  // Both file names are matched without regard to case, so the upper-case names give the same
  // dump.
  EXPECT_EQ(Run({"dump", Disc()}).Out, kSampleDump);

  // Without snd.dll, everything before the archive section is unchanged, the section becomes the
  // single line "archive missing", and the status stays 0.
  fs::remove(FRoot / "disc" / "SND.DLL");
  const auto dump = Run({"dump", Disc()});
  EXPECT_EQ(dump.Status, 0);
  const std::string expected(kSampleDump);
  EXPECT_EQ(dump.Out, expected.substr(0, expected.find("archive 3")) + "archive missing\n");

  // Without the main file the dump fails with status 1 and prints nothing on stdout. The error
  // names the lower-case path vexa.dat, although the file was last called VEXA.DAT.
  fs::remove(FRoot / "disc" / "VEXA.DAT");
  const auto missing = Run({"dump", Disc()});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "");
  EXPECT_EQ(missing.Err, (FRoot / "disc" / "vexa.dat").string() + ": No such file or directory\n");
}

TEST_F(VexaDiscTest, ArchiveKeyMustMatchBetweenBuildAndDump) {
  WriteSources(SampleSources());
  // The key given to build has to be given to dump again. With the default key the archive section
  // reads differently, and a key of 256 is refused as a usage error.
  ASSERT_EQ(Run({"build", "--archive-key=7", Src(), Disc()}).Status, 0);
  EXPECT_EQ(Run({"dump", "--archive-key=7", Disc()}).Out, kSampleDump);
  EXPECT_NE(Run({"dump", Disc()}).Out, kSampleDump);
  EXPECT_EQ(Run({"dump", "--archive-key=256", Disc()}).Status, 2);
}

TEST_F(VexaDiscTest, BuildWritesLayoutTwoWhenGiven) {
  auto sources = SampleSources();
  // categories2.tsv has its own column order. programs2.tsv reuses programs1.tsv, so layout 2
  // reports 2 programs, starting with Gra Wojenna.
  sources["categories2.tsv"] = "Number\tParentKey\tKey\tCaption\tDescription\n9\troot\tWIN\tWindows\t\n";
  sources["programs2.tsv"] = sources["programs1.tsv"];
  WriteSources(sources);
  ASSERT_EQ(Run({"build", Src(), Disc()}).Status, 0);
  const auto dump = Run({"dump", Disc()}).Out;
  EXPECT_NE(dump.find("layout 2 categories 1\n9\troot\tWIN\tWindows\t\nlayout 2 programs 2\n1\tGra Wojenna"),
            std::string::npos) << dump;
}

struct TRefusal {
  const char* What;
  const char* File;
  std::string Text;      // the file's whole text
  std::string Expected;  // stderr after "<path>:"
};

TEST_F(VexaDiscTest, BuildRefusesBadSourcesAndWritesNothing) {
  const std::string catHeader = "Number\tParentKey\tKey\tCaption\tDescription\n";
  const std::string arcHeader = "DiscName\tDirectory\tProgramName\tDescription\n";
  const TRefusal cases[] = {
      {"character outside code page 1250", "categories1.tsv", catHeader + "1\troot\tK\tКирилл\t\n",
       "2: column Caption: character U+041A cannot be stored in code page 1250\n"},
      {"CR inside a field", "categories1.tsv", catHeader + "1\troot\tK\ta\rb\t\n",
       "2: column Caption: CR inside a field\n"},
      {"TAB inside a field makes a column too many", "categories1.tsv",
       catHeader + "1\troot\tK\tC\td\n1\troot\tK\ta\tb\tc\n", "3: 6 columns, expected 5\n"},
      {"too few columns", "categories1.tsv", catHeader + "1\troot\n", "2: 2 columns, expected 5\n"},
      {"unknown column", "categories1.tsv", "Number\tParent\tKey\tCaption\tDescription\n",
       "1: unknown column 'Parent'\n"},
      {"missing column", "categories1.tsv", "Number\tParentKey\tKey\tCaption\n",
       "1: missing column 'Description'\n"},
      {"repeated column", "disc.tsv", "LeadText\tTitleFirst\tTitleSecond\tTitleFirst\n",
       "1: column 'TitleFirst' named twice\n"},
      {"not UTF-8", "categories1.tsv", catHeader + "1\troot\tK\t\xB3\t\n", "2: not valid UTF-8\n"},
      {"two disc rows", "disc.tsv", "LeadText\tTitleFirst\tTitleSecond\tTrailText\na\tb\tc\td\na\tb\tc\td\n",
       "3: the disc information must be exactly one row\n"},
  };
  for (const auto& c : cases) {
    auto sources = SampleSources();
    sources[c.File] = c.Text;
    WriteSources(sources);
    const auto run = Run({"build", Src(), Disc()});
    EXPECT_EQ(run.Status, 1) << c.What;
    // The error is the full source path, a colon, the line and the reason. No disc folder may be
    // created at all.
    EXPECT_EQ(run.Err, (FRoot / "src" / c.File).string() + ":" + c.Expected) << c.What;
    EXPECT_FALSE(fs::exists(FRoot / "disc")) << c.What;
  }

  // Archive fields whose bytes would scramble (key 144) to TAB, CR or 0x1A: ™ is 0x99, ť 0x9D,
  // Š 0x8A in code page 1250.
  for (const char* field : {"Edytor™", "ťma", "ŠKODA"}) {
    auto sources = SampleSources();
    sources["archive.tsv"] = arcHeader + "VEXA 1\tDIR\tA\tb\n" + "VEXA 2\tDIR\t" + field + "\tb\n";
    WriteSources(sources);
    const auto run = Run({"build", Src(), Disc()});
    EXPECT_EQ(run.Status, 1) << field;
    const std::string prefix = (FRoot / "src" / "archive.tsv").string() + ":3: ";
    EXPECT_EQ(run.Err.substr(0, prefix.size()), prefix) << run.Err;
    EXPECT_FALSE(fs::exists(FRoot / "disc")) << field;
  }
}

TEST_F(VexaDiscTest, RefusedBuildLeavesAnEarlierDiscUntouched) {
  ASSERT_EQ(BuildSample().Status, 0);
  const std::string before = ReadFileText(FRoot / "disc" / "vexa.dat");
  auto sources = SampleSources();
  // Appends a one-column row after a good build has already written the disc.
  sources["programs1.tsv"] += "x\n";
  WriteSources(sources);
  EXPECT_EQ(Run({"build", Src(), Disc()}).Status, 1);
  EXPECT_EQ(ReadFileText(FRoot / "disc" / "vexa.dat"), before);
  // A missing destination or an unknown option is a usage error with status 2, not a refused
  // source.
  EXPECT_EQ(Run({"build", Src()}).Status, 2);
  EXPECT_EQ(Run({"build", "--bogus", Src(), Disc()}).Status, 2);
}

// A file of the disc that cannot be replaced (a folder stands in its place): the build says why
// and replaces neither file, so vexa.dat and snd.dll stay in step.
TEST_F(VexaDiscTest, AFailedWriteIsReportedAndLeavesBothFilesAsTheyWere) {
  // Each pass does a good build and then blocks one of the two files with a folder.
  for (const char* blocked : {"snd.dll", "vexa.dat"}) {
    fs::remove_all(FRoot / "disc");
    ASSERT_EQ(BuildSample().Status, 0);
    const fs::path folder = FRoot / "disc" / blocked;
    fs::remove(folder);
    fs::create_directory(folder);
    const char* other = std::string(blocked) == "snd.dll" ? "vexa.dat" : "snd.dll";
    const std::string before = ReadFileText(FRoot / "disc" / other);
    auto sources = SampleSources();
    // Both the categories and the archive change, so a build that wrote the unblocked file would
    // show up in the comparison below.
    sources["categories1.tsv"] += "NOWA\troot\t3\tNowa\t\n";
    sources["archive.tsv"] += "VEXA 3/2000\tNOWY\tNowy\tNowy program\n";
    WriteSources(sources);
    const auto run = Run({"build", Src(), Disc()});
    EXPECT_EQ(run.Status, 1) << blocked;
    EXPECT_EQ(run.Err, folder.string() + ": Is a directory\n") << blocked;
    EXPECT_EQ(ReadFileText(FRoot / "disc" / other), before) << blocked;
    EXPECT_TRUE(fs::is_directory(folder)) << blocked;
    // Exactly two entries must remain: the untouched file and the folder. tool.out and tool.err
    // live in FRoot, so any further entry is a leftover of the build.
    EXPECT_EQ(std::distance(fs::directory_iterator(FRoot / "disc"), {}), 2)
        << "no temporary file is left";
  }
}

// One search case: the options go before the disc path and the pattern goes last, with the
// expected status and stdout.
struct TSearchCase {
  std::vector<std::string> Options;
  const char* Pattern;
  int Status;
  std::string Out;
};

TEST_F(VexaDiscTest, SearchPrintsTheResultLines) {
  ASSERT_EQ(BuildSample().Status, 0);
  // Program hits print the name and the category key; archive hits print the name, disc, directory
  // and description. --case gra misses Gra Wojenna. --descriptions gra finds nothing, since no
  // description contains gra. --layout=2 searches an empty layout, and a Cyrillic pattern simply
  // finds nothing. In the archive, szachy appears only in a description, so --names misses it.
  // With --case, only "Dobry edytor" matches edytor, not the description Edytor.
  const TSearchCase cases[] = {
      {{}, "edytor", 0, "Edytor\tNARZ\n"},
      {{"--names"}, "GRA", 0, "Gra Wojenna\tgry\n"},
      {{"--descriptions"}, "gra", 1, ""},
      {{"--case"}, "gra", 1, ""},
      {{"--descriptions"}, "żółć", 0, "Edytor\tNARZ\n"},
      {{"--descriptions"}, "ŻÓŁĆ", 1, ""},  // Polish letters are not folded
      {{"--layout=2"}, "edytor", 1, ""},
      {{}, "Кирилл", 1, ""},
      {{"--archive"}, "edytor", 0,
       "Edytor Tekstu\tVEXA 1/2000\tPROGRAMY\\EDYTOR\tDobry edytor\n"},
      {{"--archive", "--names"}, "szachy", 1, ""},
      {{"--archive", "--descriptions"}, "szachy", 0,
       "Gra planszowa\tVEXA 2/2000\tGRY\\\tSzachy i warcaby\n"},
      {{"--archive", "--case"}, "EDYTOR", 1, ""},
      {{"--archive", "--case", "--descriptions"}, "edytor", 0,
       "Edytor Tekstu\tVEXA 1/2000\tPROGRAMY\\EDYTOR\tDobry edytor\n"},
      {{"--layout=3"}, "edytor", 2, ""},
      {{"--bogus"}, "edytor", 2, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"search"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.push_back(Disc());
    args.push_back(c.Pattern);
    const auto run = Run(args);
    EXPECT_EQ(run.Status, c.Status) << c.Pattern << " " << run.Err;
    EXPECT_EQ(run.Out, c.Out) << c.Pattern;
  }
  // A disc path with no pattern is a usage error.
  EXPECT_EQ(Run({"search", Disc()}).Status, 2);
}

}  // namespace
