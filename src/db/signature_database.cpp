#include "db/signature_database.h"

#include "db/bzip2_container.h"
#include "db/line_reader.h"
#include "db/scrambler.h"
#include "platform/file_replacement.h"

#include <new>

namespace sentrel {

std::string DatabasePath(FileSystem& fileSystem) { return fileSystem.ProgramFolder() + std::string(kDatabaseFileName); }

// A file too large for the memory the system gives is reported like one that cannot be
// read, and the database keeps its text: the program goes on rather than ending.
DatabaseLoadResult SignatureDatabase::Load(FileSystem& fileSystem, const std::string& path) {
  try {
    auto bytes = fileSystem.ReadFile(path);
    if (!bytes) return {false, "Cannot open file \"" + path + "\"."};
    if (!LoadFileBytes(std::move(*bytes))) return {false, "Not enough memory to load file \"" + path + "\"."};
  } catch (const std::bad_alloc&) {
    return {false, "Not enough memory to load file \"" + path + "\"."};
  }
  return {true, {}};
}

bool SignatureDatabase::LoadFileBytes(std::string fileBytes) {
  // A database is delivered as scrambled bzip2 data; after a partial update the
  // program writes it back as scrambled text. Data that does not decompress, whether
  // damaged, too large or beyond the memory at hand, is therefore kept as the text.
  DecodeInPlace(fileBytes);
  MemoryStream text;
  if (Bzip2DecompressInto(fileBytes, text)) {
    text.ShrinkToFit();
    stream_ = std::move(text);
    return true;
  }
  text.Clear();
  try {
    stream_.Assign(fileBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Encoded a megabyte at a time, so the save needs no second copy of the whole text; the
// new file is flushed and moved over the old one only when all of it was written.
bool SignatureDatabase::Save(FileSystem& fileSystem, const std::string& path) const {
  constexpr size_t kPieceLength = size_t{1} << 20;
  std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(fileSystem, path);
  if (!replacement) return false;
  StreamEncoder encoder;
  std::string piece;
  const std::string_view text = stream_.Bytes();
  for (size_t at = 0; at < text.size(); at += kPieceLength) {
    const std::string_view plain = text.substr(at, kPieceLength);
    piece.resize(plain.size());
    encoder.Encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                   reinterpret_cast<unsigned char*>(piece.data()));
    if (!replacement->Write(piece)) return false;
  }
  return replacement->Commit();
}

std::string SignatureDatabase::ReadDatabaseDate() {
  Rewind();
  return sentrel::ReadNextLine(stream_);
}

std::string SignatureDatabase::ReadNextLine() { return sentrel::ReadNextLine(stream_); }

}  // namespace sentrel
