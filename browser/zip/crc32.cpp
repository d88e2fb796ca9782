// CRC-32: one-byte table, slicing-by-8, and folding with carry-less multiplication (the method
// of Gopal et al., "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ", for the
// bit-reflected polynomial), on 128-bit registers or, where the processor has VPCLMULQDQ, on
// 512-bit ones.
#include "browser/zip/crc32.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;

struct TSlicingTables {
  uint32_t T[8][256];
};

constexpr TSlicingTables MakeSlicingTables() {
  TSlicingTables s{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (kPolynomial ^ (c >> 1)) : (c >> 1);
    s.T[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (int k = 1; k < 8; ++k) s.T[k][n] = (s.T[k - 1][n] >> 8) ^ s.T[0][s.T[k - 1][n] & 0xFF];
  }
  return s;
}

constexpr TSlicingTables kSlicing = MakeSlicingTables();

constexpr TCrcTable MakeByteTable() {
  TCrcTable t{};
  for (int i = 0; i < 256; ++i) t[i] = kSlicing.T[0][i];
  return t;
}

constexpr TCrcTable kByteTable = MakeByteTable();

#if defined(__x86_64__)

// One 128-bit lane folded forward by 128 bits onto the next one.
__attribute__((target("pclmul,sse4.1"))) inline __m128i FoldInto(__m128i acc, __m128i fold,
                                                                __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(acc, fold, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(acc, fold, 0x11);
  return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Folds the 16-byte blocks that follow one lane into it, then reduces it to 32 bits (Barrett).
__attribute__((target("pclmul,sse4.1"))) inline uint32_t FoldTail(__m128i x1, const uint8_t* p,
                                                                  size_t size) {
  const __m128i kFold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i kFold64 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i kBarrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i kLow32 = _mm_setr_epi32(-1, 0, -1, 0);
  while (size >= 16) {
    x1 = FoldInto(x1, kFold1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    size -= 16;
  }

  // 128 -> 64 bits.
  __m128i t = _mm_clmulepi64_si128(x1, kFold1, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
  t = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, kLow32);
  x1 = _mm_clmulepi64_si128(x1, kFold64, 0x00);
  x1 = _mm_xor_si128(x1, t);

  // Barrett reduction to 32 bits.
  t = _mm_and_si128(x1, kLow32);
  t = _mm_clmulepi64_si128(t, kBarrett, 0x10);
  t = _mm_and_si128(t, kLow32);
  t = _mm_clmulepi64_si128(t, kBarrett, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

// Folds 64-byte blocks in four 128-bit lanes, then one lane, then reduces to 32 bits (Barrett).
// Needs size >= 64 and a multiple of 16; the caller feeds the rest through the tables.
__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Clmul(uint32_t reg, const uint8_t* p,
                                                             size_t size) {
  // x^(4*128+32) and x^(4*128-32) mod P, reflected; then the same for one lane; x^64 mod P;
  // and the Barrett constants (P and floor(x^64 / P)), all bit-reflected as the paper gives them.
  const __m128i kFold4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i kFold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);

  __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(reg)));
  p += 64;
  size -= 64;

  while (size >= 64) {
    const __m128i l1 = _mm_clmulepi64_si128(x1, kFold4, 0x00);
    const __m128i l2 = _mm_clmulepi64_si128(x2, kFold4, 0x00);
    const __m128i l3 = _mm_clmulepi64_si128(x3, kFold4, 0x00);
    const __m128i l4 = _mm_clmulepi64_si128(x4, kFold4, 0x00);
    x1 = _mm_clmulepi64_si128(x1, kFold4, 0x11);
    x2 = _mm_clmulepi64_si128(x2, kFold4, 0x11);
    x3 = _mm_clmulepi64_si128(x3, kFold4, 0x11);
    x4 = _mm_clmulepi64_si128(x4, kFold4, 0x11);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, l1), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    x2 = _mm_xor_si128(_mm_xor_si128(x2, l2),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    x3 = _mm_xor_si128(_mm_xor_si128(x3, l3),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
    x4 = _mm_xor_si128(_mm_xor_si128(x4, l4),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
    p += 64;
    size -= 64;
  }

  x1 = FoldInto(x1, kFold1, x2);
  x1 = FoldInto(x1, kFold1, x3);
  x1 = FoldInto(x1, kFold1, x4);
  return FoldTail(x1, p, size);
}

#define VEXA_VPCLMUL_TARGET \
  __attribute__((target("vpclmulqdq,avx512f,avx512vl,avx512bw,pclmul,sse4.1")))

// FoldInto on the four lanes of a 512-bit register.
VEXA_VPCLMUL_TARGET inline __m512i FoldInto512(__m512i acc, __m512i fold, __m512i next) {
  const __m512i lo = _mm512_clmulepi64_epi128(acc, fold, 0x00);
  const __m512i hi = _mm512_clmulepi64_epi128(acc, fold, 0x11);
  return _mm512_ternarylogic_epi64(lo, hi, next, 0x96);  // lo ^ hi ^ next
}

// The same with VPCLMULQDQ: four 512-bit registers of four lanes each fold 256-byte blocks, then
// fold into one register and its four lanes into one. Needs size >= 256 and a multiple of 16.
VEXA_VPCLMUL_TARGET uint32_t Crc32Vpclmul(uint32_t reg, const uint8_t* p, size_t size) {
  // x^(16*128+32) and x^(16*128-32) mod P, reflected: 2048 bits forward; then 512 bits forward.
  const __m512i kFold16 = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a,
                                           0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a);
  const __m512i kFold4 = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4,
                                          0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
  const __m128i kFold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  __m512i x0 = _mm512_loadu_si512(p);
  __m512i x1 = _mm512_loadu_si512(p + 64);
  __m512i x2 = _mm512_loadu_si512(p + 128);
  __m512i x3 = _mm512_loadu_si512(p + 192);
  x0 = _mm512_xor_si512(x0, _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
  p += 256;
  size -= 256;
  while (size >= 256) {
    x0 = FoldInto512(x0, kFold16, _mm512_loadu_si512(p));
    x1 = FoldInto512(x1, kFold16, _mm512_loadu_si512(p + 64));
    x2 = FoldInto512(x2, kFold16, _mm512_loadu_si512(p + 128));
    x3 = FoldInto512(x3, kFold16, _mm512_loadu_si512(p + 192));
    p += 256;
    size -= 256;
  }
  x0 = FoldInto512(x0, kFold4, x1);
  x0 = FoldInto512(x0, kFold4, x2);
  x0 = FoldInto512(x0, kFold4, x3);

  alignas(64) uint8_t lanes[64];
  _mm512_store_si512(lanes, x0);
  __m128i lane = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
  for (int i = 1; i < 4; ++i) {
    lane = FoldInto(lane, kFold1, _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + 16 * i)));
  }
  return FoldTail(lane, p, size);
}

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

// The operating system saving the 512-bit registers is part of what avx512f reports.
bool HasVpclmul() {
  static const bool has = HasClmul() && __builtin_cpu_supports("vpclmulqdq") &&
                          __builtin_cpu_supports("avx512f") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
  return has;
}

#endif

}  // namespace

const TCrcTable& Crc32Table() { return kByteTable; }

uint32_t Crc32UpdateTables(uint32_t reg, const uint8_t* p, size_t size) {
  while (size >= 8) {
    uint32_t lo;
    uint32_t hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= reg;
    reg = kSlicing.T[7][lo & 0xFF] ^ kSlicing.T[6][(lo >> 8) & 0xFF] ^
          kSlicing.T[5][(lo >> 16) & 0xFF] ^ kSlicing.T[4][lo >> 24] ^
          kSlicing.T[3][hi & 0xFF] ^ kSlicing.T[2][(hi >> 8) & 0xFF] ^
          kSlicing.T[1][(hi >> 16) & 0xFF] ^ kSlicing.T[0][hi >> 24];
    p += 8;
    size -= 8;
  }
  while (size-- > 0) reg = Crc32Byte(kByteTable, reg, *p++);
  return reg;
}

uint32_t Crc32Update(uint32_t reg, const uint8_t* p, size_t size) {
#if defined(__x86_64__)
  if (size >= 256 && HasVpclmul()) {
    const size_t folded = size & ~size_t{15};
    reg = Crc32Vpclmul(reg, p, folded);
    p += folded;
    size -= folded;
  } else if (size >= 64 && HasClmul()) {
    const size_t folded = size & ~size_t{15};
    reg = Crc32Clmul(reg, p, folded);
    p += folded;
    size -= folded;
  }
#endif
  return Crc32UpdateTables(reg, p, size);
}
