// The basic graphic helper: collects fill and stroke colours, stroke weight
// and stroke type for one page item in its own pending apply-attributes
// command and applies them in one go. A swatch that names nothing (the
// invalid UID, as a missing name gives) adds no colour: the item's colour
// stays rather than the whole command failing. Main thread only; not copied.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "PMReal.h"
#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"

class IApplyAttributesCmdData;
class IDataBase;
class IGraphicAttribute;

class SnpGraphicHelper {
public:
    explicit SnpGraphicHelper(const UIDRef& item);
    virtual ~SnpGraphicHelper();
    SnpGraphicHelper(const SnpGraphicHelper&) = delete;
    SnpGraphicHelper& operator=(const SnpGraphicHelper&) = delete;

    // The swatch of that name in `db`; the invalid UID when there is none.
    virtual UID GetNamedSwatch(const PMString& name, IDataBase* db);

    void AddFillRendering(UID swatch);
    void AddStrokeRendering(UID swatch);
    void AddStrokeWeight(PMReal points);
    void AddStrokeType(ClassID strokeType);

    // Processes the pending command on the item and drops it: the host's
    // error code, 1 when nothing was pending.
    int32_t ApplyAttributes();

private:
    void Add(IGraphicAttribute* attribute);

    UIDList itemList_;
    IApplyAttributesCmdData* pending_ = nullptr;
};

// Adds an attribute (consumed: released here) to the pending command behind
// `*pending`, creating the command on first use. Shared with the tint group.
void AddToPendingCommand(IApplyAttributesCmdData** pending, IGraphicAttribute* attribute);
// Processes and drops the pending command: the host's error code, or 1 when
// nothing was pending.
int32_t ApplyPendingCommand(IApplyAttributesCmdData** pending, const UIDList& items);
