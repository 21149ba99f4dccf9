#include "db/signature_database.h"

#include "db/bzip2_container.h"
#include "db/line_reader.h"
#include "db/scrambler.h"

namespace sentrel {

std::string DatabasePath(FileSystem& fileSystem) { return fileSystem.ProgramFolder() + std::string(kDatabaseFileName); }

DatabaseLoadResult SignatureDatabase::Load(FileSystem& fileSystem, const std::string& path) {
  auto bytes = fileSystem.ReadFile(path);
  if (!bytes) return {false, "Cannot open file \"" + path + "\"."};
  LoadFileBytes(std::move(*bytes));
  return {true, {}};
}

void SignatureDatabase::LoadFileBytes(std::string fileBytes) {
  // A database is delivered as scrambled bzip2 data; after a partial update the
  // program writes it back as scrambled text. Data that does not decompress is
  // therefore kept as the text.
  DecodeInPlace(fileBytes);
  MemoryStream text;
  if (Bzip2DecompressInto(fileBytes, text)) {
    text.ShrinkToFit();
    stream_ = std::move(text);
  } else {
    stream_.Assign(fileBytes);
  }
  stream_.SetPosition(0);
}

bool SignatureDatabase::Save(FileSystem& fileSystem, const std::string& path) const {
  return fileSystem.ReplaceFileAtomically(path, Encode(stream_.Bytes()));
}

std::string SignatureDatabase::ReadDatabaseDate() {
  Rewind();
  return sentrel::ReadNextLine(stream_);
}

std::string SignatureDatabase::ReadNextLine() { return sentrel::ReadNextLine(stream_); }

}  // namespace sentrel
