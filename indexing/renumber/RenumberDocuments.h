// Renumbering the documents of a batch into one run of page numbers: each
// document gets a section at its start page that carries on from the last
// page number the document before it used.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// With `renumberDeleteSections` set, deletes the sections that do not
// continue the numbering of the section before them, until one is left or
// none qualifies; the last command's result (0 when nothing was deleted).
int32_t DeleteExtraSections(const UIDRef& document);

// Gives the document's start page the running page number (set from
// `renumberStartNumber` for the first document of the batch) and moves the
// running number on by the pages numbered. 0 on success; 1 when nothing
// could be done (no such page: a start page beyond the last page or below
// the first leaves the document and the running number alone); else the
// section command's error.
int32_t RenumberDocumentPages(const UIDRef& document, int32_t documentNumber);
