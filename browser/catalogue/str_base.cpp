#include "browser/catalogue/str_base.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <new>
#include <utility>

#include "base/file_any_case.h"
#include "base/whole_file.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Header layout: eleven little-endian 32-bit words; word 0 is not read.

constexpr size_t kHeaderWordSize = 4;
constexpr size_t kSectionTableOfs = 4;  // offset word of section 1; its size word follows
constexpr int kSectionCount = 5;

constexpr int kCategoryFieldCount = 5;
constexpr int kProgramFieldCount = 17;
constexpr int kDiscInfoFieldCount = 4;
// In the disc information section a TAB stores only fields 0 to 2; field 3 comes at a line end.
constexpr int kDiscInfoLastTabField = 2;

constexpr char kTab = 0x09;
constexpr char kLf = 0x0A;
constexpr char kCr = 0x0D;

uint32_t ReadWord(std::string_view image, size_t ofs) {
  uint32_t value = 0;
  for (size_t i = 0; i < kHeaderWordSize; ++i) {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(image[ofs + i])) << (8 * i);
  }
  return value;
}

// Section n (1-based) of the image; empty when its header words or its bytes lie outside.
std::string_view Section(std::string_view image, int n) {
  const size_t ofsWord = kSectionTableOfs + 2 * kHeaderWordSize * static_cast<size_t>(n - 1);
  if (ofsWord + 2 * kHeaderWordSize > image.size()) return {};
  const uint64_t ofs = ReadWord(image, ofsWord);
  const uint64_t size = ReadWord(image, ofsWord + kHeaderWordSize);
  if (ofs + size > image.size()) return {};
  return image.substr(static_cast<size_t>(ofs), static_cast<size_t>(size));
}

// ---------------------------------------------------------------------------------------------
// Integer fields: an optional sign and decimal digits that fit 32 bits, kept in the low 16 bits.
// Leading spaces are allowed; trailing ones only where the caller trimmed them first.

bool ConvertInteger(std::string_view text, int16_t& field) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{1} << 31) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  field = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
  return true;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Storing field j of each record kind. A number that does not convert keeps the field's value.

void StoreField(TPanelElement& r, int j, std::string_view t) {
  switch (j) {
    case 0: ConvertInteger(t, r.Number); break;
    case 1: r.ParentKey = t; break;
    case 2: r.Key = t; break;
    case 3: r.Caption = t; break;
    case 4: r.Description = t; break;
  }
}

void StoreField(TListaElement& r, int j, std::string_view t) {
  std::string_view* const texts[] = {
      nullptr,        &r.Name,     &r.Description, &r.CategoryKey,    &r.System,
      &r.Version,     &r.Requirements, &r.DiskSize, &r.MagazineRef,   &r.TargetDir,
      &r.CopyPath,    &r.ExecPath, &r.InstallPath, &r.InfoPath,       &r.ScreenshotPath,
      &r.ArchiveName, nullptr};
  if (j == 0) {
    ConvertInteger(t, r.Number);
  } else if (j == kProgramFieldCount - 1) {
    ConvertInteger(TrimSpaces(t), r.Tag);
  } else if (j > 0 && j < kProgramFieldCount - 1) {
    *texts[j] = t;
  }
}

void StoreField(TDiscInfo& r, int j, std::string_view t) {
  switch (j) {
    case 0: r.LeadText = t; break;
    case 1: r.TitleFirst = t; break;
    case 2: r.TitleSecond = t; break;
    case 3: r.TrailText = t; break;
  }
}

// The text of the field being read. It is a view of the section's bytes as long as they follow
// each other; a byte dropped from the middle of a field (a zero, a lone CR or LF) makes it a
// joined copy, which goes to the catalogue's pool when the field is stored.
class TFieldText {
 public:
  void Append(const char* text, size_t size) {
    if (!FJoined) {
      if (FSize == 0) {
        FBegin = text;
        FSize = size;
        return;
      }
      if (FBegin + FSize == text) {
        FSize += size;
        return;
      }
      FCopy.assign(FBegin, FSize);
      FJoined = true;
    }
    FCopy.append(text, size);
  }

