// IPrintJob: the pages one print will print, handed to the page-list hook
// of the print set-up providers (IPrintSetupProvider.h).
//
// Contract: the job starts with the print data's page list (every document
// page when that is empty). ResetPageSet empties it; SelectPage appends a
// document page by its index, SelectMasterPage page `index` of master
// spread `masterSpread` (both from 0); a page that does not exist is not
// appended (false). Pages print in the order they were selected, repeats
// included.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class IPrintJob {
public:
    virtual ~IPrintJob() = default;
    virtual UIDRef GetDocument() const = 0;
    virtual void ResetPageSet() = 0;
    virtual bool SelectPage(int32_t index) = 0;
    virtual bool SelectMasterPage(int32_t masterSpread, int32_t index) = 0;
    virtual int32_t CountSelectedPages() const = 0;
};
