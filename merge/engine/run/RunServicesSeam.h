// Services of the document-walk helpers that a merge run calls:
// - the Sarnet sort pass over a document before its merge (SarnetSortPass
//   unless a test put its own in).
//
// Tests install their own procedures through RunServices() and put the
// defaults back with ResetRunServices(). Main thread only.
#pragma once

#include <cstdint>

class IDocument;

struct RunServiceProcs {
    // Sets *stopWord to ask the merge of this document to stop.
    int16_t (*sarnetSortPass)(IDocument* document, const uint8_t* sortText, int16_t enable, int16_t quiet,
                              int16_t* stopWord) = nullptr;
};

RunServiceProcs& RunServices();
void ResetRunServices();
