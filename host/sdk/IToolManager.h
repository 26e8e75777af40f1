// IToolManager: the active tool (interface IID_ITOOLMANAGER on the
// application). The host knows two tools: the layout selection tool
// (kLayoutSelectionToolBoss, active at start) and the type tool
// (kTextToolBoss), the one text tool. SetActiveTool refuses other classes.
#pragma once

#include "IPMUnknown.h"
#include "UIActionConstants.h"

class IToolManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITOOLMANAGER;

    virtual ClassID GetActiveTool() const = 0;
    virtual bool SetActiveTool(ClassID tool) = 0;
    virtual bool IsTextTool(ClassID tool) const = 0;
};
