/*
 * Builds test archives and Deflate streams byte by byte. TBitWriter packs bits into bytes, lowest
 * bit first. THuffmanBlock turns code lengths into canonical codes and sends symbols, matches and
 * dynamic headers through a shared TBitWriter. BuildZip writes every local header with its data,
 * then every central header, then the end record. TTestCipher does the traditional encryption so
 * EncryptEntry can put a 12-byte header in front of the data. The zlib wrappers work on raw
 * streams with no zlib header, and TTempDir makes a directory that is removed with its contents on
 * destruction.
 */
#include "tests/zip/zip_test_support.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TBytes ToBytes(const std::string& s) { return TBytes(s.begin(), s.end()); }

uint32_t Crc32Of(const TBytes& data) {
  return uint32_t(crc32(0, data.data(), uInt(data.size())));
}

// The unfinished byte is kept in FBits with FCount bits filled and is flushed at 8. For example,
// PutBits(5, 3) and then PutBits(1, 5) gives the byte 0x0D.
void TBitWriter::PutBits(uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    FBits |= ((value >> i) & 1u) << FCount;
    if (++FCount == 8) {
      FBytes.push_back(uint8_t(FBits));
      FBits = 0;
      FCount = 0;
    }
  }
}

void TBitWriter::PutCode(uint32_t code, int length) {
  // Sends the high bit first, as Huffman codes need. Code 0b110 of length 3 goes out as the bits
  // 1, 1, 0.
  for (int i = length - 1; i >= 0; --i) PutBits((code >> i) & 1u, 1);
}

void TBitWriter::AlignToByte() {
  // Pads with zero bits up to the next byte boundary and does nothing when already aligned.
  if (FCount > 0) PutBits(0, 8 - FCount);
}

void TBitWriter::PutByte(uint8_t b) { PutBits(b, 8); }

TBytes TBitWriter::Bytes() const {
  // Adds any partial byte, whose unfilled high bits are zero, without changing the writer, so more
  // bits can still be written afterwards.
  TBytes out = FBytes;
  if (FCount > 0) out.push_back(uint8_t(FBits));
  return out;
}

// Lengths must be 0..15. For lengths {2,1,3,3} the counts give next[1]=0, next[2]=2 and next[3]=6,
// so the codes are 10, 0, 110 and 111.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  int count[16] = {};
  for (int l : lengths) ++count[l];
  // Zero-length symbols get no code and must not shift the codes of the others.
  count[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (int len = 1; len < 16; ++len) {
    code = (code + uint32_t(count[len - 1])) << 1;
    next[len] = code;
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (lengths[i] > 0) codes[i] = next[lengths[i]]++;
  }
  return codes;
}

THuffmanBlock::THuffmanBlock(TBitWriter& out, std::vector<int> lit, std::vector<int> dist)
    : FOut(out), FLit(std::move(lit)), FDist(std::move(dist)) {
  FLitCodes = CanonicalCodes(FLit);
  FDistCodes = CanonicalCodes(FDist);
}

std::vector<int> THuffmanBlock::FixedLitLengths() {
  std::vector<int> l(288);
  // Lengths of the fixed literal/length code: 0..143 take 8 bits, 144..255 take 9, 256..279 take 7
  // and 280..287 take 8.
  for (int s = 0; s < 288; ++s) l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  return l;
}

std::vector<int> THuffmanBlock::FixedDistLengths() { return std::vector<int>(30, 5); }

// The 5-bit HLIT and HDIST fields need 257..288 literal lengths and 1..32 distance lengths.
void THuffmanBlock::PutDynamicHeader(bool final) {
  FOut.PutBits(final ? 1 : 0, 1);
  FOut.PutBits(2, 2);
  FOut.PutBits(uint32_t(FLit.size() - 257), 5);
  FOut.PutBits(uint32_t(FDist.size() - 1), 5);
  // Code-length code: symbols 0..15 with length 4 (16 codes, complete); 16..18 unused.
  FOut.PutBits(19 - 4, 4);
  static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::vector<int> clLengths(19, 0);
  // Sixteen codes of length 4 fill the code space exactly. Every length is therefore sent
  // literally, and the run codes 16..18 are never used.
  for (int s = 0; s < 16; ++s) clLengths[s] = 4;
  // Each code-length length goes out as 3 bits, in the permuted order.
  for (int i = 0; i < 19; ++i) FOut.PutBits(uint32_t(clLengths[kOrder[i]]), 3);
  const std::vector<uint32_t> clCodes = CanonicalCodes(clLengths);
  // Each literal and distance length must be 0..15 to index clCodes.
  for (int l : FLit) FOut.PutCode(clCodes[l], 4);
  for (int l : FDist) FOut.PutCode(clCodes[l], 4);
}

