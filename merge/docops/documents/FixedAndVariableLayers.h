// Fixed and variable layers: every page item of a document sorted onto two
// layers, the items without variable links onto the fixed layer and those
// with links onto the variable layer; groups that mix both kinds are taken
// apart so that each item lands on its own layer. One undo step. Main
// thread only.
#pragma once

#include <cstdint>

#include "ISpreadLayer.h"
#include "ItemManipulator.h"
#include "LayerMask.h"
#include "UIDList.h"
#include "UIDRef.h"

// The visitor of the sweep: each top item of a spread into the static or
// the variable list by whether it carries links (pages and guides are
// skipped). The walk does not go into groups: a group is sorted whole
// and, when mixed, taken apart afterwards.
class KVTItemManipulator : public ItemManipulator {
public:
    explicit KVTItemManipulator(IDataBase* db) : staticItems(db), variableItems(db) {}
    int32_t ManipulateItem(const UIDRef& item) override;

    UIDList staticItems;
    UIDList variableItems;
};

// The layer filter of the sweep: every layer, except a hidden one that is
// neither the fixed nor the variable layer.
class KVTLayerMask : public LayerMask {
public:
    KVTLayerMask(UID fixedLayer, UID variableLayer) : fixed_(fixedLayer), variable_(variableLayer) {}
    int32_t IncludeLayer(ISpreadLayer* layer) override;

private:
    UID fixed_;
    UID variable_;
};

// The menu's layer operation; reports by alerts.
void CreateFixedAndVariableLayers(const UIDRef& document);

// Each group of `variableItems` is dissolved: its children with links stay
// variable, those without are grouped again (or, alone, kept as they are)
// and appended to `staticItems`.
void SplitMixedGroups(UIDList* variableItems, UIDList* staticItems);
