// ISectionCmdData: the data of the section commands (interface 0x7F0B15).
// kNewSectionCmdBoss starts a section at settings.startPage (a section that
// already starts there takes the settings instead); kModifySectionCmdBoss
// gives section `index` the settings (its start page may move between its
// neighbours' starts; the first section stays at the first page);
// kDeleteSectionCmdBoss deletes section `index` (not the first): its pages
// join the section before it.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "SectionSettings.h"

class ISectionCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISECTIONCMDDATA;

    virtual void Set(int32_t index, const SectionSettings& settings) = 0;
    virtual int32_t GetIndex() const = 0;
    virtual const SectionSettings& GetSettings() const = 0;
};
