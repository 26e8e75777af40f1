// A record definition attached to a document over the bus (558, 1207): the
// named definition made current with its rules and named in the document's
// settings, or, without a name, the definition the document carries taken
// into the set. With `reapply` the definition is applied again and stored
// with the document.
//
// `name` is a C string; a name that does not fit a definition's 31
// characters names no definition. -6002 when the named or resulting
// current definition is not in the set; -6003 when the document carries no
// definition or it cannot be taken; -6005 without a name and a document;
// -6011 when the definition's translation tables cannot be read.
// Installed as the bus work's attach at start-up.
#pragma once

#include <cstdint>

#include "UIDRef.h"

int16_t AttachRecordDefinition(const UIDRef& document, const uint8_t* name, bool reapply);

// The document's settings name the definition (a length-prefixed name of
// at most 31 characters); the settings' other fields stay as stored. False
// when the write failed.
bool NameDefinitionInDocument(const UIDRef& document, const uint8_t* name);
