// Entry names: splitting as the list shows them, the names never created, and which bytes are
// taken as UTF-8 on the host.
#include <gtest/gtest.h>

#include "browser/zip/split_entry_name.h"
#include "browser/zip/zip_format.h"
#include "browser/zip/zip_names.h"

namespace {

struct TSplitCase {
  const char* Name;
  bool Unicode;
  const char* Path;
  const char* FileName;
  const char* Ext;
};

TEST(SplitEntryName, Table) {
  const TSplitCase cases[] = {
      {"Dir/Sub/Read.Me.TXT", false, "dir/sub/", "read.me.txt", "me.txt"},
      {"docs/", false, "docs/", "[FOLDER]", ""},
      {"SETUP.EXE", false, "", "setup.exe", "exe"},
      {"a.b\\C", false, "a.b\\", "c", ""},
      {"X.Y/", false, "x.y/", "[FOLDER]", ""},
      {"noext", false, "", "noext", ""},
      {"", false, "", "", ""},
      {"/", false, "/", "[FOLDER]", ""},
      // ZAŻÓŁĆ/GĘŚLĄ.TXT in code page 1250 and in UTF-8: the Polish capitals are lowered too.
      {"ZA\xAF\xD3\xA3\xC6/G\xCA\x8CL\xA5.TXT", false, "za\xBF\xF3\xB3\xE6/",
       "g\xEA\x9Cl\xB9.txt", "txt"},
      {"ZA\u017B\u00D3\u0141\u0106/G\u0118\u015AL\u0104.TXT", true,
       "za\u017C\u00F3\u0142\u0107/", "g\u0119\u015Bl\u0105.txt", "txt"},
      // The other capitals of code page 1250 (Š Ť Ž Ź Ş Ľ Ŕ..Ţ); × and ß stay as they are.
      {"\x8A\x8D\x8E\x8F\xAA\xBC\xC0\xDE\xD7\xDF", false, "",
       "\x9A\x9D\x9E\x9F\xBA\xBE\xE0\xFE\xD7\xDF", ""},
      {"\u0160\u00C9\u00D7\u00DF\u0416", true, "", "\u0161\u00E9\u00D7\u00DF\u0416", ""},
  };
  for (const TSplitCase& c : cases) {
    const TEntryNameParts p = SplitEntryName(c.Name, c.Unicode);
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
