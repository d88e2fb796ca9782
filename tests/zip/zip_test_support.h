// Test-only helpers for the ZIP unit: a Deflate bit writer for hand-built streams, a small ZIP
// writer that wraps given data in local and central headers (with any field overridden), a
// temporary directory, and file helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

TBytes ToBytes(const std::string& s);
uint32_t Crc32Of(const TBytes& data);

// Deflate bits, least significant bit first (RFC 1951 3.1.1).
class TBitWriter {
 public:
  void PutBits(uint32_t value, int count);
  // A Huffman code, sent most significant bit first.
  void PutCode(uint32_t code, int length);
  void AlignToByte();
  void PutByte(uint8_t b);
  TBytes Bytes() const;

 private:
  TBytes FBytes;
  uint32_t FBits = 0;
  int FCount = 0;
};

// Canonical codes (RFC 1951 3.2.2) for the given lengths; code[i] valid when lengths[i] > 0.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths);

// A Huffman block writer over given literal/length and distance code lengths.
class THuffmanBlock {
 public:
  THuffmanBlock(TBitWriter& out, std::vector<int> litLengths, std::vector<int> distLengths);
  static std::vector<int> FixedLitLengths();
  static std::vector<int> FixedDistLengths();
  // The dynamic block header for these lengths (code-length symbols 0..15 only, all 19
  // code-length codes of length 5 would be over-subscribed, so lengths 4/5 are used as needed).
  void PutDynamicHeader(bool final);
  void Literal(uint8_t b);
  void Literals(const std::string& s);
  void Match(int length, int distance);
  void EndOfBlock();
  void Symbol(int litLenSymbol);

 private:
  TBitWriter& FOut;
  std::vector<int> FLit;
  std::vector<int> FDist;
  std::vector<uint32_t> FLitCodes;
  std::vector<uint32_t> FDistCodes;
};

// Builds a stream and its expected output side by side from literals and matches.
class TStreamBuilder {
 public:
  explicit TStreamBuilder(TBitWriter& out) : FOut(out) {}
  void FixedBlock(bool final) {
    FOut.PutBits(final ? 1 : 0, 1);
    FOut.PutBits(1, 2);
    FBlock = std::make_unique<THuffmanBlock>(FOut, THuffmanBlock::FixedLitLengths(),
                                             THuffmanBlock::FixedDistLengths());
  }
  void DynamicBlock(bool final, std::vector<int> lit, std::vector<int> dist) {
    FBlock = std::make_unique<THuffmanBlock>(FOut, std::move(lit), std::move(dist));
    FBlock->PutDynamicHeader(final);
  }
  void StoredBlock(bool final, const TBytes& data) {
    FOut.PutBits(final ? 1 : 0, 1);
    FOut.PutBits(0, 2);
    FOut.AlignToByte();
    FOut.PutBits(uint32_t(data.size()), 16);
    FOut.PutBits(uint32_t(~data.size()) & 0xFFFF, 16);
    for (uint8_t b : data) FOut.PutByte(b);
    Plain.insert(Plain.end(), data.begin(), data.end());
  }
  void Literal(uint8_t b) {
    FBlock->Literal(b);
    Plain.push_back(b);
  }
  void Literals(const TBytes& bytes) {
    for (uint8_t b : bytes) Literal(b);
  }
  void Match(int length, int distance) {
    FBlock->Match(length, distance);
    for (int i = 0; i < length; ++i) {
      const uint8_t b = Plain[Plain.size() - size_t(distance)];
      Plain.push_back(b);
    }
  }
  void End() { FBlock->EndOfBlock(); }
  THuffmanBlock& Block() { return *FBlock; }

  TBytes Plain;

 private:
  TBitWriter& FOut;
  std::unique_ptr<THuffmanBlock> FBlock;
};

struct TTestEntry {
  std::string Name;
  TBytes Data;  // as stored (compressed and/or encrypted)
  uint16_t Method = 0;
  uint16_t Flags = 0;
  uint32_t Crc = 0;
  uint32_t UncompressedSize = 0;
  uint16_t MadeBy = 20;  // MS-DOS
  uint16_t DosTime = 0x6000;
  uint16_t DosDate = 0x5A21;
  std::string LocalExtra;
  // Local header overrides (stream-written entries carry zeros here).
  std::optional<uint32_t> LocalCrc, LocalCompressed, LocalUncompressed;
  std::optional<uint16_t> LocalNameLength;
  std::string DataDescriptor;  // bytes written after the data
};

// A stored entry holding data.
TTestEntry StoredEntry(const std::string& name, const std::string& data);
// An entry whose data is a raw Deflate stream, declared with the given uncompressed data.
TTestEntry DeflateEntry(const std::string& name, const TBytes& stream, const TBytes& plain);

TBytes BuildZip(const std::vector<TTestEntry>& entries, const std::string& comment = "");

// The traditional PKWARE encryption (APPNOTE), written apart from the unit's for the fixtures.
class TTestCipher {
 public:
  explicit TTestCipher(const std::string& password);
  uint8_t Encrypt(uint8_t plain);
  uint8_t Decrypt(uint8_t cipher);

 private:
  uint8_t KeyByte() const;
  void Update(uint8_t plain);
  uint32_t FKeys[3];
};

// The entry encrypted with the password: flag bit 0 set, a 12-byte encryption header drawn from
// seed (its last byte the CRC's high byte) in front of the data.
TTestEntry EncryptEntry(TTestEntry entry, const std::string& password, uint32_t seed = 1);

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

void WriteFile(const std::string& path, const TBytes& data);
void WriteFile(const std::string& path, const std::string& data);
std::optional<TBytes> ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Runs a shell command line (test fixtures only); true on exit status 0.
bool RunShell(const std::string& command);
// Raw Deflate of data through zlib (fixtures and cross-checks only), with one of zlib's
// strategies (0 is its default).
TBytes ZlibDeflate(const TBytes& data, int level, int strategy = 0);
// Raw inflate through zlib; nothing when zlib rejects the stream.
std::optional<TBytes> ZlibInflate(const TBytes& stream, size_t expected);
