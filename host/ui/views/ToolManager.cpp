// The active tool: the layout selection tool or the type tool.
#include "CPMUnknown.h"
#include "IToolManager.h"
#include "PlugInRegistration.h"

namespace host::ui {
namespace {

class ToolManager : public CPMUnknown<IToolManager> {
public:
    using CPMUnknown::CPMUnknown;

    ClassID GetActiveTool() const override { return active_; }
    bool SetActiveTool(ClassID tool) override {
        if (tool != kLayoutSelectionToolBoss && tool != kTextToolBoss) return false;
        active_ = tool;
        return true;
    }
    bool IsTextTool(ClassID tool) const override { return tool == kTextToolBoss; }

private:
    ClassID active_ = kLayoutSelectionToolBoss;
};

REGISTER_IMPLEMENTATION(ToolManager, kToolManagerImpl.Get());

}  // namespace
}  // namespace host::ui
