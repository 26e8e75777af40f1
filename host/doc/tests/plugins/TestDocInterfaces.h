// Interfaces shared by the document tests and their test plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IPMUnknown.h"

inline constexpr PMIID IID_ITESTDOCDATA{0x7E0201};       // on page items, persistent
inline constexpr PMIID IID_ITESTDOCPREFS{0x7E0202};      // on document workspaces, persistent
inline constexpr PMIID IID_ITESTINTERCEPTOR{0x7E0203};
inline constexpr ClassID kTestSetValueCmdBoss{0x7E0201};  // IIntData: the value; items: page items
inline constexpr ClassID kTestFailCmdBoss{0x7E0202};      // sets the value, then fails
inline constexpr ClassID kTestNoteBoss{0x7E0203};         // a plug-in's own persistent object
inline constexpr ClassID kTestInterceptorBoss{0x7E0204};
inline constexpr ClassID kTestAutoUndoCmdBoss{0x7E0205};  // as kTestSetValueCmdBoss, folded into the step before
inline constexpr ClassID kTestScheduleCmdBoss{0x7E0206};  // sets the value, schedules a kTestSetValueCmdBoss of value + 1
inline constexpr ClassID kTestInterceptedCmdBoss{0xAF0D}; // the class the test interceptor flags

// A value, a text and a block, stored with the document.
class ITestDocData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTDOCDATA;
    virtual int32_t GetValue() const = 0;
    virtual void SetValue(int32_t value) = 0;
    virtual std::u16string GetText() const = 0;
    virtual void SetText(const std::u16string& text) = 0;
    virtual std::vector<uint8_t> GetBlock() const = 0;
    virtual void SetBlock(const std::vector<uint8_t>& block) = 0;
};
