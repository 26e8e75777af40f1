// The headless driver: the session's stand-in for the user. It answers
// every modal dialog, alert and chooser from the UI script (UIScript.h), in
// order, and records everything the host showed, with what was answered.
//
// - A modal dialog whose step is next runs that step's actions; a dialog
//   still open after them, and a modal dialog without a step, is cancelled
//   and recorded as unexpected (and reported), so a run never waits.
// - A dialog whose next step says it cannot be shown is not built at all.
// - A shown alert takes the next step when it is an alert step that
//   matches; otherwise it gets its default button and counts as unexpected.
//   An alert that is not shown (show-alerts off) is recorded and gets its
//   default button without looking at the script.
// - A chooser takes the next step when it is a chooser step of its kind;
//   otherwise it is cancelled and counts as unexpected.
// - A step that does not match what comes up stays where it is for the next
//   thing that does.
// Tests and session scripts act on modeless windows through Perform, on
// menus through PerformAction, and set the selection through SetSelection.
// Host-private; tests and the layouthost runner reach it through Driver().
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"
#include "ActionDriver.h"
#include "CEventHandler.h"
#include "DragDropPlay.h"
#include "GraphicsPort.h"
#include "GridArea.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "ResourceLocator.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "UIScript.h"
#include "ViewResources.h"

class IDialog;

namespace host::ui {

struct UIEvent {
    enum class Kind { Dialog, Alert, Chooser, Progress, Problem };
    Kind kind = Kind::Problem;
    std::string subject;               // "dialog 0x1B9B00/253", "error alert", "save chooser"
    std::string text;                  // an alert's message, a dialog's or chooser's title
    std::vector<std::string> buttons;  // an alert's buttons, as shown
    std::vector<std::string> filters;  // a chooser's filters: "description (.extension)"
    std::string defaultName;           // a save chooser's proposed name
    int32_t answer = 0;                // alert: the button; dialog: 1 confirmed, 0 cancelled; chooser: 1 chosen,
                                       // 0 not; progress bar: its last position
    bool shown = true;
    bool unexpected = false;
    std::string detail;                // a chosen path, a refused widget, why it was unexpected
};

// A selection to set, as a user would make it: a text range of a story,
// an area of a table's cells, or page items; kNone deselects all.
struct SelectionRequest {
    enum class Kind { kNone, kText, kCells, kItems };
    Kind kind = Kind::kNone;
    UIDRef story;
    int32_t start = 0;
    int32_t length = 0;
    UIDRef table;
    GridArea area;
    UIDList items;
};

struct AlertRequest {
    std::string kind;                  // "error", "warning", "information", "question", "about"
    std::string message;
    std::vector<std::string> buttons;  // titles as shown
    int16_t defaultButton = 1;
    int16_t icon = 0;
};

struct ChooserRequest {
    std::string kind;                  // "open", "save", "folder"
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, extension
    std::string defaultName;
    std::string start;
    bool multiple = false;
    int32_t filterIndex = -1;          // save: in and out
    std::vector<std::string> files;    // out: absolute paths
};

class IUIDriver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUIDRIVER;

    // The script. Loading appends its steps after those still waiting; a
    // malformed script adds nothing.
    virtual bool LoadScript(std::string_view json, std::string* error) = 0;
    virtual bool LoadScriptFile(const std::string& path, std::string* error) = 0;
    virtual std::size_t RemainingSteps() const = 0;
    virtual void ClearScript() = 0;

    // The record.
    virtual const std::vector<UIEvent>& Events() const = 0;
    virtual int32_t UnexpectedCount() const = 0;
    virtual void ClearEvents() = 0;
    // Where unexpected events are also reported as they happen (one line
    // each); stderr unless set; null for nowhere.
    virtual void SetReportStream(std::FILE* stream) = 0;

    // The user-interface resources of the loaded plug-ins (read once).
    virtual const ViewResources& Views() = 0;

