// PictureCheck: whether the output writers can draw a picture file, asked
// when the file is placed, so that a picture the writers would refuse is a
// damaged picture of its record rather than an empty spot on its page.
//
// The format is told by the file's signature, as the writers tell it; a
// picture passes when the writers' own readers take it (the markers of a
// JPEG, which is written as it stands; the whole decode of a PNG or TIFF).
// Verdicts are kept per file (path, size, modification time) for the
// session, so a picture that many records show is decoded once.
#pragma once

#include <string>

#include "HostExport.h"

namespace host::pdf {

enum class PictureFormat { kNone, kJpeg, kPng, kTiff };
PictureFormat PictureFormatOf(const std::string& data);

// False with `why` ("is a 12-bit JPEG file, ...") when the writers cannot
// draw the data.
HOST_API bool PictureDataCanBeDrawn(const std::string& data, std::string* why);
// The same for a file; a file that cannot be read is refused with its reason.
HOST_API bool PictureFileCanBeDrawn(const std::string& path, std::string* why);

}  // namespace host::pdf
