// IPasteIntoCmdData: the data of kPasteIntoCmdBoss: the frame to paste into
// and a private scrap, the clipboard data the caller filled (a picture's,
// a PDF's or an EPS file's bytes, for example a snapshot's TIFF stream).
//
// Or, from clipboard data (IClipboardData): its item list (exactly one
// placed item, in the clipboard's scrap database), the frame, a reserved 0,
// then the clipboard's source database and its transformation (only its
// scale and rotation count: the pasted item's top-left goes to the frame's).
//
// The command puts the scrap into the frame as a placed item that keeps its
// bytes in the document (no file), at its own size, its top-left at the
// frame's; the item list afterwards holds it. It never reads or writes the
// host clipboard, which stands for the user's and keeps what the user put
// there.
#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "PMMatrix.h"
#include "UIDList.h"
#include "UIDRef.h"

class IPasteIntoCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPASTEINTOCMDDATA;

    virtual void Set(const UIDRef& frame, std::vector<uint8_t> scrap) = 0;
    virtual void Set(const UIDList& clipboardItems, const UIDRef& frame, int32_t reserved) = 0;
    virtual void SetSource(IDataBase* source, const PMMatrix& transformation) = 0;
    virtual const UIDRef& GetFrame() const = 0;
    virtual const UIDList& GetClipboardItems() const = 0;
    virtual IDataBase* GetSource() const = 0;
    virtual const PMMatrix& GetTransformation() const = 0;
    virtual const std::vector<uint8_t>& GetScrap() const = 0;
};