    // Called by the host's dialogs, alerts and choosers.
    // Before a dialog of `spec` is built: true when the next step is a
    // "cannotShow" step for its view, which is then taken and recorded (the
    // dialog manager makes no dialog).
    virtual bool RefuseToShow(const ResourceLocator& spec) = 0;
    virtual void RunModal(IDialog* dialog) = 0;
    virtual void NoteOpened(IDialog* dialog) = 0;
    virtual void NoteClosed(IDialog* dialog, bool confirmed) = 0;
    virtual void NoteRefused(IDialog* dialog, WidgetID focus) = 0;
    virtual int16_t AnswerAlert(const AlertRequest& request, bool shown) = 0;
    virtual bool AnswerChooser(ChooserRequest& request) = 0;
    virtual void ReportProblem(const std::string& text) = 0;
    virtual void Record(UIEvent event) = 0;

    // One action on a dialog, as a script step would do it; false with
    // `error` when it cannot be done (missing, hidden or disabled widget, a
    // failed expectation). Nothing is recorded.
    virtual bool Perform(IDialog* dialog, const UIAction& action, std::string* error) = 0;

    // Menus and the selection (ActionDriver.h): choose an action's menu
    // item, read the states a menu would show, read the menus and actions
    // back, set the selection (replacing that kind's part; false when the
    // selection utilities refuse it).
    virtual bool PerformAction(ActionID action) = 0;
    virtual std::vector<ActionStateResult> ReadActionStates(const std::vector<ActionID>& actions) = 0;
    virtual std::string DumpMenus() = 0;
    virtual std::string DumpActions() = 0;
    virtual bool SetSelection(const SelectionRequest& request) = 0;

    // Drawing: the layout view `view` (a layout window) at the scale
    // `xZoom`, `yZoom` (1 is 100 %; a negative scale mirrors that axis),
    // which it keeps, into `port` (a DisplayListPort reads back where
    // everything landed) with the draw flags `drawFlags` (DrawingConstants.h);
    // false when it is no layout view, shows no spread or the scale is 0.
    virtual bool DrawLayoutView(IPMUnknown* view, PMReal xZoom, PMReal yZoom, int32_t drawFlags,
                                GraphicsPort* port) = 0;
    // Drag and drop (DragDropPlay.h): drags row `request.row` of a list
    // that is a drag source onto a layout view's point or a list box's
    // position, and answers what the source and the target did.
    virtual DragOutcome Drag(const DragRequest& request) = 0;

    // Mouse and key events sent to a widget, with the modifier keys held
    // (CEventHandler.h): its event handler first; when that does not
    // handle it, the widget's own behaviour. `handled` tells which ran;
    // false with `problem` when the widget is hidden or disabled.
    struct EventResult {
        bool delivered = false;
        bool handled = false;
        std::string problem;
    };
    virtual EventResult SendMouse(IControlView* widget, bool down, const WidgetMouseEvent& event) = 0;
    virtual EventResult SendKey(IControlView* widget, bool down, const WidgetKeyEvent& event) = 0;
    // A key pressed and released.
    virtual EventResult TypeKey(IControlView* widget, const WidgetKeyEvent& event) = 0;
    // The tip the widget shows for the pointer at `where` (UTF-8, as the
    // user reads it); empty when it has none.
    virtual std::string ReadTip(IControlView* widget, const PMPoint& where) = 0;
    // Draws a widget that its plug-in draws (IHostedWidgetView) into
    // `port`, its frame's top-left corner at the port's origin; false when
    // the widget is no hosted view.
    virtual bool DrawWidget(IControlView* widget, GraphicsPort* port) = 0;
};

// The session's driver, without a reference; null without a host session.
HOST_API IUIDriver* Driver();

// A dialog's name for reports: "dialog 0x1B9B00/253".
HOST_API std::string DescribeDialog(const IDialog* dialog);

// The text a user would see for `text` (translated when it is a key), UTF-8.
std::string ShownText(const PMString& text);

}  // namespace host::ui
