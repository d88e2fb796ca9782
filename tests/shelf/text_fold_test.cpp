// Folding for the search and the content hash that names a disc.
#include "shelf/content_hash.h"
#include "shelf/text_fold.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFold, CaseAndPolishLetters) {
  struct TCase {
    const char* Text;
    const char* Stripped;
    const char* Lower;
    bool Polish;
  } cases[] = {
      {"Źródło", "zrodlo", "źródło", true},
      {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zazolc gesla jazn", "zażółć gęślą jaźń", true},
      {"zażółć gęślą jaźń", "zazolc gesla jazn", "zażółć gęślą jaźń", true},
      {"Plain ASCII 123", "plain ascii 123", "plain ascii 123", false},
      {"Čeština Ü", "Čeština Ü", "Čeština Ü", false},  // other letters are left as they are
      {"\xff\xc5 broken", "\xff\xc5 broken", "\xff\xc5 broken", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldStripped(c.Text), c.Stripped) << c.Text;
    EXPECT_EQ(FoldLower(c.Text), c.Lower) << c.Text;
    EXPECT_EQ(HasPolishLetters(c.Text), c.Polish) << c.Text;
  }
  EXPECT_EQ(CharacterCount("źró"), 3u);
}

TEST(ContentHash, KnownDigests) {
  EXPECT_EQ(ContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ContentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length needs a second padding block.
  EXPECT_EQ(ContentHash(std::string(56, 'b')),
            "a5fc6e203a4c2b657d0d153885932414b2ffc6a93f0f8bf8b3183315e5a7212c");
  EXPECT_EQ(ContentHash(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
