// CRC-32 of ZIP and Deflate (reflected polynomial 0xEDB88320). The register is kept raw: a run
// starts with 0xFFFFFFFF and is inverted at the end by the caller. Crc32Update uses carry-less
// multiplication where the processor has it and slicing-by-8 tables elsewhere; the one-byte table
// serves the key schedule of the traditional decryption.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using TCrcTable = std::array<uint32_t, 256>;

// The standard one-byte table.
const TCrcTable& Crc32Table();

inline uint32_t Crc32Byte(const TCrcTable& table, uint32_t reg, uint8_t byte) {
  return (reg >> 8) ^ table[(reg ^ byte) & 0xFF];
}

// Feeds size bytes through the raw register and returns the new register.
uint32_t Crc32Update(uint32_t reg, const uint8_t* data, size_t size);

// The same through the tables only; the reference for the fast path.
uint32_t Crc32UpdateTables(uint32_t reg, const uint8_t* data, size_t size);
