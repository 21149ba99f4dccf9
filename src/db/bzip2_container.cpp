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

// Room for the next piece of output, at most `limit` bytes in all. The block doubles as
// it fills, so the text is moved a few times at most, and it never grows ahead of what
// the data has really produced: a few bytes made to look like many blocks reserve
// nothing. False when the system has no larger block to give.
bool MakeRoom(MemoryStream& output, size_t piece, size_t limit) {
  if (output.Capacity() - output.Size() >= piece) return true;
  const size_t doubled = output.Capacity() > limit / 2 ? limit : output.Capacity() * 2;
  return output.TryReserve(std::min(std::max(output.Size() + piece, doubled), limit));
}

}  // namespace

bool HasBzip2Signature(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 3) == "BZh" && bytes[3] >= '1' && bytes[3] <= '9';
}

bool Bzip2DecompressInto(std::string_view compressed, MemoryStream& output, size_t maxLength) {
  if (!HasBzip2Signature(compressed)) return false;
  // One byte beyond the ceiling tells text that reaches it from text that passes it.
  const size_t start = output.Size();
  const size_t limit = start + std::min(maxLength, SIZE_MAX - 1 - start) + 1;
  size_t consumed = 0;
  Decompressor decompressor;
  if (!decompressor.Begin()) return false;
  for (;;) {
    bz_stream& stream = decompressor.Stream();
    const size_t piece = std::min(kDecompressPieceLength, limit - output.Size());
    if (!MakeRoom(output, piece, limit)) return false;
    const size_t sliceLength = std::min(compressed.size() - consumed, kMaxInputSlice);
    stream.next_in = const_cast<char*>(compressed.data() + consumed);
    stream.avail_in = static_cast<unsigned>(sliceLength);
    stream.next_out = output.Data() + output.Size();
    stream.avail_out = static_cast<unsigned>(piece);

    const int status = BZ2_bzDecompress(&stream);
    const size_t produced = piece - stream.avail_out;
    const size_t taken = sliceLength - stream.avail_in;
    output.CommitAppend(produced);
    consumed += taken;
    if (output.Size() - start > maxLength) return false;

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

std::optional<std::string> Bzip2Decompress(std::string_view compressed, size_t maxLength) {
  MemoryStream output;
  if (!Bzip2DecompressInto(compressed, output, maxLength)) return std::nullopt;
  return std::string(output.Bytes());
}

bool DecompressInPlace(MemoryStream& stream, size_t maxLength) {
  // Into a stream of its own, which takes the place of the content only when the
  // whole data decompressed; its block is adopted, not copied.
  MemoryStream text;
  if (!Bzip2DecompressInto(stream.Bytes(), text, maxLength)) return false;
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