// A symbol with length 0 writes no bits at all.
void THuffmanBlock::Symbol(int s) { FOut.PutCode(FLitCodes[s], FLit[s]); }

void THuffmanBlock::Literal(uint8_t b) { Symbol(b); }

void THuffmanBlock::Literals(const std::string& s) {
  for (char c : s) Literal(uint8_t(c));
}

void THuffmanBlock::EndOfBlock() { Symbol(256); }

void THuffmanBlock::Match(int length, int distance) {
  static const int kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const int kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  // Scans down to the largest base not above the length, so length must be 3..258. For length 20
  // this gives index 12, which is symbol 269 with extra value 1 in 2 bits.
  int ls = 28;
  while (kLenBase[ls] > length) --ls;
  if (length == 258) ls = 28;
  Symbol(257 + ls);
  FOut.PutBits(uint32_t(length - kLenBase[ls]), kLenExtra[ls]);
  // Distance must be 1..32768. Distance 100 gives code 13 with extra value 3 in 5 bits.
  int ds = 29;
  while (kDistBase[ds] > distance) --ds;
  FOut.PutCode(FDistCodes[ds], FDist[ds]);
  FOut.PutBits(uint32_t(distance - kDistBase[ds]), kDistExtra[ds]);
}

TTestEntry StoredEntry(const std::string& name, const std::string& data) {
  TTestEntry e;
  e.Name = name;
  e.Data = ToBytes(data);
  e.Crc = Crc32Of(e.Data);
  // Method stays 0, so Data is the stored bytes and its size is both sizes.
  e.UncompressedSize = uint32_t(data.size());
  return e;
}

// The stream is taken as given, and CRC and size come from plain. Nothing checks that the stream
// inflates to plain.
TTestEntry DeflateEntry(const std::string& name, const TBytes& stream, const TBytes& plain) {
  TTestEntry e;
  e.Name = name;
  e.Data = stream;
  e.Method = 8;
  e.Crc = Crc32Of(plain);
  e.UncompressedSize = uint32_t(plain.size());
  return e;
}

