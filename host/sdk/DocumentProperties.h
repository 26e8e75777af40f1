// A document's properties: one property set on its root and one pair of
// values on its workspace, both stored with the document and read back when
// it is opened. The host keeps and copies the values as they are and gives
// them no meaning of its own.
//
// - IDocumentProperties at interface 0x12603 on the document root (kDocBoss)
//   holds the property set: two texts (PMString) and two lists of texts
//   (K2Vector<PMString>). A new document's set is empty.
// - The set changes through kSetDocumentPropertiesCmdBoss (0x12602), so the
//   change is one undoable step and the document's observers hear it
//   (protocol 0x12603). Its item list names the document (its root UIDRef);
//   its own IDocumentProperties at 0x12607 carries the new set, which
//   replaces the document's whole. The command fails (global error code 1)
//   and changes nothing when the item list names no live document.
// - IIntPairData at interface 0x549 on the document workspace
//   (kDocWorkspaceBoss) holds a pair of 32-bit integers, (0, 0) in a new
//   document. Setting it marks the document changed; inside a command the
//   change is undone with that command.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"

inline constexpr PMIID IID_IDOCUMENTPROPERTIES{0x12603};
inline constexpr PMIID IID_IDOCUMENTPROPERTIESCMDDATA{0x12607};
inline constexpr PMIID IID_IDOCUMENTVALUEPAIR{0x549};
inline constexpr ClassID kSetDocumentPropertiesCmdBoss{0x12602};

struct DocumentPropertySet {
    PMString firstText;
    PMString secondText;
    K2Vector<PMString> firstList;
    K2Vector<PMString> secondList;

    friend bool operator==(const DocumentPropertySet&, const DocumentPropertySet&) = default;
};

class IDocumentProperties : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTPROPERTIES;

    virtual const DocumentPropertySet& Get() const = 0;
    virtual void Set(const DocumentPropertySet& properties) = 0;
};

class IIntPairData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTVALUEPAIR;

    virtual int32_t GetFirst() const = 0;
    virtual int32_t GetSecond() const = 0;
    virtual void Set(int32_t first, int32_t second) = 0;
};
