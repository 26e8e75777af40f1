// What the merge-job and price-job calls share: the document a call names,
// and the merge pass order and copy fit as a client gives them.
#pragma once

#include <cstdint>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

inline constexpr int16_t kBusBadPassOrder = -6038;
inline constexpr int16_t kBusBadCopyFit = -6039;

// The document the client named, or the front document for the invalid
// reference; null without a reference or when it names no document.
InterfacePtr<IDocument> BusCallDocument(const UIDRef* ref);
// A pass order of 0 to 2 becomes the preference; -6038 otherwise.
int16_t ApplyMergePassOrder(int32_t order);
// Copy fit from a bus value: -1 off, -2 unchanged, 0 to 10 on with that
// setting (0 standing for 12, the only one not sent to the copy-fit
// module); -6039 otherwise.
int16_t ApplyCopyFitValue(int32_t value);
