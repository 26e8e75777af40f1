// IPlacedContent: what the import read of a placed file, kept on the placed
// item (kImageItemBoss, kPDFItemBoss, kEPSItemBoss) for fitting, links and
// the renderers.
//
// Contract:
// - GetInfo: the file's kind, its content box in points (the placed item's
//   own space: pictures 0,0,w,h at their resolution; a PDF or document page
//   its chosen box moved to 0,0; EPS its bounding box as written, empty when
//   the file has none), pixel size and resolution of pictures, the page
//   count and the page actually placed (from 0), the crop code and the
//   transparent-background flag, and the file's size and modification time
//   as the import saw them, and the fonts the content needs and does not
//   carry (EPS: its needed resources less its supplied ones; PDF: the page's
//   fonts without an embedded font file), and the first two import values
//   of the import that made it.
// - IsEmbedded / GetEmbeddedBytes: whether the document keeps the file's
//   bytes (then the link stays up to date without the file).
// - GetLinkStamp: changes whenever the file is updated or relinked.
// - GetFittingValue: the value the frame-fitting command stored (0: none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "PMRect.h"
#include "PlaceIDs.h"

struct PlacedFileInfo {
    enum Kind : int32_t { kUnknown = 0, kPNG, kJPEG, kTIFF, kPDF, kEPS, kHostDocument, kText };
    Kind kind = kUnknown;
    PMRect box;
    int32_t pixelWidth = 0, pixelHeight = 0;
    double ppiX = 72, ppiY = 72;
    int32_t pageCount = 0;
    int32_t page = 0;
    int32_t cropCode = 0;
    bool transparentBackground = false;
    int64_t fileSize = -1;
    int64_t fileTime = 0;
    std::vector<std::string> fonts;  // the fonts the content needs and does not carry
    int32_t importA = 0, importB = 0;  // the import values it was placed with
};

class IPlacedContent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEDCONTENT;

    virtual const PlacedFileInfo& GetInfo() const = 0;
    virtual bool IsEmbedded() const = 0;
    virtual const std::vector<uint8_t>& GetEmbeddedBytes() const = 0;
    virtual uint64_t GetLinkStamp() const = 0;
    virtual int32_t GetFittingValue() const = 0;
};
