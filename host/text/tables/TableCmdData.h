// The data of the host's table commands (host-internal): what the builders
// of ITableUtils and ITableAttributes fill in and the commands read.
#pragma once

#include <cstdint>
#include <vector>

#include "AttributeBossList.h"
#include "CPMUnknown.h"
#include "GridArea.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "PMReal.h"
#include "TextCmdData.h"
#include "UIDList.h"
#include "UIDRef.h"

namespace host {

struct TableCmdParams {
    UIDRef story;  // a new table's story
    int32_t index = 0;
    int32_t rows = 0;
    int32_t columns = 0;
    std::vector<GridArea> merged;
    PMReal rowHeight = 18;
    PMReal columnWidth = 72;
    int32_t lo = 0;  // rows to delete
    int32_t hi = 0;
    GridArea area;  // cells to merge
    AttributeBossList attributes;
};

class ITableCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLECMDDATA;
    virtual TableCmdParams& Params() = 0;
};

// A new command of `cls` (one reference) with `params` and the item list
// `items`; null when the class is not there.
inline ICommand* MakeTableCommand(ClassID cls, const TableCmdParams& params, const UIDList& items) {
    return MakeCommandWithData<ITableCmdData>(cls, params, items);
}

}  // namespace host
