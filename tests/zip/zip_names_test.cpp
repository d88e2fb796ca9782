// Entry names: splitting as the list shows them, the names never created, and which bytes are
// taken as UTF-8 on the host.
#include <gtest/gtest.h>

#include "browser/zip/split_entry_name.h"
#include "browser/zip/zip_format.h"
#include "browser/zip/zip_names.h"

namespace {

struct TSplitCase {
  const char* Name;
  const char* Path;
  const char* FileName;
  const char* Ext;
};

TEST(SplitEntryName, Table) {
  const TSplitCase cases[] = {
      {"Dir/Sub/Read.Me.TXT", "dir/sub/", "read.me.txt", "me.txt"},
      {"docs/", "docs/", "[FOLDER]", ""},
      {"SETUP.EXE", "", "setup.exe", "exe"},
      {"a.b\\C", "a.b\\", "c", ""},
      {"X.Y/", "x.y/", "[FOLDER]", ""},
      {"noext", "", "noext", ""},
      {"", "", "", ""},
      {"/", "/", "[FOLDER]", ""},
      {"\xA5\xC6.TXT", "", "\xA5\xC6.txt", "txt"},  // only A-Z are folded
  };
  for (const TSplitCase& c : cases) {
    const TEntryNameParts p = SplitEntryName(c.Name);
    EXPECT_EQ(p.Path, c.Path) << c.Name;
    EXPECT_EQ(p.FileName, c.FileName) << c.Name;
    EXPECT_EQ(p.Ext, c.Ext) << c.Name;
  }
}

TEST(EntryNames, UnsafePaths) {
  for (const char* bad : {"..", "../x", "a\\..\\..\\b", "a/../b", "c:x", "C:\\x", "a/b:c"}) {
    EXPECT_TRUE(IsUnsafeEntryPath(bad)) << bad;
  }
  for (const char* good : {"a", "a/b", "\\abs\\x", "...", "..a", "a..", ".", "a/./b", ""}) {
    EXPECT_FALSE(IsUnsafeEntryPath(good)) << good;
  }
}

TEST(EntryNames, Utf8OrCodePage1250) {
  const std::string utf8 = "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87";  // zażółć
  const std::string cp1250 = "za\xBF\xF3\xB3\xE6";                  // the same in 1250
  EXPECT_TRUE(IsUnicodeName(kFlagUtf8Name, 0, utf8));
  EXPECT_TRUE(IsUnicodeName(0, kHostUnix << 8, utf8));
  EXPECT_FALSE(IsUnicodeName(0, 0, utf8));                 // MS-DOS without the flag
  EXPECT_FALSE(IsUnicodeName(0, kHostUnix << 8, cp1250));  // not valid UTF-8
  EXPECT_EQ(EntryNameToUtf8(cp1250, false), utf8);
  EXPECT_EQ(EntryNameToHost("a\\b\\" + cp1250, false), "a/b/" + utf8);
  EXPECT_EQ(EntryNameToHost("a\\" + utf8, true), "a/" + utf8);
}

}  // namespace
