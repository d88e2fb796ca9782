// Traditional PKWARE encryption of ZIP entries (APPNOTE section "Traditional PKWARE Decryption"):
// the three-key schedule, the check of the 12-byte encryption header against a password, and
// in-place decryption of an entry's data, counted so that bytes past the entry stay untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/zip/crc32.h"

inline constexpr int kEncryptionHeaderSize = 12;
inline constexpr size_t kMaxPasswordLength = 30;

class TZipCrypt {
 public:
  // The password of a run: at most its first 30 bytes are kept.
  void SetPassword(std::string_view password);
  bool HasPassword() const { return !FPassword.empty(); }
  // Overwrites the password and the keys made from it.
  void ForgetPassword();

  // Sets up the keys from the password, decrypts the header in place and compares its last
  // byte with checkByte. False at once when the password is empty. remaining = encrypted bytes
  // that follow the header.
  bool CheckPassword(uint8_t (&header)[kEncryptionHeaderSize], uint8_t checkByte,
                     int64_t remaining);

  // Decrypts in place at most count bytes and at most what is left of the entry's data.
  void DecryptCounted(uint8_t* data, int64_t count);

  int64_t Remaining() const { return FRemaining; }

  uint8_t DecryptByte() const {
    const uint32_t t = (FKeys[2] | 2) & 0xFFFF;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
  }

  void UpdateKeys(uint8_t plain) {
    const TCrcTable& table = Crc32Table();
    FKeys[0] = Crc32Byte(table, FKeys[0], plain);
    FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
    FKeys[2] = Crc32Byte(table, FKeys[2], static_cast<uint8_t>(FKeys[1] >> 24));
  }

 private:
  std::string FPassword;
  uint32_t FKeys[3] = {};
  int64_t FRemaining = 0;
};
