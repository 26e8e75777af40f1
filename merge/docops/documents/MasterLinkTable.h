// The master link table: one entry per master spread of the merged
// document telling whether the master carries links, itself or through a
// master it is based on. Built before the pages of a merge of several
// records are built, read while the output runs; the output job owns it, so
// it goes with the job's end. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"
#include "UID.h"

class IDocument;

struct MasterLinkEntry {
    PMString name;
    UID master;
    int16_t hasLinks = 0;
};

struct MasterLinkTable {
    std::vector<MasterLinkEntry> entries;
};

// Empties the table and fills it for the document's master spreads in list
// order. A master whose own page items carry no link takes the flag of the
// masters it is based on, as far as their entries were settled before it.
// Always 0.
int16_t BuildMasterLinkTable(IDocument* document, MasterLinkTable* table);
// The flag of the first entry of `master`; 0 for a null pointer, an empty
// table or a master it does not hold.
int16_t GetMasterLinkFlag(const MasterLinkTable& table, const UID* master);
