/*
 * Answers the IDs held for a page, with a shared empty list for an unknown page, and keeps three
 * numbers noted at an export's end.
 */
#include "PDFFormXObjectRegistry.h"

const std::vector<int32_t>& PDFFormXObjectRegistry::PageIDs(int32_t page) const {
    static const std::vector<int32_t> kNone;
    const auto found = a_.find(page);
    return found == a_.end() ? kNone : found->second;
}

void PDFFormXObjectRegistry::NoteExportEnd(int32_t first, int32_t second, int32_t third) {
    end_[0] = first;
    end_[1] = second;
    end_[2] = third;
}
