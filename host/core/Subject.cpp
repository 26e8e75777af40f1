// Subjects and their observers.
//
// A subject keeps its attachments (observer, protocol, interface ID)
// without references. A process-wide table links each observer to the
// subjects it is attached to, so that an observer that goes away is
// detached from all of them, and a subject that goes away forgets its
// observers.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "CPMUnknown.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

class Subject;

std::unordered_multimap<const IObserver*, Subject*>& Links() {
    static std::unordered_multimap<const IObserver*, Subject*> links;
    return links;
}

void Unlink(const IObserver* observer, Subject* subject) {
    auto [first, last] = Links().equal_range(observer);
    for (auto it = first; it != last; ++it) {
        if (it->second == subject) {
            Links().erase(it);
            return;
        }
    }
}

// Holds one reference for a scope.
class Hold {
public:
    explicit Hold(const IPMUnknown* object) : object_(object) { object_->AddRef(); }
    ~Hold() { object_->Release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    const IPMUnknown* object_;
};

class Subject : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;

    ~Subject() override {
        for (const Attachment& a : attachments_) Unlink(a.observer, this);
    }

    void AttachObserver(IPMUnknown* observer, ProtocolID protocol, PMIID observerIID) override {
        IObserver* resolved = Resolve(observer, observerIID);
        if (!resolved || Find(resolved, protocol, observerIID) != attachments_.end()) return;
        attachments_.push_back({resolved, protocol, observerIID});
        Links().emplace(resolved, this);
    }

    void DetachObserver(IPMUnknown* observer, ProtocolID protocol, PMIID observerIID) override {
        IObserver* resolved = Resolve(observer, observerIID);
        auto it = Find(resolved, protocol, observerIID);
        if (!resolved || it == attachments_.end()) return;
        attachments_.erase(it);
        Unlink(resolved, this);
    }

    bool IsAttached(IPMUnknown* observer, ProtocolID protocol, PMIID observerIID) const override {
        IObserver* resolved = Resolve(observer, observerIID);
        return resolved && Find(resolved, protocol, observerIID) != attachments_.end();
    }

    void Change(MessageID change, ProtocolID protocol, IPMUnknown* changedBy) override {
        Hold self(this);  // an observer may release the subject's last other reference
        std::vector<Attachment> called;
        for (const Attachment& a : attachments_)
            if (a.protocol == protocol) called.push_back(a);
        for (const Attachment& a : called) {
            if (Find(a.observer, a.protocol, a.iid) == attachments_.end()) continue;  // detached meanwhile
            Hold observer(a.observer);
            a.observer->Update(change, this, protocol, changedBy);
        }
    }

    // Called when `observer` goes away.
    void Forget(const IObserver* observer) {
        std::erase_if(attachments_, [&](const Attachment& a) { return a.observer == observer; });
    }

private:
    struct Attachment {
        IObserver* observer;
        ProtocolID protocol;
        PMIID iid;
    };

    static IObserver* Resolve(IPMUnknown* observer, PMIID observerIID) {
        if (!observer) return nullptr;
        // The answer is the observer's own object, which the caller keeps
        // alive; no reference is held here.
        InterfacePtr<IObserver> found(observer, observerIID);
        return found.get();
    }

    std::vector<Attachment>::iterator Find(const IObserver* observer, ProtocolID protocol, PMIID iid) {
        return std::find_if(attachments_.begin(), attachments_.end(), [&](const Attachment& a) {
            return a.observer == observer && a.protocol == protocol && a.iid == iid;
        });
    }
    std::vector<Attachment>::const_iterator Find(const IObserver* observer, ProtocolID protocol, PMIID iid) const {
        return const_cast<Subject*>(this)->Find(observer, protocol, iid);
    }

    std::vector<Attachment> attachments_;
};

void ForgetEverywhere(const IObserver* observer) {
    auto [first, last] = Links().equal_range(observer);
    std::vector<Subject*> subjects;
    for (auto it = first; it != last; ++it) subjects.push_back(it->second);
    Links().erase(observer);
    for (Subject* subject : subjects) subject->Forget(observer);
}

REGISTER_IMPLEMENTATION(Subject, kSubjectImpl.Get());

}  // namespace
}  // namespace host

void DetachObserverEverywhere(const IObserver* observer) {
    if (observer) host::ForgetEverywhere(observer);
}
