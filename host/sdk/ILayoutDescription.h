// ILayoutDescription: documents as readable layout descriptions (interface
// 0x7F0B21, on the session).
//
// A layout description is a JSON text (UTF-8) that describes a document:
// its page set-up, swatches, layers, master spreads, spreads with their
// pages and page items (frames with their geometry and content, groups,
// anchored items, items on the pasteboard), and sections. The host opens a
// description as a new document, never saved, unmodified and with nothing to
// undo; and writes any document out as one. A description written out reads
// back as the same document, and writing that again gives the same text.
// The format is told in host/layout/description/LayoutDescription.h.
//
// Each call answers the global error code: 0 on success; on failure the
// code is set (1), the reason (which names where in the description it lies)
// comes from GetLastErrorMessage, and nothing is left behind: a description
// that cannot be read whole opens no document. A pending error code stops
// opening before it starts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "HostConstants.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class ILayoutDescription : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTDESCRIPTION;

    virtual int32_t OpenDescription(const IDFile& file, UIDRef* doc) = 0;
    virtual int32_t OpenDescriptionText(const std::string& json, UIDRef* doc) = 0;
    // As OpenDescriptionText; on success `ids` maps each "id" the description
    // gives its items to the item made for it (so a caller can act on an
    // item it described, as a user picks it in the layout).
    virtual int32_t OpenDescriptionTextWithIds(const std::string& json, UIDRef* doc,
                                               std::map<std::string, UID>* ids) = 0;
    // Writes through the host's atomic writer: the old file stays whole
    // until the new one is complete.
    virtual int32_t WriteDescription(const UIDRef& doc, const IDFile& file) = 0;
    virtual int32_t WriteDescriptionText(const UIDRef& doc, std::string* json) = 0;
    virtual PMString GetLastErrorMessage() const = 0;
};
