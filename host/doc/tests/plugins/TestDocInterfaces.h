// Interfaces shared by the document tests and their test plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "PMString.h"

inline constexpr PMIID IID_ITESTDOCDATA{0x7E0201};       // on page items, persistent
inline constexpr PMIID IID_ITESTDOCPREFS{0x7E0202};      // on document workspaces, persistent
inline constexpr PMIID IID_ITESTINTERCEPTOR{0x7E0203};
inline constexpr PMIID IID_ITESTDOCLOG{0x7E0204};         // on the session
inline constexpr PMIID IID_ITESTWATCH{0x7E0205};          // on kTestObserverBoss
inline constexpr PMIID IID_ITESTAPPPREFS{0x7E0206};       // on the session workspace, persistent
inline constexpr ClassID kTestSetValueCmdBoss{0x7E0201};  // IIntData: the value; items: page items
inline constexpr ClassID kTestFailCmdBoss{0x7E0202};      // sets the value, then fails
inline constexpr ClassID kTestNoteBoss{0x7E0203};         // a plug-in's own persistent object
inline constexpr ClassID kTestInterceptorBoss{0x7E0204};
inline constexpr ClassID kTestAutoUndoCmdBoss{0x7E0205};  // as kTestSetValueCmdBoss, folded into the step before
inline constexpr ClassID kTestScheduleCmdBoss{0x7E0206};  // sets the value, schedules a kTestSetValueCmdBoss of value + 1
inline constexpr ClassID kTestInterceptedCmdBoss{0xAF0D}; // the class the test interceptor flags
inline constexpr ClassID kTestDocWatchBoss{0x7E0207};     // responder of the document signals 3594..3610
inline constexpr ClassID kTestObserverBoss{0x7E0208};     // an observer with ITestWatch

// A value, a text and a block, stored with the document.
class ITestDocData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTDOCDATA;
    virtual int32_t GetValue() const = 0;
    virtual void SetValue(int32_t value) = 0;
    virtual PMString GetText() const = 0;
    virtual void SetText(const PMString& text) = 0;
    virtual std::vector<uint8_t> GetBlock() const = 0;
    virtual void SetBlock(const std::vector<uint8_t>& block) = 0;
};

// What the test plug-in's responder and observers saw, in order.
struct TestDocEvent {
    enum Kind { kSignal, kListChange, kObjectChange } kind;
    uint32_t id;        // service ID or change
    UIDRef document;    // the signal's document, or the subject observed
    std::string file;   // the signal's file name
    uint32_t protocol;  // of a change
    ClassID changedBy;  // the class of the changer, kInvalidClass for none
    UIDRef changedByRef;
};

class ITestDocLog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTDOCLOG;
    virtual const std::vector<TestDocEvent>& Events() const = 0;
    virtual void Add(const TestDocEvent& event) = 0;
    virtual void Clear() = 0;
    // The responder sets the global error code 1 in this signal.
    virtual void SetRefusal(ServiceID signal) = 0;
    virtual ServiceID GetRefusal() const = 0;
};

// Points a test observer at what it should watch.
class ITestWatch : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTWATCH;
    virtual void WatchObject(const UIDRef& object, ProtocolID protocol) = 0;
    virtual void StopWatching() = 0;
};
