#include "tools/vexa-disc/text_out.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/code_page.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr std::size_t kUtf8BufferSize = std::size_t{64} << 10;
// The longest text of one byte: \xHH, or three bytes of UTF-8.
constexpr std::size_t kMaxByteText = 4;
// A field is converted in pieces of this many bytes, so that any field fits the buffer.
constexpr std::size_t kPiece = kUtf8BufferSize / (2 * kMaxByteText);

constexpr std::uint64_t Repeat(unsigned char byte) { return 0x0101010101010101ull * byte; }

// The bytes of w that are not plain printable ASCII (0x20..0x7E), as their top bits. Only the
// lowest set bit is sure to be such a byte (a borrow may mark the bytes above it), which is all
// the caller uses.
std::uint64_t BytesToConvert(std::uint64_t w) {
  constexpr std::uint64_t kHigh = Repeat(0x80);
  const std::uint64_t del = w ^ Repeat(0x7F);
  return (w | ((w - Repeat(0x20)) & ~w) | ((del - Repeat(0x01)) & ~del)) & kHigh;
}

}  // namespace

std::string ToOutputText(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size());
  size_t runStart = 0;
  const auto flush = [&](size_t end) {
    out += Cp1250ToUtf8(cp1250.substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < cp1250.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp1250[i]);
    if (b >= 0x20 && b != 0x7F) continue;
    flush(i);
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
    runStart = i + 1;
  }
  flush(cp1250.size());
  return out;
}

void PrintFields(const std::vector<std::string_view>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += ToOutputText(fields[i]);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string OutputText(std::string_view value) {
  const std::string utf8 = IsValidUtf8(value) ? std::string(value) : Cp1250ToUtf8(value);
  std::string out;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

TFieldLines::TFieldLines(unsigned char key, std::FILE* to) : TFieldLines(key, to, kBufferSize) {}

TFieldLines::TFieldLines(unsigned char key, std::FILE* to, std::size_t bufferSize)
    : FKey(key),
      FTo(to),
      FBufferSize(bufferSize),
      FBuffer(std::make_unique_for_overwrite<char[]>(bufferSize)) {
  // The text of every scrambled byte, taken from the one conversion the other output uses.
  for (int b = 0; b < 256; ++b) {
    const char plain = static_cast<char>(b ^ key);
    const std::string text = ToOutputText(std::string_view(&plain, 1));
    FTexts[size_t(b)].Size = static_cast<unsigned char>(text.size());
    std::memcpy(FTexts[size_t(b)].Text, text.data(), text.size());
  }
}

TFieldLines::TFieldLines(TUtf8, std::FILE* to) : TFieldLines(0, to, kUtf8BufferSize) {
  for (int b = 0x80; b < 256; ++b) {
    FTexts[size_t(b)].Size = 1;
    FTexts[size_t(b)].Text[0] = static_cast<char>(b);
  }
}

TFieldLines::~TFieldLines() { Flush(); }

bool TFieldLines::Flush() {
  if (FUsed > 0 && !FFailed) {
    std::fflush(FTo);  // whatever went through stdio before comes first
    FFailed = std::fwrite(FBuffer.get(), 1, FUsed, FTo) != FUsed || std::fflush(FTo) != 0;
  }
  FUsed = 0;
  return !FFailed;
}

void TFieldLines::Reserve(std::size_t bytes) {
  if (FUsed + bytes > FBufferSize) Flush();
}

void TFieldLines::Line(std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) {
      Reserve(1);
      FBuffer[FUsed++] = '\t';
    }
    first = false;
    Append(field);
  }
  Reserve(1);
  FBuffer[FUsed++] = '\n';
}

void TFieldLines::Append(std::string_view field) {
  const std::uint64_t keyWord = Repeat(FKey);
  while (!field.empty()) {
    const std::size_t size = std::min(field.size(), kPiece);
    Reserve(size * kMaxByteText);
    const char* in = field.data();
    const char* const end = in + size;
    char* out = FBuffer.get() + FUsed;
    // Eight bytes at a time: the plain ASCII ones ahead of the first byte to convert are copied
    // as they are, that byte goes through the table.
    while (end - in >= 8) {
      std::uint64_t w;
      std::memcpy(&w, in, 8);
      w ^= keyWord;
      std::memcpy(out, &w, 8);
      const std::uint64_t convert = BytesToConvert(w);
      if (convert == 0) {
        out += 8;
        in += 8;
        continue;
      }
      const int plain = __builtin_ctzll(convert) / 8;
      out += plain;
      in += plain;
      const TByteText& t = FTexts[static_cast<unsigned char>(*in++)];
      std::memcpy(out, t.Text, kMaxByteText);
      out += t.Size;
    }
    for (; in < end; ++in) {
      const TByteText& t = FTexts[static_cast<unsigned char>(*in)];
      std::memcpy(out, t.Text, kMaxByteText);
      out += t.Size;
    }
    FUsed = static_cast<std::size_t>(out - FBuffer.get());
    field.remove_prefix(size);
  }
}
