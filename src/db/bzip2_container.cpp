#include "db/bzip2_container.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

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

}  // namespace

bool HasBzip2Signature(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 3) == "BZh" && bytes[3] >= '1' && bytes[3] <= '9';
}

std::optional<std::string> Bzip2Decompress(std::string_view compressed) {
  if (!HasBzip2Signature(compressed)) return std::nullopt;

  // Collect the output in fixed pieces and join them once at the end: no piece is
  // ever copied twice, and the peak is the pieces plus the joined text.
  std::vector<std::unique_ptr<char[]>> pieces;
  size_t lastPieceLength = 0;
  size_t consumed = 0;
  Decompressor decompressor;
  if (!decompressor.Begin()) return std::nullopt;
  for (;;) {
    bz_stream& stream = decompressor.Stream();
    if (pieces.empty() || lastPieceLength == kDecompressPieceLength) {
      pieces.push_back(std::make_unique<char[]>(kDecompressPieceLength));
      lastPieceLength = 0;
    }
    const size_t sliceLength = std::min(compressed.size() - consumed, kMaxInputSlice);
    stream.next_in = const_cast<char*>(compressed.data() + consumed);
    stream.avail_in = static_cast<unsigned>(sliceLength);
    stream.next_out = pieces.back().get() + lastPieceLength;
    stream.avail_out = static_cast<unsigned>(kDecompressPieceLength - lastPieceLength);

    const int status = BZ2_bzDecompress(&stream);
    const size_t produced = kDecompressPieceLength - lastPieceLength - stream.avail_out;
    const size_t taken = sliceLength - stream.avail_in;
    lastPieceLength += produced;
    consumed += taken;

    if (status == BZ_STREAM_END) {
      // Another stream may follow directly; anything else after the end is not data.
      if (!HasBzip2Signature(compressed.substr(consumed))) break;
      if (!decompressor.Begin()) return std::nullopt;
      continue;
    }
    if (status != BZ_OK) return std::nullopt;
    // All input gone and nothing produced: the data ends before its end-of-stream mark.
    if (produced == 0 && taken == 0) return std::nullopt;
  }

  const size_t total = (pieces.size() - 1) * kDecompressPieceLength + lastPieceLength;
  std::string text;
  text.resize(total);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t length = i + 1 < pieces.size() ? kDecompressPieceLength : lastPieceLength;
    std::copy_n(pieces[i].get(), length, text.data() + i * kDecompressPieceLength);
    pieces[i].reset();
  }
  return text;
}

bool DecompressInPlace(MemoryStream& stream) {
  auto text = Bzip2Decompress(stream.Bytes());
  if (!text) return false;
  stream.Assign(std::move(*text));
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
