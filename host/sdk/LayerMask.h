// LayerMask: the layer filter of a spread's item walk (ISpread::WalkItems).
//
// The walk asks IncludeLayer once for every spread layer of the spread, in
// the layer list's order, the pages layer included. A non-zero answer leaves
// the layer out: its items are not visited. Without a mask every layer is
// visited.
#pragma once

#include <cstdint>

class ISpreadLayer;

class LayerMask {
public:
    virtual ~LayerMask() = default;
    virtual int32_t IncludeLayer(ISpreadLayer* layer) = 0;
};
