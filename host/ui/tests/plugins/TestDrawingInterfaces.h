// What the TestDrawing plug-in lets the tests read: a log of the calls its
// adornments, drag-and-drop parts and event handlers got.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IDs.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMReal.h"

inline constexpr PluginID kTestDrawingPrefix{0x7E5300};
inline constexpr PMIID IID_ITESTDRAWLOG{0x7E5301};
inline constexpr PMIID IID_ITESTBLOCKDATA{0x7E5302};  // a data exchange item's bytes
// Drag and drop.
inline constexpr uint32_t kTestLinkFlavor = 0x00004356;  // a 1,000-byte block
inline constexpr uint32_t kTestRowFlavor = 18737;        // a row index (4 bytes)
inline constexpr RsrcID kTestListsPanel{400};
inline constexpr WidgetID kTestLinkListWidget{0x7E5320};
inline constexpr WidgetID kTestReorderListWidget{0x7E5321};
inline constexpr RsrcID kTestWidgetsPanel{402};
inline constexpr WidgetID kTestHandledBoxWidget{0x7E5340};
inline constexpr WidgetID kTestFallbackBoxWidget{0x7E5341};
inline constexpr WidgetID kTestTreeWidget{0x7E5342};
inline constexpr WidgetID kTestTipTextWidget{0x7E5343};
inline constexpr WidgetID kTestBorderViewWidget{0x7E5344};
inline constexpr RsrcID kTestEventsDialog{403};
inline constexpr RsrcID kTestIcon{20017};  // 16 x 12, red, its left column transparent
// The tree's rows.
inline constexpr const char* kTestTreeWords[] = {"Alpha", "Beta", "Prices", "Profit", "Zeta"};
// Adornment classes.
inline constexpr ClassID kTestFrameAdornmentBoss{0x7E5310};
inline constexpr ClassID kTestUnderlineAdornmentBoss{0x7E5311};  // priority 5
inline constexpr ClassID kTestMarkAdornmentBoss{0x7E5312};       // priority -3

// One call of a text adornment.
struct TestTextCall {
    std::string adornment;  // "underline", "mark"
    int32_t start = 0, length = 0;
    PMReal x = 0, y = 0, width = 0;
    std::vector<int32_t> glyphs;
    std::vector<PMReal> advances;
    std::vector<PMMatrix> matrices;
    int32_t flags = 0;
    uint32_t attribute = 0;
    int32_t placedGlyphs = 0;
    PMReal segmentTop = 0, segmentHeight = 0;
};

class ITestDrawLog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTDRAWLOG;
    virtual std::vector<TestTextCall>& TextCalls() = 0;
    // One line per other event: "attached 12", "frame drawn 0x800", ...
    virtual std::vector<std::string>& Lines() = 0;
    // The blocks the drop targets received, in order.
    virtual std::vector<std::vector<uint8_t>>& Blocks() = 0;
    virtual void Clear() = 0;
};

class ITestBlockData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTBLOCKDATA;
    virtual std::vector<uint8_t>& Block() = 0;
};