  std::string_view Take(std::deque<std::string>& pool) {
    std::string_view text(FBegin, FSize);
    if (FJoined) {
      pool.push_back(std::move(FCopy));
      text = pool.back();
    }
    Clear();
    return text;
  }

  void Clear() {
    FBegin = nullptr;
    FSize = 0;
    FCopy.clear();
    FJoined = false;
  }

 private:
  const char* FBegin = nullptr;
  size_t FSize = 0;
  std::string FCopy;
  bool FJoined = false;
};

// ---------------------------------------------------------------------------------------------
// The section state machine. Reads untrusted bytes; every index stays within the section.
//
// j (the field number) is not reset by a line end; a TAB resets it to 0 only once it has run
// past lastTabField. A line counts only when its CR LF arrives with j at the last field. The
// record being filled is `pending`; it becomes a record of the layout when its line counts, and
// a fresh one takes its place, so a line that does not count leaves its fields for the next.
// The last byte the section's size counts is never examined; text left at the end is dropped.

// The bytes the state machine acts on; every other byte is text appended to t unchanged.
constexpr bool IsControlByte(char b) { return b == 0 || b == kTab || b == kLf || b == kCr; }

template <class TRecord, class TOnLine>
void ParseSection(std::string_view section, int fieldCount, int lastTabField, TRecord& pending,
                  std::deque<std::string>& pool, TOnLine onLine) {
  if (section.size() < 2) return;
  const int lastField = fieldCount - 1;
  const char* const data = section.data();
  const size_t end = section.size() - 1;  // the last counted byte is not examined
  int j = 0;
  TFieldText t;
  char p = 0;
  size_t i = 0;
  while (i < end) {
    // A run of text bytes goes into t at once; p becomes the run's last byte, as byte by byte.
    size_t runEnd = i;
    while (runEnd < end && !IsControlByte(data[runEnd])) ++runEnd;
    if (runEnd > i) {
      t.Append(data + i, runEnd - i);
      p = data[runEnd - 1];
      i = runEnd;
      if (i == end) break;
    }
    const char b = data[i++];
    if (b == kTab) {
      if (j > lastTabField) j = 0;
      StoreField(pending, j, t.Take(pool));
      ++j;
    } else if (b == kLf && p == kCr) {
      if (j == lastField) {
        StoreField(pending, lastField, t.Take(pool));
        onLine();
      }
      t.Clear();
      ++j;
    }
    p = b;  // a zero, a lone CR or a lone LF is dropped from the text
  }
}

