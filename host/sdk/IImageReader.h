// IImageReader: the picture reader an import provider offers beside
// IImportProvider, for callers that show a picture themselves (a preview)
// instead of placing it.
//
// Contract:
// - ReadScaledImage reads the stream from its start and draws the picture
//   into `rgb`, a buffer of `height` rows of `width` x 3 bytes (24-bit RGB,
//   top row first) that the caller made and filled: the picture is scaled
//   to the largest size that fits keeping its proportions and centred;
//   where it is transparent the buffer's pixels show through. True when the
//   picture was drawn; false with the reason in `error` (when given) and
//   the buffer as it was for a stream that holds no whole picture of the
//   provider's kinds, or one above the host's picture limits.
// - The stream is rewound before it answers; the reader never keeps it.
#pragma once

#include <cstdint>
#include <string>

#include "IImportStream.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"

class IImageReader : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMAGEREADER;

    virtual bool ReadScaledImage(IImportStream* stream, int32_t width, int32_t height, uint8_t* rgb,
                                 std::string* error = nullptr) = 0;
};
