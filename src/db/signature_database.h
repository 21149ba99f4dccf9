// The in-memory signature database: the decoded text of files.dat, which every scan,
// the database date and the partial update read line by line from its start.
#pragma once

#include "db/memory_stream.h"
#include "platform/file_system.h"

#include <string>
#include <string_view>

namespace sentrel {

inline constexpr std::string_view kDatabaseFileName = "files.dat";

// files.dat in the program folder.
std::string DatabasePath(FileSystem& fileSystem);

struct DatabaseLoadResult {
  bool loaded = false;
  std::string error;  // the file error when the file could not be read
};

class SignatureDatabase {
 public:
  // Reads the whole file, unscrambles it and, where it is bzip2 data, decompresses
  // it. A file that cannot be read, or not held in memory, changes nothing and reports
  // the error; nothing is thrown.
  DatabaseLoadResult Load(FileSystem& fileSystem, const std::string& path);
  // The same from the file's bytes; false, with the text unchanged, only when the
  // memory for the text cannot be had.
  bool LoadFileBytes(std::string fileBytes);

  // Writes the text scrambled and uncompressed over the file, by way of a new file
  // beside it, so a failure half-way leaves the old file whole. The text is unchanged.
  bool Save(FileSystem& fileSystem, const std::string& path) const;

  // The first line, the database date; reads from the start.
  std::string ReadDatabaseDate();
  // The next line from the current position; see ReadNextLine in db/line_reader.h.
  std::string ReadNextLine();
  void Rewind() { stream_.SetPosition(0); }

  MemoryStream& Stream() { return stream_; }
  std::string_view Text() const { return stream_.Bytes(); }

 private:
  MemoryStream stream_;
};

}  // namespace sentrel
