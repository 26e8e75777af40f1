#include "DrawEventDispatcher.h"

#include <algorithm>

#include "HostSession.h"
#include "PDFExportIDs.h"

bool DrawEventDispatcher::Register(IDrwEvtHandler* handler, int32_t event, int32_t priority) {
    if (!handler) return false;
    for (const Entry& e : entries_)
        if (e.handler == handler && e.event == event) return true;
    // Stable: after every entry of the same or a lower priority value.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), priority,
                               [](int32_t p, const Entry& e) { return p < e.priority; });
    entries_.insert(at, Entry{handler, event, priority});
    return true;
}

void DrawEventDispatcher::Unregister(IDrwEvtHandler* handler, int32_t event) {
    std::erase_if(entries_, [&](const Entry& e) { return e.handler == handler && e.event == event; });
}

void DrawEventDispatcher::UnregisterAll(IDrwEvtHandler* handler) {
    std::erase_if(entries_, [&](const Entry& e) { return e.handler == handler; });
}

int32_t DrawEventDispatcher::Dispatch(int32_t event, const DrawEventData& data) {
    int32_t answer = 0;
    // Called for every drawn item: the outermost dispatch walks a kept copy
    // (a handler may unregister itself while it is called) without
    // allocating once its capacity is reached; a nested one copies.
    std::vector<Entry> nested;
    std::vector<Entry>& entries = depth_ == 0 ? scratch_ : nested;
    entries.assign(entries_.begin(), entries_.end());
    ++depth_;
    for (const Entry& e : entries)
        if (e.event == event && e.handler->HandleDrawEvent(event, data) == 1) answer = 1;
    --depth_;
    return answer;
}

void DrawEventDispatcher::HandleOperation(int32_t) {}

DrawEventDispatcher& SessionDrawEventDispatcher() {
    // Kept by the session's serial: a later session starts with no handlers.
    static uint64_t owner = 0;
    static DrawEventDispatcher dispatcher;
    const host::HostSession* session = host::HostSession::Current();
    const uint64_t serial = session ? session->Serial() : 0;
    if (serial != owner) {
        owner = serial;
        dispatcher = DrawEventDispatcher();
    }
    return dispatcher;
}

DispatchingDrawHook::DispatchingDrawHook(DrawEventDispatcher& dispatcher, const UIDRef& page, bool forOutput)
    : dispatcher_(dispatcher) {
    data_.page = page;
    data_.flags = forOutput ? kDrawForOutputFlag : 0;
}

int32_t DispatchingDrawHook::Send(int32_t event, IDataBase* db, UID item) {
    if (!dispatcher_.HasHandlers()) return 0;
    data_.item = UIDRef(db, item);
    return dispatcher_.Dispatch(event, data_);
}

void DispatchingDrawHook::BeforeItem(IDataBase* db, UID item) { Send(kDrawEvent, db, item); }
bool DispatchingDrawHook::DrawItem(IDataBase* db, UID item) { return Send(kDrawShapeEvent, db, item) != 1; }
bool DispatchingDrawHook::DrawItemData(IDataBase* db, UID item) { return Send(kBeginShapeEvent, db, item) != 1; }
void DispatchingDrawHook::AfterItem(IDataBase* db, UID item) { Send(kEndShapeEvent, db, item); }
