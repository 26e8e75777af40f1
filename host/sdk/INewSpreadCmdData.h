// INewSpreadCmdData: the spread kNewSpreadCmdBoss makes (interface
// 0x7F0B11): how many pages, where in the spread list (-1: after the last
// spread) and the page size (0 by 0: the document's page set-up,
// IPageSetupPrefs). New pages get the master of the page before them (of the
// document's first page when there is none). After the command the item list
// holds the new spread.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"

class INewSpreadCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWSPREADCMDDATA;

    virtual void Set(int32_t pageCount, int32_t index, PMReal pageWidth = 0, PMReal pageHeight = 0) = 0;
    virtual int32_t GetPageCount() const = 0;
    virtual int32_t GetIndex() const = 0;
    virtual PMReal GetPageWidth() const = 0;
    virtual PMReal GetPageHeight() const = 0;
};
