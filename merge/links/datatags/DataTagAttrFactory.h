// Making data-tag attributes: the text attribute of a product mode, the
// table attribute, and the four key names every caller fills them with.
//
// Stamps: each new attribute gets the host's tick count (sixtieths of a
// second of the wall clock), read again until it differs from the stamp
// handed out last for attributes of its kind (text or table), so that two
// neighbouring tags made one after the other never merge into one run. The
// wall clock rather than the session's clock: tags stay in documents, and a
// stamp of a new session must not repeat one of an earlier session.
//
// Data blocks are pointer blocks (NewPtr). Main thread only.
#pragma once

#include <cstdint>

#include "IDataTagTextAttr.h"
#include "PMString.h"
#include "links/datatags/IBNXDataTagTableAttr.h"

// keys[0]: "Corvane" for mode 0, "Vendora" for mode 1 (left as it is for
// another mode); keys[1..3]: "Highlight", "Green", "Spare".
void FillTagDataKeyNames(PMString* keys, int16_t mode);

// A new text attribute (one reference, the caller's) of class 0xC3906 for
// mode 0 or 0xACE06 for mode 1, with the four texts, the data of `data`
// (may be null: no data) and a new stamp. `data` is consumed. Null for
// another mode or when the host cannot make the object.
IDataTagTextAttr* CreateDataTagTextAttr(const PMString& key1, const PMString& key2, const PMString& key3,
                                        const PMString& key4, void* data, int16_t mode);

// A new table attribute (class 0xE2C19, one reference) with the four texts,
// `data` handed over to it (may be null) and a new stamp. Null when the
// host cannot make the object; `data` is freed then.
IBNXDataTagTableAttr* CreateDataTagTableAttr(const PMString& key1, const PMString& key2, const PMString& key3,
                                             const PMString& key4, void* data);
