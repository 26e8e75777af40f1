// IOlderDocumentStore: where documents of earlier versions kept the document
// store (interface 0xC3900 for the Corvane owner, 0xACE00 for the Vendora
// owner, on the document workspace). Read only: nothing writes it, and
// documents of this host carry it empty; whatever a document holds there is
// kept as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IOlderDocumentStore : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICORVANEOLDERSTORE;

    // Copies the store block into `block`; false (and `block` emptied) when
    // there is none.
    virtual bool GetStoreBlock(std::vector<uint8_t>* block) const = 0;
};