template <class TRecord>
int ParseRecords(std::string_view section, int fieldCount, std::vector<TRecord>& records,
                 std::deque<std::string>& pool) {
  records.clear();
  // One record per line at most: room for them at once saves the copies of a growing vector
  // (large catalogues), within a bound that a file of empty lines cannot push up.
  constexpr size_t kMostReserved = size_t{1} << 18;
  records.reserve(std::min<size_t>(
      static_cast<size_t>(std::count(section.begin(), section.end(), kLf)), kMostReserved));
  TRecord pending;
  ParseSection(section, fieldCount, fieldCount - 1, pending, pool, [&] {
    records.push_back(pending);
    pending = TRecord{};
  });
  return static_cast<int>(records.size());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string_view TCatalogue::TTexts::Bytes() const {
  return Copy;
}

void TCatalogue::ParseLayout(int layout) {
  const std::string_view image = FTexts->Bytes();
  std::deque<std::string>& joined = FTexts->Joined;
  if (layout == 1) {
    Layout1CategoryCount =
        ParseRecords(Section(image, 1), kCategoryFieldCount, Layout1Categories, joined);
    Layout1ProgramCount =
        ParseRecords(Section(image, 2), kProgramFieldCount, Layout1Programs, joined);
  } else {
    Layout2CategoryCount =
        ParseRecords(Section(image, 3), kCategoryFieldCount, Layout2Categories, joined);
    Layout2ProgramCount =
        ParseRecords(Section(image, 4), kProgramFieldCount, Layout2Programs, joined);
  }
}

void TCatalogue::ParseDiscInfo() {
  ParseSection(Section(FTexts->Bytes(), kSectionCount), kDiscInfoFieldCount,
               kDiscInfoLastTabField, DiscInfo, FTexts->Joined, [] {});
}

void TCatalogue::ParseAll(std::shared_ptr<TTexts> texts, int layout) {
  FTexts = std::move(texts);
  FLayoutWaits[0] = FLayoutWaits[1] = false;
  ParseLayout(1);
  ParseLayout(2);
  ParseDiscInfo();
  UseLayout(layout);
}

void TCatalogue::ParseCatalogue(std::string_view image, int layout) {
  auto texts = std::make_shared<TTexts>();
  texts->Copy.assign(image);
  ParseAll(std::move(texts), layout);
}

TStatus TCatalogue::LoadCatalogue(const std::string& appDir, int layout) {
  return Load(appDir, layout, false);
}

TStatus TCatalogue::LoadShownLayout(const std::string& appDir, int layout) {
  return Load(appDir, layout, true);
}

TStatus TCatalogue::Load(const std::string& appDir, int layout, bool shownLayoutOnly) {
  const std::string path = FindFileAnyCase(appDir, kCatalogueFileName);
  try {
    TResult<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return bytes.Error();
    auto texts = std::make_shared<TTexts>();
    texts->Copy = std::move(bytes).Value();
    texts->Path = path;
    if (shownLayoutOnly) {
      FTexts = texts;
      FLayoutWaits[0] = FLayoutWaits[1] = true;
      ParseDiscInfo();
      if (const TStatus shown = UseLayout(layout); !shown) {
        *this = TCatalogue();
        return shown.Error();
      }
    } else {
      ParseAll(texts, layout);
    }
    return Success();
  } catch (const std::bad_alloc&) {
    // Named like every other read error: "path: reason". Nothing parsed so far stays.
    *this = TCatalogue();
    return TError{ENOMEM, path + ": Brak pamięci na bufor danych."};
  }
}

TStatus TCatalogue::UseLayout(int layout) {
  if (layout != 1 && layout != 2) return Success();
  TStatus parsed = Success();
  if (FLayoutWaits[layout - 1]) {
    FLayoutWaits[layout - 1] = false;
    parsed = ParseWaitingLayout(layout);
  }
  if (layout == 1) {
    CategoryCount = Layout1CategoryCount;
    ProgramCount = Layout1ProgramCount;
  } else {
    CategoryCount = Layout2CategoryCount;
    ProgramCount = Layout2ProgramCount;
  }
  FLayout = layout;
  return parsed;
}

TStatus TCatalogue::ParseWaitingLayout(int layout) {
  const std::string& path = FTexts->Path;
  try {
    ParseLayout(layout);
    return Success();
  } catch (const std::bad_alloc&) {
    ClearLayout(layout);
    return TError{ENOMEM, path + ": Brak pamięci na bufor danych."};
  }
}

void TCatalogue::ClearLayout(int layout) {
  if (layout == 1) {
    Layout1Categories = {};
    Layout1Programs = {};
    Layout1CategoryCount = Layout1ProgramCount = 0;
  } else {
    Layout2Categories = {};
    Layout2Programs = {};
    Layout2CategoryCount = Layout2ProgramCount = 0;
  }
}

const std::vector<TPanelElement>& TCatalogue::Categories() const {
  static const std::vector<TPanelElement> kNone;
  return FLayout == 1 ? Layout1Categories : FLayout == 2 ? Layout2Categories : kNone;
}

const std::vector<TListaElement>& TCatalogue::Programs() const {
  static const std::vector<TListaElement> kNone;
  return FLayout == 1 ? Layout1Programs : FLayout == 2 ? Layout2Programs : kNone;
}
