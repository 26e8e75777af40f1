// PDFFormXObjectRegistry: the job-long record of the form XObjects a job's
// PDF exports write (kPDFFormXObjectRegistryIID). A driver obtains one per
// job and passes it to each export; its form-XObject provider hands lists A
// and B to it at the start of an export and reads them back at the end.
//
// Contract:
// - List A: per document page index, the IDs of the groups closed on that
//   page, in order (the export stores the page's list after each page).
//   The k-th group closed on a page with code 3 (reuse) is the k-th ID of
//   that page's list.
// - List B: per form ID, where its content is kept: the number of the
//   job's export (from 1) that last wrote it. An export that meets an ID
//   it has not written itself writes the form under that ID once into its
//   own file, so every file holds the forms it places: from the drawing the
//   job's preparation object kept (IPDFPreparation.h), or, without one,
//   from the group as it is drawn now.
// - NoteExportEnd takes the three values a provider passes at the end of
//   an export and keeps them; they change nothing.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "HostExport.h"

class HOST_API PDFFormXObjectRegistry {
public:
    using Lists = std::map<int32_t, std::vector<int32_t>>;

    void SetListAEntry(int32_t key, const std::vector<int32_t>& ids) { a_[key] = ids; }
    void SetListBEntry(int32_t key, const std::vector<int32_t>& where) { b_[key] = where; }
    const Lists& ListA() const { return a_; }
    const Lists& ListB() const { return b_; }
    // The ID list of document page `page` (empty when none).
    const std::vector<int32_t>& PageIDs(int32_t page) const;
    void NoteExportEnd(int32_t first, int32_t second, int32_t third);
    // Counts the exports of the job; answers the new export's number.
    int32_t BeginExport() { return ++exports_; }

private:
    Lists a_, b_;
    int32_t exports_ = 0;
    int32_t end_[3] = {0, 0, 0};
};
