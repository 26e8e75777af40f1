// DrawEventDispatcher: the session's draw-event dispatcher. Handlers
// (IDrwEvtHandler.h) register for single events with a priority; the
// renderer's four points per item (DrawEventHook.h) send them.
//
// Contract:
// - A handler is called only for the events it registered, lowest priority
//   value first, equal priorities in the order they were registered.
// - Dispatch calls every handler of the event and answers 1 when any
//   answered 1, else 0.
// - Register twice for one event keeps one registration; Unregister of an
//   unknown pair does nothing. Handlers are not owned; unregister before
//   destroying one.
// - HandleOperation(kDrawEventStartupOp) at start-up is accepted and changes
//   nothing.
// - Each session starts with no handlers. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "DrawEventHook.h"
#include "HostExport.h"
#include "IDrwEvtHandler.h"

class HOST_API DrawEventDispatcher {
public:
    bool Register(IDrwEvtHandler* handler, int32_t event, int32_t priority = 1);
    void Unregister(IDrwEvtHandler* handler, int32_t event);
    void UnregisterAll(IDrwEvtHandler* handler);
    int32_t Dispatch(int32_t event, const DrawEventData& data);
    bool HasHandlers() const { return !entries_.empty(); }
    void HandleOperation(int32_t operation);

private:
    struct Entry {
        IDrwEvtHandler* handler;
        int32_t event;
        int32_t priority;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> scratch_;
    int32_t depth_ = 0;
};

HOST_API DrawEventDispatcher& SessionDrawEventDispatcher();

// The renderer hook that sends the four draw events of each item to
// `dispatcher`: kDrawEvent, kDrawShapeEvent (1 skips the item),
// kBeginShapeEvent (1 skips its data), kEndShapeEvent. `forOutput` sets
// kDrawForOutputFlag (print and export output, never a raster preview).
class HOST_API DispatchingDrawHook : public DrawEventHook {
public:
    DispatchingDrawHook(DrawEventDispatcher& dispatcher, const UIDRef& page, bool forOutput);
    void BeforeItem(IDataBase* db, UID item) override;
    bool DrawItem(IDataBase* db, UID item) override;
    bool DrawItemData(IDataBase* db, UID item) override;
    void AfterItem(IDataBase* db, UID item) override;
    void SetPage(const UIDRef& page) { data_.page = page; }
    // The stream a handler writes into while printing (null otherwise).
    void SetPostScriptPort(PostScriptStream* port) { data_.postScriptPort = port; }

private:
    int32_t Send(int32_t event, IDataBase* db, UID item);
    DrawEventDispatcher& dispatcher_;
    DrawEventData data_;
};
