/*
 * Tests of the helpers behind the copy dialog. FormatBytes groups the digits of a byte count.
 * CheckTargetPath validates a typed target and adds a missing trailing separator in place.
 * DefaultTarget proposes a target from a base folder and a catalogue's TargetDir, which
 * CheckTargetPath must then accept. CopySourceKind and IsArchivePath decide between unpacking and
 * a directory copy.
 */
#include "browser/copy/copy_paths.h"
#include "browser/copy/format_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Digits are grouped from the right, so 1234567 becomes 1,234,567. The minus sign stays outside
// the groups, giving -999 with no comma. The int64 limits show that the smallest value is
// formatted without overflow.
TEST(FormatBytes, GroupsDigitsInThreesWithCommas) {
  const struct {
    std::int64_t Value;
    const char* Expected;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {3'000'000'000LL, "3,000,000,000"},  // over 2 GiB: neither negative nor wrapped
      {-5'368'709'120LL, "-5,368,709,120"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatBytes(c.Value), c.Expected) << c.Value;
}

// The path is passed by reference and changed in place: "/home/ala/NOWY" comes back as
// "/home/ala/NOWY/", while "/" stays as it is.
TEST(CheckTargetPath, AcceptsAbsolutePathsAndAppendsTheSeparator) {
  const struct {
    const char* Typed;
    const char* Accepted;
  } cases[] = {
      {"/home/ala/VEXA/WINAMP/", "/home/ala/VEXA/WINAMP/"},
      {"/home/ala/NOWY", "/home/ala/NOWY/"},
      {"/", "/"},
      {"/home/ala/Gry i programy/Żółw", "/home/ala/Gry i programy/Żółw/"},
      {"/home/ala/.gry/...", "/home/ala/.gry/.../"},  // dots inside a name are the name's
  };
  for (const auto& c : cases) {
    std::string path = c.Typed;
    EXPECT_TRUE(CheckTargetPath(path).Ok()) << c.Typed;
    EXPECT_EQ(path, c.Accepted);
  }
}

// Two messages apply. kBadPathMessage covers a path that is not absolute or has a "." or ".."
// component. kBadCharsMessage covers forbidden characters or an empty component, such as the "//"
// in a path.
TEST(CheckTargetPath, RefusesRelativeAndEmptyPathsAndForbiddenCharacters) {
  const struct {
    const char* Typed;
    std::string_view Message;
  } cases[] = {
      {"", kBadPathMessage},
      {"NOWY", kBadPathMessage},
      {"C:\\NOWY", kBadPathMessage},
      {"~/NOWY", kBadPathMessage},
      {"/home/ala/VEXA//", kBadCharsMessage},  // an empty TargetDir
      {"//NOWY", kBadCharsMessage},
      {"/home/a*b", kBadCharsMessage},
      {"/home/a?b", kBadCharsMessage},
      {"/home/a:b", kBadCharsMessage},
      {"/home/a\\b", kBadCharsMessage},
      {"/home/a\"b", kBadCharsMessage},
      {"/home/a<b", kBadCharsMessage},
      {"/home/a>b", kBadCharsMessage},
      {"/home/a|b", kBadCharsMessage},
      // A folder is named plainly: the target is the one the text shows.
      {"/home/ala/VEXA/../.config/autostart", kBadPathMessage},
      {"/home/ala/VEXA/..", kBadPathMessage},
      {"/..", kBadPathMessage},
      {"/home/ala/./VEXA", kBadPathMessage},
  };
  for (const auto& c : cases) {
    std::string path = c.Typed;
    const auto status = CheckTargetPath(path);
    ASSERT_FALSE(status.Ok()) << c.Typed;
    EXPECT_EQ(status.Error().Message, c.Message) << c.Typed;
  }
}

TEST(DefaultTarget, JoinsBaseAndTargetDirWithOneSeparator) {
  EXPECT_EQ(DefaultTarget("/home/ala/VEXA/", "WINAMP"), "/home/ala/VEXA/WINAMP/");
  // The base may end with a separator or not; there is exactly one separator between base and
  // TargetDir either way.
  EXPECT_EQ(DefaultTarget("/home/ala/VEXA", "WINAMP"), "/home/ala/VEXA/WINAMP/");
  // An empty TargetDir gives two separators, which the check refuses until the user edits it.
  std::string empty = DefaultTarget("/home/ala/VEXA/", "");
  EXPECT_EQ(empty, "/home/ala/VEXA//");
  EXPECT_FALSE(CheckTargetPath(empty).Ok());
}

// The TargetDir of a catalogue never leads the proposed target out of the base folder.
TEST(DefaultTarget, StaysInsideTheBaseFolder) {
  // Backslashes count as separators. Empty, "." and ".." parts are dropped, and so is a leading
  // separator. For example, "..\\..\\.bashrc.d" keeps only ".bashrc.d".
  const struct {
    const char* TargetDir;
    const char* Proposed;
  } cases[] = {
      {"../.config/autostart", "/home/ala/VEXA/.config/autostart/"},
      {"..\\..\\.bashrc.d", "/home/ala/VEXA/.bashrc.d/"},
      {"/etc/cron.d", "/home/ala/VEXA/etc/cron.d/"},
      {"\\GRY\\DOOM\\", "/home/ala/VEXA/GRY/DOOM/"},
      {"GRY/./../DOOM", "/home/ala/VEXA/GRY/DOOM/"},
      {"a//b", "/home/ala/VEXA/a/b/"},
      {"..", "/home/ala/VEXA//"},  // nothing left: refused until edited, as an empty TargetDir
      {"...", "/home/ala/VEXA/.../"},
  };
  for (const auto& c : cases) {
    std::string proposed = DefaultTarget("/home/ala/VEXA/", c.TargetDir);
    EXPECT_EQ(proposed, c.Proposed) << c.TargetDir;
    // Every proposal passes the check except the one with nothing left of its TargetDir.
    EXPECT_EQ(CheckTargetPath(proposed).Ok(), proposed != "/home/ala/VEXA//") << c.TargetDir;
  }
}

// A name ending in .zip in any case means unpacking. A leading '1' turns even a .zip name into a
// copy of the directory.
TEST(CopySource, ArchiveNameDecidesBetweenUnpackingAndDirectoryCopy) {
  const struct {
    const char* ArchiveName;
    TCopySourceKind Kind;
  } cases[] = {
      {"", TCopySourceKind::Directory},
      {"WINAMP.ZIP", TCopySourceKind::Archive},
      {"winamp.zip", TCopySourceKind::Archive},
      {"Gra.Zip", TCopySourceKind::Archive},
      {"SETUP.EXE", TCopySourceKind::Directory},
      {"1WINAMP.ZIP", TCopySourceKind::Directory},  // the marker: copy the directory as it stands
  };
  for (const auto& c : cases) EXPECT_EQ(CopySourceKind(c.ArchiveName), c.Kind) << c.ArchiveName;

  EXPECT_TRUE(IsArchivePath("/media/cdrom/PROGRAMY/WINAMP/winamp.zip"));
  EXPECT_FALSE(IsArchivePath("/media/cdrom/PROGRAMY/WINAMP/"));
  // ".ZIP" in a directory name along the path does not make it an archive.
  EXPECT_FALSE(IsArchivePath("/media/cdrom/ARCHIWUM.ZIP/GRA/"));  // only the file-name part counts
}

}  // namespace
