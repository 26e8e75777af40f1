#include "DocumentSignals.h"

#include <map>

#include "HostConstants.h"

namespace host {
namespace {

template <class F>
struct Registry {
    std::map<int32_t, F> entries;
    int32_t next = 1;
    int32_t Add(F f) {
        entries.emplace(next, std::move(f));
        return next++;
    }
};

Registry<DocumentResponder>& Responders() {
    static Registry<DocumentResponder> registry;
    return registry;
}

Registry<DocumentListObserver>& Observers() {
    static Registry<DocumentListObserver> registry;
    return registry;
}

}  // namespace

int32_t AddDocumentResponder(DocumentResponder responder) { return Responders().Add(std::move(responder)); }
void RemoveDocumentResponder(int32_t handle) { Responders().entries.erase(handle); }
int32_t AddDocumentListObserver(DocumentListObserver observer) { return Observers().Add(std::move(observer)); }
void RemoveDocumentListObserver(int32_t handle) { Observers().entries.erase(handle); }

void RaiseDocumentSignal(const DocumentSignal& signal) {
    // A copy: a responder may register or remove others while it runs.
    const auto responders = Responders().entries;
    for (const auto& [handle, responder] : responders) responder(signal);
}

void NotifyDocumentList(MessageID change, const UIDRef& document) {
    const auto observers = Observers().entries;
    for (const auto& [handle, observer] : observers) observer(change, kDocumentListProtocol, document);
}

}  // namespace host
