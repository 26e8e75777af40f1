// The document's sections and the page numbers they give.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IPMStream.h"
#include "ISectionList.h"

namespace host::layout {

class HOST_API SectionListImpl : public CPMUnknown<ISectionList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSectionCount() const override { return static_cast<int32_t>(sections_.size()); }
    bool GetNthSection(int32_t index, SectionSettings* out) const override;
    int32_t GetSectionOfPage(UID page) const override;
    bool IsAutoNumbered(int32_t index) const override;
    int32_t GetPageNumber(UID page) const override;

    const std::vector<SectionSettings>& Sections() const { return sections_; }
    void SetSections(std::vector<SectionSettings> sections);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    std::vector<SectionSettings> sections_;
};

}  // namespace host::layout
