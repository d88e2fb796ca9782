/*
 * Tests the catalogue parser and loader on images built by MakeCatalogueImage. ParseCatalogue
 * splits sections 1 and 2 into layout-1 categories and programs, 3 and 4 into layout-2 ones, and
 * reads the disc information line from section 5. UseLayout picks which pair CategoryCount,
 * ProgramCount, Categories() and Programs() expose. LoadCatalogue reads vexa.dat from a directory;
 * LoadShownLayout parses only the shown layout and leaves the other for UseLayout. The tests pin
 * the line rules, number conversion, record lifetime and the error messages for unreadable files.
 */
#include "browser/catalogue/str_base.h"

#include "base/system_reason.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/catalogue/catalogue_image.h"
#include "tests/process_probes.h"
#include "tests/scratch_dir.h"

namespace {

// One program line with the given first field, Tag field and name; CR LF at the end.
std::string ProgramLine(const std::string& number, const std::string& name,
                        const std::string& tag = "0") {
  // The line gets 17 fields separated by 16 TABs: the number, the name, fields f2 to f15 and the
  // tag.
  std::string line = number + "\t" + name;
  for (int f = 2; f <= 15; ++f) line += "\tf" + std::to_string(f);
  return line + "\t" + tag + "\r\n";
}

std::string Tabs(int n) { return std::string(static_cast<size_t>(n), '\t'); }

// Sections are placed in number order and parsed with layout 1 unless told otherwise.
TCatalogue Parse(const std::string& s1, const std::string& s2 = "", const std::string& s3 = "",
                 const std::string& s4 = "", const std::string& s5 = "", int layout = 1) {
  TCatalogue catalogue;
  catalogue.ParseCatalogue(MakeCatalogueImage({s1, s2, s3, s4, s5}), layout);
  return catalogue;
}

std::vector<std::string> CategoryKeys(const TCatalogue& c) {
  std::vector<std::string> keys;
  for (const auto& r : c.Layout1Categories) keys.emplace_back(r.Key);
  return keys;
}

std::vector<std::string> ProgramNames(const TCatalogue& c) {
  std::vector<std::string> names;
  for (const auto& r : c.Layout1Programs) names.emplace_back(r.Name);
  return names;
}

// ---------------------------------------------------------------------------------------------
// Line and section rules, on category and program sections.

struct TSectionCase {
  const char* What;
  std::string Section;
  std::vector<std::string> Expected;  // keys (categories) or names (programs) of the records
};

class CategorySection : public testing::TestWithParam<TSectionCase> {};

TEST_P(CategorySection, YieldsTheCompleteLines) {
  const auto catalogue = Parse(GetParam().Section);
  EXPECT_EQ(CategoryKeys(catalogue), GetParam().Expected);
  EXPECT_EQ(catalogue.Layout1CategoryCount, static_cast<int>(GetParam().Expected.size()));
}

// Going by these rows, a category line counts only when it has exactly four TABs, ends in CR LF
// and is followed by at least one more byte of the section. Lone CR, lone LF and zero bytes inside
// a field are dropped. The length 20 is given explicitly because the text holds a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Rules, CategorySection,
    testing::Values(
        TSectionCase{"three lines and one more byte",
                     "1\troot\tA\ta\ta\r\n2\troot\tB\tb\tb\r\n3\tA\tC\tc\tc\r\n!", {"A", "B", "C"}},
        TSectionCase{"last LF is the final counted byte", "1\troot\tA\ta\ta\r\n2\troot\tB\tb\tb\r\n",
                     {"A"}},
        TSectionCase{"empty section", "", {}},
        TSectionCase{"one-byte section", "x", {}},
        TSectionCase{"text after the last line end is dropped", "1\troot\tA\ta\ta\r\n2\troot\tB!", {"A"}},
        TSectionCase{"blank line after a complete line",
                     "1\troot\tA\ta\ta\r\n\r\n2\troot\tB\tb\tb\r\n!", {"A", "B"}},
        TSectionCase{"lone CR, lone LF and zero bytes are dropped",
                     std::string("1\troot\tG\rR\nY\0\tc\td\r\n!", 20), {"GRY"}},
        TSectionCase{"LF CR is no line end", "1\troot\tA\ta\ta\n\r2\troot\tB\tb\tb\r\n!", {}},
        TSectionCase{"a line with one TAB too many is overwritten by the next",
                     "1\troot\tA\ta\ta\tX\r\n2\troot\tB\tb\tb\r\n!", {"B"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

class ProgramSection : public testing::TestWithParam<TSectionCase> {};

TEST_P(ProgramSection, YieldsTheCompleteLines) {
  const auto catalogue = Parse("", GetParam().Section);
  EXPECT_EQ(ProgramNames(catalogue), GetParam().Expected) << GetParam().What;
  EXPECT_EQ(catalogue.Layout1ProgramCount, static_cast<int>(GetParam().Expected.size()));
}

// Program lines need 16 TABs. One more TAB skips the line, 10 TABs stop the section there, and a
// leading blank line also costs P1. The final "!" supplies the byte a counted line needs after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProgramSection,
    testing::Values(
        TSectionCase{"two lines", ProgramLine("1", "P1") + ProgramLine("2", "P2") + "!", {"P1", "P2"}},
        TSectionCase{"a line with 17 TABs does not count; the next line is read",
                     "1\tX" + Tabs(15) + "\t\r\n" + ProgramLine("2", "P2") + "!", {"P2"}},
        TSectionCase{"a line with 10 TABs ends the section's counting",
                     ProgramLine("1", "P1") + "2\tX" + Tabs(9) + "\r\n" + ProgramLine("3", "P3") +
                         ProgramLine("4", "P4") + ProgramLine("5", "P5") + "!",
                     {"P1"}},
        TSectionCase{"a blank first line makes the first line short",
                     "\r\n" + ProgramLine("1", "P1") + ProgramLine("2", "P2") + "!", {"P2"}},
        TSectionCase{"all fields empty", Tabs(16) + "\r\n!", {""}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// Integer fields.

struct TNumberCase {
  const char* Number;  // program field 0
  const char* Tag;     // program field 16
  int16_t ExpectedNumber;
  int16_t ExpectedTag;
};

TEST(CatalogueNumbers, ConvertAsTheFieldAllows) {
  // Number allows leading blanks and a sign but no trailing blank; Tag also allows trailing ones.
  // Values keep their low 16 bits: 70000 - 65536 = 4464, 2147483647 has low bits 0xFFFF and
  // becomes -1, and -2147483648 has low bits 0 and becomes 0. Values beyond 32 bits, embedded
  // blanks and hex give 0.
  const TNumberCase cases[] = {
      {"12 ", "12 ", 0, 12},  // trailing spaces only for Tag
      {"-5", "-5", -5, -5},
      {"  7", "  7  ", 7, 7},
      {"+3", "+3", 3, 3},
      {"abc", "abc", 0, 0},
      {"", "", 0, 0},
      {"-", "+", 0, 0},
      {"70000", "-70000", 4464, -4464},           // the low 16 bits
      {"2147483647", "-2147483648", -1, 0},       // 32-bit limits convert
      {"2147483648", "99999999999", 0, 0},        // beyond 32 bits: no conversion
      {"1 2", "0x10", 0, 0},
  };
  for (const auto& c : cases) {
    // The trailing "!" is needed, because a line followed by no byte does not count.
    const auto catalogue = Parse("", ProgramLine(c.Number, "P", c.Tag) + "!");
    ASSERT_EQ(catalogue.Layout1ProgramCount, 1) << c.Number;
    EXPECT_EQ(catalogue.Layout1Programs[0].Number, c.ExpectedNumber) << "'" << c.Number << "'";
    EXPECT_EQ(catalogue.Layout1Programs[0].Tag, c.ExpectedTag) << "'" << c.Tag << "'";
  }
}

TEST(CatalogueNumbers, AFailedConversionKeepsTheValueOfTheLineThatDidNotCount) {
  // The line with one TAB too many stores Number 9 in the record being filled and does not
  // count; the next line's "abc" does not convert, so its record keeps 9.
  const auto c = Parse("9\tx\tx\tx\tx\tx\r\nabc\troot\tK\tc\td\r\n!");
  ASSERT_EQ(c.Layout1CategoryCount, 1);
  EXPECT_EQ(c.Layout1Categories[0].Number, 9);
  EXPECT_EQ(c.Layout1Categories[0].Key, "K");
  // A counted line starts a fresh record: the next line's failed number is 0 again.
  const auto fresh = Parse("9\troot\tA\ta\ta\r\nabc\troot\tB\tb\tb\r\n!");
  ASSERT_EQ(fresh.Layout1CategoryCount, 2);
  EXPECT_EQ(fresh.Layout1Categories[1].Number, 0);
}

// ---------------------------------------------------------------------------------------------
// Records, the disc information line and the layouts.

// The records view the catalogue's texts: they stay valid without the bytes given to the parse,
// in a moved or copied catalogue, joined texts (a byte dropped inside a field) included.
TEST(Catalogue, RecordsOutliveTheParsedBytesAndTheCatalogueTheyCameFrom) {
  TCatalogue kept;
  {
    // The explicit length 33 keeps the embedded zero byte; the three sections not listed are
    // empty.
    std::string image = MakeCatalogueImage(
        {std::string("1\troot\tG\rR\nY\0\tGry\tGry i zabawy\r\n!", 33),
         ProgramLine("1", "Szachy") + "!"});
    TCatalogue parsed;
    parsed.ParseCatalogue(image, 1);
    // The parsed bytes are overwritten, so any record still pointing into them would read 'x'.
    image.assign(image.size(), 'x');
    TCatalogue moved = std::move(parsed);
    kept = moved;
    moved = TCatalogue();
  }
  ASSERT_EQ(kept.Categories().size(), 1U);
  // "GRY" is joined from bytes that were not contiguous in the image, so the catalogue must hold
  // its own copy of that text.
  EXPECT_EQ(kept.Categories()[0].Key, "GRY");
  EXPECT_EQ(kept.Categories()[0].Description, "Gry i zabawy");
  ASSERT_EQ(kept.Programs().size(), 1U);
  EXPECT_EQ(kept.Programs()[0].Name, "Szachy");
}

TEST(Catalogue, FillsEveryFieldOfBothRecordKinds) {
  std::string program = "3";
  const char* names[] = {"Name", "Desc", "gry", "Win", "1.0", "486", "2 MB", "3/99", "Cel",
                         "PROGRAMY\\GRY\\", "PROGRAMY\\GRY\\GRA.EXE", "SETUP.EXE", "INFO.TXT",
                         "SHOT.JPG", "GRA.ZIP"};
  for (const char* n : names) program += std::string("\t") + n;
  // The tag field is padded with blanks on both sides, which Tag accepts.
  program += "\t 42 \r\n";
  const auto c = Parse("7\troot\tGRY\tGry\tGry i zabawy\r\n!", program + "!");
  ASSERT_EQ(c.Layout1CategoryCount, 1);
  const auto& k = c.Layout1Categories[0];
  EXPECT_EQ(k.Number, 7);
  EXPECT_EQ(k.ParentKey, "root");
  EXPECT_EQ(k.Key, "GRY");
  EXPECT_EQ(k.Caption, "Gry");
  EXPECT_EQ(k.Description, "Gry i zabawy");
  ASSERT_EQ(c.Layout1ProgramCount, 1);
  const auto& p = c.Layout1Programs[0];
  // The pointers are listed in field order 1 to 15, matching the names array, so each mismatch can
  // report its field number.
  const std::string_view* fields[] = {&p.Name,        &p.Description, &p.CategoryKey, &p.System,
                                 &p.Version,     &p.Requirements, &p.DiskSize,   &p.MagazineRef,
                                 &p.TargetDir,   &p.CopyPath,    &p.ExecPath,    &p.InstallPath,
                                 &p.InfoPath,    &p.ScreenshotPath, &p.ArchiveName};
  for (size_t f = 0; f < std::size(names); ++f) EXPECT_EQ(*fields[f], names[f]) << "field " << f + 1;
  EXPECT_EQ(p.Number, 3);
  EXPECT_EQ(p.Tag, 42);
}

TEST(Catalogue, DiscInformationLine) {
  struct TCase {
    std::string Section;
    TDiscInfo Expected;
  };
  const TCase cases[] = {
      {"lead\tVEXA\t3/2001\ttrail\r\n!", {"lead", "VEXA", "3/2001", "trail"}},
      {"a\tb\tc\td\te\r\n!", {"d", "b", "c", ""}},  // the fourth TAB stores field 0 again
      {"a\tb\tc\td\r\nA\tB\tC\tD\r\n!", {"A", "B", "C", "D"}},
      {"a\tb\tc\td\r\n", {"a", "b", "c", ""}},  // the LF is the last counted byte
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto d = Parse("", "", "", "", c.Section).DiscInfo;
    EXPECT_EQ(d.LeadText, c.Expected.LeadText) << c.Section;
    EXPECT_EQ(d.TitleFirst, c.Expected.TitleFirst) << c.Section;
    EXPECT_EQ(d.TitleSecond, c.Expected.TitleSecond) << c.Section;
    EXPECT_EQ(d.TrailText, c.Expected.TrailText) << c.Section;
  }
}

TEST(Catalogue, UseLayoutChoosesTheWorkingCopy) {
  // Sections 1 and 2 hold layout 1 (category A, program P1), sections 3 and 4 hold layout 2
  // (categories B and C, programs Q1 and Q2), and section 5 holds the disc line. The image stores
  // them back to front.
  const std::array<std::string, 5> sections = {
      "1\troot\tA\ta\ta\r\n!", ProgramLine("1", "P1") + "!",
      "1\troot\tB\tb\tb\r\n2\troot\tC\tc\tc\r\n!", ProgramLine("1", "Q1") + ProgramLine("2", "Q2") + "!",
      "l\tT1\tT2\tt\r\n!"};
  const std::string image = MakeCatalogueImage(sections, /*reversed=*/true);
  for (const int layout : {0, 1, 2, 3}) {
    TCatalogue c;
    c.ParseCatalogue(image, layout);
    // Both layouts' own lists are filled whatever layout number is passed.
    EXPECT_EQ(c.Layout1CategoryCount, 1);
    EXPECT_EQ(c.Layout2ProgramCount, 2);
    // Layout 1 exposes 1 category and 1 program, layout 2 exposes 2 of each, and 0 or 3 expose
    // none.
    const int expectedCategories = layout == 1 ? 1 : layout == 2 ? 2 : 0;
    EXPECT_EQ(c.CategoryCount, expectedCategories) << "layout " << layout;
    EXPECT_EQ(c.ProgramCount, expectedCategories) << "layout " << layout;
    if (layout == 2) {
      EXPECT_EQ(c.Categories()[1].Key, "C");
      EXPECT_EQ(c.Programs()[1].Name, "Q2");
    }
  }
  TCatalogue c;
  c.ParseCatalogue(image, 2);
  // Switching happens without a new parse, on lists already filled.
  c.UseLayout(1);
  EXPECT_EQ(c.CategoryCount, 1);
  EXPECT_EQ(c.Programs()[0].Name, "P1");
  c.UseLayout(7);  // any other number changes nothing
  EXPECT_EQ(c.Programs()[0].Name, "P1");
}

TEST(Catalogue, SectionsOutsideTheFileReadAsEmpty) {
  std::string image = MakeCatalogueImage(
      {"1\troot\tA\ta\ta\r\n!", ProgramLine("1", "P1") + "!", "", "", "l\tT1\tT2\tt\r\n!"});
  // A section that starts at the end of the image has no bytes, and one whose size runs past the
  // end is read as empty rather than beyond the image.
  PutWord(image, 4, static_cast<uint32_t>(image.size()));  // section 1 starts at the end
  PutWord(image, 16, 0xFFFFFFF0u);                          // section 2 is huge
  TCatalogue c;
  c.ParseCatalogue(image, 1);
  EXPECT_EQ(c.CategoryCount, 0);
  EXPECT_EQ(c.ProgramCount, 0);
  // Section 5 is intact, so the disc line is still read.
  EXPECT_EQ(c.DiscInfo.TitleFirst, "T1");

  // Any header shorter than 44 bytes yields nothing, disc line included.
  for (size_t size : {0, 3, 20, 43}) {  // a header cut short
    TCatalogue cut;
    cut.ParseCatalogue(image.substr(0, size), 1);
    EXPECT_EQ(cut.CategoryCount, 0);
    EXPECT_EQ(cut.DiscInfo.TitleFirst, "");
  }
}

TEST(Catalogue, NoCapacityLimits) {
  std::string categories, programs;
  for (int i = 0; i < 400; ++i) categories += "1\troot\tK" + std::to_string(i) + "\tc\td\r\n";
  for (int i = 0; i < 3000; ++i) programs += ProgramLine("1", "P" + std::to_string(i));
  const auto c = Parse(categories + "!", programs + "!");
  EXPECT_EQ(c.CategoryCount, 400);
  EXPECT_EQ(c.ProgramCount, 3000);
  EXPECT_EQ(c.Programs()[2999].Name, "P2999");
}

// ---------------------------------------------------------------------------------------------
// Reading the file.

class LoadCatalogueTest : public testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(FDir / name, std::ios::binary) << bytes;
  }
  TScratchDir FScratch{"str_base"};
  const std::filesystem::path& FDir = FScratch.Path();
};

// The file is written in capitals, yet the load of the directory finds it.
TEST_F(LoadCatalogueTest, ReadsTheFileInAnyLetterCase) {
  Write("VEXA.DAT", MakeCatalogueImage({"1\troot\tA\ta\ta\r\n!", "", "", "", "l\tVEXA\t5/2001\tt\r\n!"}));
  TCatalogue c;
  const auto status = c.LoadCatalogue(FDir.string(), 1);
  ASSERT_TRUE(status.Ok()) << status.Error().Message;
  EXPECT_EQ(c.CategoryCount, 1);
  EXPECT_EQ(c.DiscInfo.TitleFirst + " " + c.DiscInfo.TitleSecond, "VEXA 5/2001");
}

// The start-up parses the layout on screen only; the other is parsed when first shown, as the
// whole load would, and a file that lost its bytes meanwhile (the disc went) is a read error.
TEST_F(LoadCatalogueTest, TheOtherLayoutIsParsedWhenFirstShownEvenWithTheFileGone) {
  std::string programs2;
  for (int i = 0; i < 3000; ++i) {
    programs2 += ProgramLine(std::to_string(i), "P" + std::to_string(i));
  }
  Write("vexa.dat", MakeCatalogueImage({"1\troot\tA\ta\ta\r\n!", ProgramLine("1", "P") + "!",
                                        "1\troot\tB\tb\tb\r\n!", programs2 + "!",
                                        "l\tVEXA\t5/2001\tt\r\n!"}));
  TCatalogue whole;
  ASSERT_TRUE(whole.LoadCatalogue(FDir.string(), 1).Ok());
  TCatalogue shown;
  // Only layout 1 is parsed here, so layout 2's program list is still empty.
  ASSERT_TRUE(shown.LoadShownLayout(FDir.string(), 1).Ok());
  EXPECT_TRUE(shown.Layout2Programs.empty());
  // The first switch to layout 2 parses it and reports the result as a status.
  ASSERT_TRUE(shown.UseLayout(2).Ok());
  EXPECT_EQ(shown.ProgramCount, 3000);
  EXPECT_EQ(shown.Programs().back().Name, whole.Layout2Programs.back().Name);

  // The file is read into memory at start: the disc may go before the other layout is shown.
  TCatalogue gone;
  ASSERT_TRUE(gone.LoadShownLayout(FDir.string(), 1).Ok());
  // The 3000 program lines of section 4 lie far past byte 4096, so the file no longer holds them
  // before it is removed.
  ASSERT_EQ(truncate((FDir / "vexa.dat").c_str(), 4096), 0);
  std::filesystem::remove(FDir / "vexa.dat");
  ASSERT_TRUE(gone.UseLayout(2).Ok());
  EXPECT_EQ(gone.ProgramCount, 3000);
  EXPECT_EQ(gone.Programs().back().Name, whole.Layout2Programs.back().Name);
}

TEST_F(LoadCatalogueTest, AllSizesZeroGiveAnEmptyCatalogue) {
  // Every offset and size is zero, so every section is empty and both disc titles are empty.
  Write("vexa.dat", std::string(44, '\0'));
  TCatalogue c;
  // A directory with a trailing slash is accepted as well.
  ASSERT_TRUE(c.LoadCatalogue(FDir.string() + "/", 1).Ok());
  EXPECT_EQ(c.CategoryCount, 0);
  EXPECT_EQ(c.DiscInfo.TitleFirst + " " + c.DiscInfo.TitleSecond, " ");
}

TEST_F(LoadCatalogueTest, MissingOrUnreadableFileIsAnErrorNamingIt) {
  TCatalogue c;
  const auto missing = c.LoadCatalogue(FDir.string(), 1);
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.Error().Message.find((FDir / "vexa.dat").string()), std::string::npos)
      << missing.Error().Message;
  // The message holds the full path of the file and the system reason for ENOENT.
  EXPECT_NE(missing.Error().Message.find("Nie ma takiego pliku ani katalogu"), std::string::npos);

  // A directory with the catalogue's name cannot be read as a file.
  std::filesystem::create_directory(FDir / "vexa.dat");
  const auto directory = c.LoadCatalogue(FDir.string(), 1);
  ASSERT_FALSE(directory.Ok());
  EXPECT_NE(directory.Error().Message.find("vexa.dat: "), std::string::npos);
  // A failed load leaves no categories.
  EXPECT_EQ(c.CategoryCount, 0);
}

TEST_F(LoadCatalogueTest, OutOfMemoryNamesTheFileAndTheReason) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  // A few megabytes of short program lines: the file maps, its records need many times more.
  std::string programs;
  // Each line is 55 bytes, so the section is about 11 MB.
  for (int i = 0; i < 200000; ++i) programs += ProgramLine("1", "P");
  Write("vexa.dat", MakeCatalogueImage({"", programs + "!", "", "", ""}));
  const std::string path = (FDir / "vexa.dat").string();

  // The address-space limit is the section's size plus 16 MiB (16 << 20 bytes), which leaves room
  // for the file but, as the comment above says, not for the records it needs.
  const std::string report = ReportFromChildWithMemoryLimit(programs.size() + (16 << 20), [&] {
    TCatalogue c;
    const TStatus status = c.LoadCatalogue(FDir.string(), 1);
    return status.Ok() ? std::string("loaded")
                       : status.Error().Message + " counts " +
                             std::to_string(c.ProgramCount + c.Layout1ProgramCount);
  });
  // The counts of 0 show that a load failing for lack of memory keeps no partial records.
  EXPECT_EQ(report, path + ": Brak pamięci na bufor danych. counts 0");
}

}  // namespace
