// Interfaces shared by the UI tests and their test plug-in.
#pragma once

#include <cstdint>
#include <string>

#include "IPMUnknown.h"

inline constexpr PluginID kTestDialogsPrefix{0x7E5000};
inline constexpr PMIID IID_ITESTUILOG{0x7E5001};
inline constexpr PMIID IID_ITESTJOBTASK{0x7E5002};
inline constexpr PMIID IID_ITESTJOB{0x7E5003};

inline constexpr RsrcID kNameDialogView{300};
inline constexpr RsrcID kProgressView{310};
inline constexpr RsrcID kSetupDialogView{320};
inline constexpr ClassID kTestSetupCreatorBoss{0x7E5012};
inline constexpr ServiceID kTestPanelService{0x7E5001};
inline constexpr ImplementationID kNameDialogControllerImpl{0x7E5002};

// Widgets of the name dialog (view 300).
inline constexpr WidgetID kPromptWidget{0x7E5010};
inline constexpr WidgetID kNameWidget{0x7E5011};
inline constexpr WidgetID kBoxWidget{0x7E5012};
inline constexpr WidgetID kChoiceWidget{0x7E5013};
inline constexpr WidgetID kNumberWidget{0x7E5014};
// Widgets of the progress window (view 310).
inline constexpr WidgetID kProgressText{0x7E5020};
inline constexpr WidgetID kProgressBar{0x7E5021};
inline constexpr WidgetID kProgressCancel{0x7E5022};
// The selectable dialog (view 320) and its panels (views 321 and 322).
inline constexpr WidgetID kSwitchWidget{0x7E5030};
inline constexpr WidgetID kPanelA{0x7E5031};
inline constexpr WidgetID kPanelB{0x7E5032};
inline constexpr WidgetID kPanelAField{0x7E5033};
inline constexpr WidgetID kPanelBField{0x7E5034};

// The list dialog (view 341) with its list box, and the tree dialog (view
// 350) with its tree view; both make rows from element view 340.
inline constexpr WidgetID kListBoxWidget{0x7E5042};
inline constexpr WidgetID kRowTextWidget{0x7E5041};
inline constexpr WidgetID kTreeViewWidget{0x7E5050};
inline constexpr RsrcID kTreeDialogView{350};

// What the plug-in's dialogs and its job did, one line each.
class ITestUILog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTUILOG;
    virtual void Append(const std::string& line) = 0;
    virtual std::string Text() const = 0;
    virtual void Clear() = 0;
};

// A job that the plug-in's idle task runs step by step with a modeless
// progress window, polling its Cancel button; with `askHalfway` it also
// opens the modal name dialog in the middle of the run.
class ITestJob : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTJOB;
    virtual void Start(int32_t steps, bool askHalfway) = 0;
    virtual bool IsRunning() const = 0;
    virtual int32_t StepsDone() const = 0;
};