namespace {

// ZIP fields are little-endian.
void Put16(TBytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

void Put32(TBytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

// With one entry "abc" holding 4 bytes, the local part is 30+3+4=37 bytes and the central header
// starts at 37 and is 49 bytes long. The end record starts at 86 and the archive is 108 bytes
// long.
TBytes BuildZip(const std::vector<TTestEntry>& entries, const std::string& comment) {
  TBytes zip;
  std::vector<uint32_t> offsets;
  for (const TTestEntry& e : entries) {
    offsets.push_back(uint32_t(zip.size()));
    Put32(zip, 0x04034B50);
    Put16(zip, 20);
    Put16(zip, e.Flags);
    Put16(zip, e.Method);
    Put16(zip, e.DosTime);
    Put16(zip, e.DosDate);
    // The local fields can be overridden, so the local header may disagree with the central one,
    // which always holds the real sizes and name length.
    Put32(zip, e.LocalCrc.value_or(e.Crc));
    Put32(zip, e.LocalCompressed.value_or(uint32_t(e.Data.size())));
    Put32(zip, e.LocalUncompressed.value_or(e.UncompressedSize));
    Put16(zip, e.LocalNameLength.value_or(uint16_t(e.Name.size())));
    Put16(zip, uint16_t(e.LocalExtra.size()));
    zip.insert(zip.end(), e.Name.begin(), e.Name.end());
    zip.insert(zip.end(), e.LocalExtra.begin(), e.LocalExtra.end());
    zip.insert(zip.end(), e.Data.begin(), e.Data.end());
    zip.insert(zip.end(), e.DataDescriptor.begin(), e.DataDescriptor.end());
  }
  const uint32_t dirStart = uint32_t(zip.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const TTestEntry& e = entries[i];
    Put32(zip, 0x02014B50);
    Put16(zip, e.MadeBy);
    Put16(zip, 20);
    Put16(zip, e.Flags);
    Put16(zip, e.Method);
    Put16(zip, e.DosTime);
    Put16(zip, e.DosDate);
    Put32(zip, e.Crc);
    Put32(zip, uint32_t(e.Data.size()));
    Put32(zip, e.UncompressedSize);
    Put16(zip, uint16_t(e.Name.size()));
    // Extra length, comment length, disk number, internal attributes and external attributes are
    // all zero.
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, 0);
    Put32(zip, 0);
    Put32(zip, offsets[i]);
    zip.insert(zip.end(), e.Name.begin(), e.Name.end());
  }
  const uint32_t dirSize = uint32_t(zip.size()) - dirStart;
  Put32(zip, 0x06054B50);
  Put16(zip, 0);
  Put16(zip, 0);
  // Entry counts are cut to 16 bits.
  Put16(zip, uint16_t(entries.size()));
  Put16(zip, uint16_t(entries.size()));
  Put32(zip, dirSize);
  Put32(zip, dirStart);
  Put16(zip, uint16_t(comment.size()));
  zip.insert(zip.end(), comment.begin(), comment.end());
  return zip;
}

TTestCipher::TTestCipher(const std::string& password) : FKeys{0x12345678, 0x23456789, 0x34567890} {
  for (char c : password) Update(uint8_t(c));
}

uint8_t TTestCipher::KeyByte() const {
  // Bit 1 is set in the low 16 bits of key 2, and the key byte is bits 8..15 of t*(t^1).
  const uint32_t t = (FKeys[2] | 2) & 0xFFFF;
  return uint8_t((t * (t ^ 1)) >> 8);
}

void TTestCipher::Update(uint8_t plain) {
  const z_crc_t* table = get_crc_table();
  FKeys[0] = uint32_t(table[(FKeys[0] ^ plain) & 0xFF] ^ (FKeys[0] >> 8));
  // Key 1 takes the low byte of key 0 and then steps a linear congruential generator.
  FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
  FKeys[2] = uint32_t(table[(FKeys[2] ^ (FKeys[1] >> 24)) & 0xFF] ^ (FKeys[2] >> 8));
}

// Both directions update the keys with the plain byte, so Decrypt must recover the byte before it
// calls Update.
uint8_t TTestCipher::Encrypt(uint8_t plain) {
  const uint8_t c = plain ^ KeyByte();
  Update(plain);
  return c;
}

uint8_t TTestCipher::Decrypt(uint8_t cipher) {
  const uint8_t plain = cipher ^ KeyByte();
  Update(plain);
  return plain;
}

// The entry is taken by value. Data grows by 12 bytes, and BuildZip writes the larger compressed
// size.
TTestEntry EncryptEntry(TTestEntry entry, const std::string& password, uint32_t seed) {
  TTestCipher cipher(password);
  TBytes data;
  for (int i = 0; i < 11; ++i) {
    // Eleven header bytes come from a linear congruential generator, so the same seed gives the
    // same header.
    seed = seed * 1103515245u + 12345u;
    data.push_back(cipher.Encrypt(uint8_t(seed >> 16)));
  }
  // The twelfth byte is the CRC's high byte, which readers compare to check the password.
  data.push_back(cipher.Encrypt(uint8_t(entry.Crc >> 24)));
  for (uint8_t b : entry.Data) data.push_back(cipher.Encrypt(b));
  entry.Data = std::move(data);
  entry.Flags |= 1;
  return entry;
}

TTempDir::TTempDir() {
  // Memory-backed when the host has it: the hostile-archive tests write thousands of files.
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "vexa-zip-XXXXXX").string();
  // mkdtemp fills in the Xs in place, and the test run aborts when no directory can be made.
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  FPath = tmpl;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(FPath, ec);
}

// Truncates any existing file; write errors are not reported.
void WriteFile(const std::string& path, const TBytes& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

void WriteFile(const std::string& path, const std::string& data) { WriteFile(path, ToBytes(data)); }

std::optional<TBytes> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // nullopt only when the file cannot be opened.
  if (!f) return std::nullopt;
  return TBytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symlink counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

TBytes ZlibDeflate(const TBytes& data, int level, int strategy) {
  z_stream z{};
  // Window bits of -15 give a raw stream, and memLevel is 8.
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
  // deflateBound plus a margin lets a single Z_FINISH call finish the stream.
  TBytes out(deflateBound(&z, uLong(data.size())) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::optional<TBytes> ZlibInflate(const TBytes& stream, size_t expected) {
  z_stream z{};
  inflateInit2(&z, -15);
  // Output larger than expected+1024 keeps inflate from reaching Z_STREAM_END in this one call, so
  // it yields nullopt.
  TBytes out(expected + 1024);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}
