#include "remedy/quarantine_cipher.h"

#include "crypto/blowfish.h"
#include "crypto/md5.h"
#include "crypto/ripemd256.h"

#include <array>
#include <cassert>
#include <vector>

namespace sentrel {
namespace {

// The fixed password of every installation; its RIPEMD-256 digest is the 32-byte Blowfish key.
constexpr std::string_view kPassword = "61907358";

struct QuarantineKey {
  Blowfish cipher;
  uint32_t initialLeft;  // F0: the encryption of the all-ones block
  uint32_t initialRight;
};

// The key schedule costs 521 block encryptions, so it is made once per run.
const QuarantineKey& Key() {
  static const QuarantineKey key = [] {
    const Ripemd256Digest digest = Ripemd256Of(kPassword.data(), kPassword.size());
    QuarantineKey made{Blowfish(digest), 0xFFFFFFFFu, 0xFFFFFFFFu};
    made.cipher.Encrypt(made.initialLeft, made.initialRight);
    return made;
  }();
  return key;
}

}  // namespace

QuarantineTransform::QuarantineTransform(QuarantineDirection direction)
    : direction_(direction), chainLeft_(Key().initialLeft), chainRight_(Key().initialRight) {}

void QuarantineTransform::Process(const uint8_t* in, uint8_t* out, size_t length) {
  assert(!finished_ && "nothing follows the tail of a file");
  const Blowfish& cipher = Key().cipher;
  // The chain lives in locals: out is a byte pointer, which may alias the members, and the compiler would
  // otherwise reload them after every store.
  uint32_t chainLeft = chainLeft_;
  uint32_t chainRight = chainRight_;
  const size_t blockCount = length / Blowfish::kBlockLength;
  if (direction_ == QuarantineDirection::kStore) {
    // Y = D(X) ^ F, then F ^= X: the decryptions do not wait for one another, so the processor runs
    // several blocks at once.
    for (size_t i = 0; i < blockCount; ++i, in += 8, out += 8) {
      const uint32_t plainLeft = LoadBigEndian32(in);
      const uint32_t plainRight = LoadBigEndian32(in + 4);
      uint32_t left = plainLeft;
      uint32_t right = plainRight;
      cipher.Decrypt(left, right);
      StoreBigEndian32(left ^ chainLeft, out);
      StoreBigEndian32(right ^ chainRight, out + 4);
      chainLeft ^= plainLeft;
      chainRight ^= plainRight;
    }
  } else {
    // X = E(Y ^ F), then F ^= X: each block needs the plain block before it.
    for (size_t i = 0; i < blockCount; ++i, in += 8, out += 8) {
      uint32_t left = LoadBigEndian32(in) ^ chainLeft;
      uint32_t right = LoadBigEndian32(in + 4) ^ chainRight;
      cipher.Encrypt(left, right);
      StoreBigEndian32(left, out);
      StoreBigEndian32(right, out + 4);
      chainLeft ^= left;
      chainRight ^= right;
    }
  }
  chainLeft_ = chainLeft;
  chainRight_ = chainRight;
  const size_t tailLength = length % Blowfish::kBlockLength;
  if (tailLength != 0) ProcessTail(in, out, tailLength);
}

// The last 1 to 7 bytes are XORed with the start of E(F), the same in both directions.
void QuarantineTransform::ProcessTail(const uint8_t* in, uint8_t* out, size_t length) {
  uint32_t left = chainLeft_;
  uint32_t right = chainRight_;
  Key().cipher.Encrypt(left, right);
  uint8_t keyStream[Blowfish::kBlockLength];
  StoreBigEndian32(left, keyStream);
  StoreBigEndian32(right, keyStream + 4);
  for (size_t i = 0; i < length; ++i) out[i] = in[i] ^ keyStream[i];
  finished_ = true;
}

std::string TransformQuarantineBytes(std::string_view bytes, QuarantineDirection direction) {
  std::string result(bytes);
  auto* data = reinterpret_cast<uint8_t*>(result.data());
  QuarantineTransform(direction).Process(data, data, result.size());
  return result;
}

bool TransformQuarantineStream(std::istream& in, std::ostream& out, QuarantineDirection direction) {
  QuarantineTransform transform(direction);
  std::array<char, 4096> chunk;
  while (in) {
    // A short read happens only at the end of the stream, so every chunk but the last is whole blocks.
    in.read(chunk.data(), chunk.size());
    const auto length = static_cast<size_t>(in.gcount());
    if (length == 0) break;
    auto* bytes = reinterpret_cast<uint8_t*>(chunk.data());
    transform.Process(bytes, bytes, length);
    if (!out.write(chunk.data(), static_cast<std::streamsize>(length))) return false;
  }
  return !in.bad() && static_cast<bool>(out.flush());
}

bool TransformQuarantineFile(FileSystem& files, const std::string& from, const std::string& to,
                             QuarantineDirection direction, const QuarantineFileOptions& options) {
  // Sixteen 4 KB pages a write; window messages run once per write.
  constexpr size_t kPieceLength = 64 * 1024;
  const auto source = files.OpenForReading(from);
  if (!source) return false;
  auto writer = files.CreateFile(to);
  if (!writer) return false;
  QuarantineTransform transform(direction);
  Md5 md5;
  // On the heap: window messages run inside this loop, and their handlers want the stack.
  std::vector<uint8_t> buffer(kPieceLength);
  while (true) {
    if (options.pump) options.pump();
    // The buffer is filled whole before it is transformed: only the last piece may end inside a block.
    size_t filled = 0;
    while (filled < buffer.size()) {
      const std::optional<size_t> read = source->Read(buffer.data() + filled, buffer.size() - filled);
      if (!read) {
        writer->Close();
        return false;
      }
      if (*read == 0) break;
      filled += *read;
    }
    if (filled == 0) break;
    if (options.sourceDigest != nullptr) md5.Update(buffer.data(), filled);
    transform.Process(buffer.data(), buffer.data(), filled);
    if (!writer->Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), filled))) {
      writer->Close();
      return false;
    }
    if (filled < buffer.size()) break;
  }
  const bool flushed = !options.flush || writer->Flush();
  if (!writer->Close() || !flushed) return false;
  if (options.sourceDigest != nullptr) *options.sourceDigest = Md5DigestHex(md5.Finish());
  return true;
}

}  // namespace sentrel
