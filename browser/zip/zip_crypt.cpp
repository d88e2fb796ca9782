/*
 * Keeps a run's password, turns it into the three-key schedule, checks an entry's 12-byte
 * encryption header against it and then decrypts the entry's data in place, counting the bytes so
 * that decryption stops at the entry's end.
 */
#include "browser/zip/zip_crypt.h"

#include <algorithm>

void TZipCrypt::SetPassword(std::string_view password) {
  FPassword.assign(password.substr(0, kMaxPasswordLength));
}

void TZipCrypt::ForgetPassword() {
  std::fill(FPassword.begin(), FPassword.end(), '\0');
  FPassword.clear();
  FKeys[0] = FKeys[1] = FKeys[2] = 0;
}

bool TZipCrypt::CheckPassword(uint8_t (&header)[kEncryptionHeaderSize], uint8_t checkByte,
                              int64_t remaining) {
  // Set before the empty check, so a failed check still records the entry's length.
  FRemaining = remaining;
  if (FPassword.empty()) return false;
  FKeys[0] = 0x12345678;
  FKeys[1] = 0x23456789;
  FKeys[2] = 0x34567890;
  for (char c : FPassword) UpdateKeys(static_cast<uint8_t>(c));
  for (uint8_t& b : header) {
    b ^= DecryptByte();
    UpdateKeys(b);
  }
  return header[kEncryptionHeaderSize - 1] == checkByte;
}

void TZipCrypt::DecryptCounted(uint8_t* data, int64_t count) {
  // Clamped to what the entry has left: with count 1000 and 300 remaining, 300 bytes change and
  // the other 700 stay as read.
  const int64_t n = count < FRemaining ? count : FRemaining;
  if (n <= 0) return;
  FRemaining -= n;
  // The keys live in locals so the loop keeps them in registers.
  uint32_t k0 = FKeys[0];
  uint32_t k1 = FKeys[1];
  uint32_t k2 = FKeys[2];
  const uint32_t* table = Crc32Table().data();
  for (int64_t i = 0; i < n; ++i) {
    const uint32_t t = (k2 | 2) & 0xFFFF;
    const uint8_t plain = static_cast<uint8_t>(data[i] ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8));
    data[i] = plain;
    k0 = (k0 >> 8) ^ table[(k0 ^ plain) & 0xFF];
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = (k2 >> 8) ^ table[(k2 ^ (k1 >> 24)) & 0xFF];
  }
  FKeys[0] = k0;
  FKeys[1] = k1;
  FKeys[2] = k2;
}
