#include "db/bzip2_container.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace sentrel {
namespace {

// Owns one libbz2 decompressor and ends it whatever way the decompression leaves.
class Decompressor {
 public:
  Decompressor() = default;
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { End(); }

  bool Begin() {
    End();
    stream_ = bz_stream{};
    open_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
    return open_;
  }
  void End() {
    if (open_) BZ2_bzDecompressEnd(&stream_);
    open_ = false;
  }
  bz_stream& Stream() { return stream_; }

 private:
  bz_stream stream_{};
  bool open_ = false;
};

// libbz2 counts input in unsigned ints; larger inputs are fed in slices of this size.
constexpr size_t kMaxInputSlice = UINT_MAX / 2;

// Each block of a bzip2 stream begins with these 48 bits, at any bit position.
constexpr uint64_t kBlockMagic = 0x314159265359;

// How many bytes the data will likely decompress to: a block holds up to the block
// size of the header, and text fills every block but the last. Runs of one byte can
// make a block larger, and then the output grows as it goes. Knowing the size up front
// spares moving the text as it grows.
size_t LikelyDecompressedLength(std::string_view compressed) {
  const size_t blockLength = static_cast<size_t>(compressed[3] - '0') * 100000;
  size_t blocks = 0;
  // Starting s bits into byte k, the magic fills bytes k + 1 to k + 5 whole and lies
  // in the last 8 - s bits of byte k and the first s bits of byte k + 6.
  for (int shift = 0; shift < 8; ++shift) {
    char whole[5];
    for (int i = 0; i < 5; ++i) whole[i] = static_cast<char>((kBlockMagic >> (32 + shift - 8 * i)) & 0xFF);
    const std::string_view pattern(whole, sizeof whole);
    for (size_t at = compressed.find(pattern, 1); at != std::string_view::npos; at = compressed.find(pattern, at + 1)) {
      if (at + 6 > compressed.size()) break;
      uint64_t window = 0;
      for (size_t i = at - 1; i < at + 6; ++i) window = (window << 8) | static_cast<uint8_t>(compressed[i]);
      if (((window >> (8 - shift)) & 0xFFFFFFFFFFFF) == kBlockMagic) ++blocks;
    }
  }
  // A bound against data made to look like many blocks.
  return std::min(blocks * blockLength, compressed.size() * 64);
}

}  // namespace

bool HasBzip2Signature(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 3) == "BZh" && bytes[3] >= '1' && bytes[3] <= '9';
}

bool Bzip2DecompressInto(std::string_view compressed, MemoryStream& output) {
  if (!HasBzip2Signature(compressed)) return false;
  output.Reserve(output.Size() + LikelyDecompressedLength(compressed) + kDecompressPieceLength);
  size_t consumed = 0;
  Decompressor decompressor;
  if (!decompressor.Begin()) return false;
  for (;;) {
    bz_stream& stream = decompressor.Stream();
    const size_t sliceLength = std::min(compressed.size() - consumed, kMaxInputSlice);
    stream.next_in = const_cast<char*>(compressed.data() + consumed);
    stream.avail_in = static_cast<unsigned>(sliceLength);
    stream.next_out = output.AppendSpace(kDecompressPieceLength);
    stream.avail_out = static_cast<unsigned>(kDecompressPieceLength);

    const int status = BZ2_bzDecompress(&stream);
    const size_t produced = kDecompressPieceLength - stream.avail_out;
    const size_t taken = sliceLength - stream.avail_in;
    output.CommitAppend(produced);
    consumed += taken;

    if (status == BZ_STREAM_END) {
      // Another stream may follow directly; anything else after the end is not data.
      if (!HasBzip2Signature(compressed.substr(consumed))) return true;
      if (!decompressor.Begin()) return false;
      continue;
    }
    if (status != BZ_OK) return false;
    // All input gone and nothing produced: the data ends before its end-of-stream mark.
    if (produced == 0 && taken == 0) return false;
  }
}

std::optional<std::string> Bzip2Decompress(std::string_view compressed) {
  MemoryStream output;
  if (!Bzip2DecompressInto(compressed, output)) return std::nullopt;
  return std::string(output.Bytes());
}

bool DecompressInPlace(MemoryStream& stream) {
  // Into a stream of its own, which takes the place of the content only when the
  // whole data decompressed; its block is adopted, not copied.
  MemoryStream text;
  if (!Bzip2DecompressInto(stream.Bytes(), text)) return false;
  text.ShrinkToFit();
  stream = std::move(text);
  return true;
}

std::optional<std::string> Bzip2Compress(std::string_view plain) {
  if (plain.size() > kMaxInputSlice) return std::nullopt;
  // bzip2's own bound for the worst case: 1 % more than the input plus 600 bytes.
  unsigned capacity = static_cast<unsigned>(plain.size() + plain.size() / 100 + 600);
  std::string compressed(capacity, '\0');
  const int status = BZ2_bzBuffToBuffCompress(compressed.data(), &capacity, const_cast<char*>(plain.data()),
                                              static_cast<unsigned>(plain.size()), 9, 0, 0);
  if (status != BZ_OK) return std::nullopt;
  compressed.resize(capacity);
  return compressed;
}

}  // namespace sentrel
