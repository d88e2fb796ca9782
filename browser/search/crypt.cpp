#include "browser/search/crypt.h"

std::string CryptString(std::string_view text, unsigned char keyByte) {
  std::string result(text);
  CryptBytes(result.data(), result.size(), keyByte);
  return result;
}

void CryptBytes(char* data, std::size_t size, unsigned char keyByte) {
  // A plain loop over bytes: the compiler vectorises it, which keeps the loader's unscrambling
  // pass at memory speed.
  auto* bytes = reinterpret_cast<unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] ^= keyByte;
}
