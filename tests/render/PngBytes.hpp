/*
 * Builds PNG byte streams by hand, so tests can have files a normal writer would not produce, such
 * as a header that claims a size far larger than its data. pngStart writes the signature and an
 * IHDR chunk for 8-bit RGBA. appendChunk frames every chunk with a big-endian length and a CRC-32.
 * zlibStored wraps raw bytes in stored deflate blocks. blankPng and pngClaiming then add an IDAT
 * chunk from zlibStored and an empty IEND chunk.
 */
#pragma once

// Hand-built PNG bytes for tests that need files a PNG writer would never make.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

// Computes the CRC-32 that PNG requires, one bit at a time with the reflected polynomial. `0u -
// (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the polynomial is XORed
// in without a branch.
inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(value >> shift));
}

// The CRC covers the chunk type and data but not the length field, so typeAt marks where the
// checksummed span begins.
inline void appendChunk(std::vector<std::uint8_t>& bytes, const char (&type)[5],
                        const std::vector<std::uint8_t>& data) {
  appendBigEndian(bytes, std::uint32_t(data.size()));
  const std::size_t typeAt = bytes.size();
  bytes.insert(bytes.end(), type, type + 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  appendBigEndian(bytes, crc32(bytes.data() + typeAt, bytes.size() - typeAt));
}

inline std::vector<std::uint8_t> pngStart(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  // The five bytes are bit depth 8, colour type 6 (RGBA), and compression, filter and interlace
  // methods, all 0.
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  appendChunk(bytes, "IHDR", header);
  return bytes;
}

// A zlib stream of stored (uncompressed) deflate blocks.
inline std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  std::size_t at = 0;
  do {
    // A stored block's length field is 16 bits, so blocks hold at most 65535 bytes. For example,
    // 70000 bytes become blocks of 65535 and 4465 bytes, and only the second carries the final
    // flag. Empty data still gets one final empty block, because the loop body runs once.
    const std::size_t length = std::min<std::size_t>(data.size() - at, 0xFFFF);
    const bool last = at + length == data.size();
    stream.push_back(last ? 1 : 0);
    stream.push_back(std::uint8_t(length));
    stream.push_back(std::uint8_t(length >> 8));
    // NLEN is the one's complement of LEN. It is computed in size_t and then truncated, so its two
    // low bytes are correct.
    stream.push_back(std::uint8_t(~length));
    stream.push_back(std::uint8_t(~length >> 8));
    stream.insert(stream.end(), data.begin() + std::ptrdiff_t(at),
                  data.begin() + std::ptrdiff_t(at + length));
    at += length;
  } while (at < data.size());
  // The Adler-32 of the uncompressed bytes, stored big-endian, ends the zlib stream.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  appendBigEndian(stream, b << 16 | a);
  return stream;
}

// A complete, valid PNG of transparent pixels.
inline std::vector<std::uint8_t> blankPng(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = pngStart(width, height);
  // Each row is a filter byte of 0 (none) followed by 4 zero bytes per pixel, so every pixel is
  // transparent black. For example, 4097x1 gives 1 + 16388 = 16389 bytes.
  const std::vector<std::uint8_t> rows(std::size_t(height) * (1 + std::size_t(width) * 4), 0);
  appendChunk(bytes, "IDAT", zlibStored(rows));
  appendChunk(bytes, "IEND", {});
  return bytes;
}

// A well-formed header claiming any size, followed by a token of image data;
// for sizes too large to write out.
inline std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = pngStart(width, height);
  // The data is only 64 zero bytes, whatever size the header claims, so a 100000x100000 claim
  // still makes a small file.
  appendChunk(bytes, "IDAT", zlibStored(std::vector<std::uint8_t>(64, 0)));
  appendChunk(bytes, "IEND", {});
  return bytes;
}

}  // namespace render_test
