// Interfaces shared by the action and selection tests and their test
// plug-in (TestActions).
#pragma once

#include <cstdint>
#include <string>

#include "IPMUnknown.h"

inline constexpr PluginID kTestActionsPrefix{0x7E5200};
inline constexpr ClassID kTestActionComponentBoss{0x7E5201};
inline constexpr PMIID IID_ITESTACTIONLOG{0x7E5201};
inline constexpr PMIID IID_ITESTSUITE{0x7E5202};

// The actions the plug-in registers at start-up.
inline constexpr ActionID kTestAlwaysAction{0x7E5210};     // flags 1
inline constexpr ActionID kTestDocAction{0x7E5211};        // flags 129
inline constexpr ActionID kTestCheckedAction{0x7E5212};    // flags 1, the component checks it
inline constexpr ActionID kTestSeparatorAction{0x7E5213};
inline constexpr ActionID kTestDynamicAction{0x7E5214};    // the dynamic Options item
inline constexpr ActionID kTestBuiltAction{0x7E5215};      // added by the dynamic rebuild
inline constexpr ActionID kTestSuiteAction{0x7E5216};      // flags 137 with the test suite
inline constexpr ActionID kTestDisabledAction{0x7E5217};   // flags 1, the component disables it

// The palette (view 400) and the modeless window (view 410).
inline constexpr WidgetID kTestPalette{0x7E5230};
inline constexpr WidgetID kTestPaletteList{0x7E5231};
inline constexpr WidgetID kTestPaletteButton{0x7E5232};
inline constexpr WidgetID kTestPaletteValue{0x7E5233};
inline constexpr WidgetID kTestWindow{0x7E5240};
inline constexpr WidgetID kTestWindowPanel{0x7E5241};
inline constexpr WidgetID kTestWindowValue{0x7E5242};
inline constexpr RsrcID kTestWindowView{410};

// What the plug-in's component, suites and observer did, one line each;
// and the answers its concrete suites give.
class ITestActionLog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTACTIONLOG;
    virtual void Append(const std::string& line) = 0;
    virtual std::string Text() const = 0;
    virtual void Clear() = 0;
    // part: "text" or "layout"
    virtual void SetAnswer(const std::string& part, int16_t answer) = 0;
    virtual int16_t Answer(const std::string& part) const = 0;
};

// A suite with one operation of each dispatch form.
class ITestSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTSUITE;
    virtual int16_t Probe() const = 0;        // query
    virtual int16_t AddItem() = 0;            // command, 16-bit: adds a page item to the part's document
    virtual int32_t Count() = 0;              // command, 32-bit
    virtual void Touch() = 0;                 // visit
};
