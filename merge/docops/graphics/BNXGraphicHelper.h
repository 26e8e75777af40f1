// BNXGraphicHelper: graphic attributes for one page item gathered and
// applied in one go, so a caller sets up a highlight box in a few lines.
// Swatch, weight and stroke type go through the basic helper's pending
// command, the two tints through the helper's own; ApplyAttributes runs the
// tints first, then answers the basic group's result (1 when only tints
// were pending). Destroyed unapplied, nothing changes. Lives on its
// caller's stack; main thread only; not copied.
#pragma once

#include <cstdint>

#include "PMReal.h"
#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"

class IApplyAttributesCmdData;
class IDataBase;
class SnpGraphicHelper;

class BNXGraphicHelper {
public:
    explicit BNXGraphicHelper(const UIDRef& item);
    virtual ~BNXGraphicHelper();
    BNXGraphicHelper(const BNXGraphicHelper&) = delete;
    BNXGraphicHelper& operator=(const BNXGraphicHelper&) = delete;

    virtual UID GetNamedSwatch(const PMString& name, IDataBase* db);

    void AddFillRendering(UID swatch);
    void AddStrokeRendering(UID swatch);
    void AddStrokeWeight(PMReal points);
    void AddStrokeType(ClassID strokeType);
    void AddFillTint(PMReal percent);
    void AddStrokeTint(PMReal percent);

    int32_t ApplyAttributes();

private:
    UIDList itemList_;
    IApplyAttributesCmdData* pendingData_ = nullptr;
    SnpGraphicHelper* basic_;
};
