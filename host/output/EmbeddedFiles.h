// EmbeddedFiles: the kept bytes of embedded placed files, as files the ports
// read. A port reads a placed file by path (qpdf, Ghostscript and the image
// decoders all want one) and writes it once per writer keyed by the file's
// path, size and time; an embedded file's bytes are written under a folder
// named by their SHA-256 digest, once per process, so the same bytes always
// come to the same unchanging file: placed twice (or embedded in two items),
// they are written into the output once. The folder is private to the
// process (mode 0700) and removed when it ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostExport.h"
#include "IDataBase.h"
#include "UID.h"

namespace host::pdf {

// The file holding `bytes`, under the last part of `name` (the placed file's
// own path, kept for the messages that name it); false with `error` when it
// cannot be written.
HOST_API bool EmbeddedFilePath(const std::vector<uint8_t>& bytes, const std::string& name, std::string* path,
                               std::string* error);

// The same for the kept bytes of placed item `item` of `db`, remembered for
// the item while it does not change, so that an item drawn on every page of
// a long export is not digested again for each page.
HOST_API bool EmbeddedFilePathOfItem(IDataBase* db, UID item, const std::vector<uint8_t>& bytes,
                                     const std::string& name, std::string* path, std::string* error);

}  // namespace host::pdf
