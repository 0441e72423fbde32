// One deflate block with the fixed codes: a literal space, then copies of 258 bytes at distance
// 1, then the odd spaces left as literals.
#include "support/compressed_body.hpp"

#include <array>
#include <cstdint>

namespace orvane::testing {
namespace {

// Deflate packs bits from the lowest up; Huffman codes go in from their highest bit.
struct BitWriter {
  std::string bytes{};
  std::uint32_t pending = 0;
  int count = 0;

  void bits(std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i) push((value >> i) & 1U);
  }
  void code(std::uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) push((value >> i) & 1U);
  }
  void push(std::uint32_t bit) {
    pending |= bit << count;
    if (++count == 8) flush();
  }
  void flush() {
    if (count == 0) return;
    bytes += static_cast<char>(pending);
    pending = 0;
    count = 0;
  }
};

std::uint32_t crc32_of_spaces(std::size_t size) {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ ' ') & 0xFFU] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFU;
}

void little_endian(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFFU);
}

}  // namespace

std::string gzip_of_spaces(std::size_t size) {
  constexpr std::uint32_t SPACE_LITERAL = 0x30 + ' ';  // literals 0 to 143: 8 bits from 0x30
  constexpr std::uint32_t LENGTH_258 = 0xC5;            // symbol 285: 8 bits from 0xC0
  constexpr std::size_t LONGEST_COPY = 258;
  BitWriter deflate;
  deflate.bits(1, 1);  // the last block
  deflate.bits(1, 2);  // with the fixed codes
  deflate.code(SPACE_LITERAL, 8);
  std::size_t left = size - 1;
  for (; left >= LONGEST_COPY; left -= LONGEST_COPY) {
    deflate.code(LENGTH_258, 8);
    deflate.code(0, 5);  // distance 1
  }
  for (; left > 0; --left) deflate.code(SPACE_LITERAL, 8);
  deflate.code(0, 7);  // end of block: symbol 256
  deflate.flush();

  std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  gzip += deflate.bytes;
  little_endian(gzip, crc32_of_spaces(size));
  little_endian(gzip, static_cast<std::uint32_t>(size));
  return gzip;
}

}  // namespace orvane::testing
