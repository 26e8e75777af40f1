/*
 * Keeps the ordered list of sections and derives page numbers from it. Sections refer to their
 * first page by UID, so each query looks the start pages up in the current page list.
 * GetPageNumber walks the list in order and expects the sections sorted by start page.
 */
#include "SectionListImpl.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ISpread.h"
#include "LayoutImplSupport.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {

using namespace stored;

bool SectionListImpl::GetNthSection(int32_t index, SectionSettings* out) const {
    if (index < 0 || index >= GetSectionCount()) return false;
    if (out) *out = sections_[static_cast<std::size_t>(index)];
    return true;
}

int32_t SectionListImpl::GetSectionOfPage(UID page) const {
    const std::vector<UID> pages = DocumentPages(::GetDataBase(this));
    auto at = std::find(pages.begin(), pages.end(), page);
    if (at == pages.end()) return -1;
    int32_t found = -1;
    // The last section in the list that starts at or before the page wins; one whose start page is
    // gone is passed over.
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto start = std::find(pages.begin(), pages.end(), sections_[i].startPage);
        if (start != pages.end() && start <= at) found = static_cast<int32_t>(i);
    }
    // A page ahead of all the starts found belongs to section 0, as long as there are sections.
    return found < 0 && !sections_.empty() ? 0 : found;
}

bool SectionListImpl::IsAutoNumbered(int32_t index) const {
    return index >= 0 && index < GetSectionCount() && sections_[static_cast<std::size_t>(index)].autoNumber;
}

int32_t SectionListImpl::GetPageNumber(UID page) const {
    const std::vector<UID> pages = DocumentPages(::GetDataBase(this));
    auto at = std::find(pages.begin(), pages.end(), page);
    if (at == pages.end()) return 0;
    const auto target = static_cast<int32_t>(at - pages.begin());
    // Walk the sections in page order, carrying the number on.
    int32_t number = 0;
    int32_t position = 0;  // the page index the running number belongs to
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto start = std::find(pages.begin(), pages.end(), sections_[i].startPage);
        // The first section is taken to begin at page index 0, even if its own start page lies
        // elsewhere or is gone.
        const int32_t first = i == 0 ? 0 : static_cast<int32_t>(start - pages.begin());
        if (i > 0 && start == pages.end()) continue;
        if (first > target) break;
        // An automatic section carries on counting: if number 10 belongs to index 4, one starting
        // at index 8 gets 10 + (8 - 4) = 14.
        const int32_t startNumber = sections_[i].autoNumber ? (i == 0 ? 1 : number + (first - position)) 
                                                            : sections_[i].startNumber;
        number = startNumber;
        position = first;
    }
    // Adds the pages since the last section start: with 14 at index 8, the page at index 9 is 15.
    return number + (target - position);
}

// There is no comparison with the old list, so each call marks the object changed.
void SectionListImpl::SetSections(std::vector<SectionSettings> sections) {
    PreDirty(this);
    sections_ = std::move(sections);
}

void SectionListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(sections_.size());
    if (!XferCount(s, count, 20)) return;
    // Entries are created with defaults first, and the loop then reads into them in place.
    if (s->IsReading()) sections_.assign(count, SectionSettings());
    for (SectionSettings& section : sections_) {
        s->XferUID(section.startPage);
        s->XferBool(section.autoNumber);
        s->XferInt32(section.startNumber);
        XferClass(s, section.style);
        s->XferString(section.prefix);
        s->XferString(section.marker);
        s->XferBool(section.includePrefix);
    }
}

REGISTER_PERSISTENT_IMPLEMENTATION(SectionListImpl, kSectionListImpl.Get());

}  // namespace host::layout
