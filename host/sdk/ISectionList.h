// ISectionList: the numbering sections of a document (interface 0x7F0B04,
// on the document), in page order. The first section always starts at the
// document's first page and cannot be deleted. Sections are made, changed
// and deleted with kNewSectionCmdBoss, kModifySectionCmdBoss and
// kDeleteSectionCmdBoss (ISectionCmdData).
//
// The per-section flag the section operations test is IsAutoNumbered: the
// section continues the numbering of the one before it.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "SectionSettings.h"
#include "UID.h"

class ISectionList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISECTIONLIST;

    virtual int32_t GetSectionCount() const = 0;
    // False (and `out` unchanged) outside the list.
    virtual bool GetNthSection(int32_t index, SectionSettings* out) const = 0;
    // The index of the section that holds document page `page`, or -1.
    virtual int32_t GetSectionOfPage(UID page) const = 0;
    virtual bool IsAutoNumbered(int32_t index) const = 0;
    // The number page `page` shows (section numbering); 0 when it is no
    // document page.
    virtual int32_t GetPageNumber(UID page) const = 0;
};
