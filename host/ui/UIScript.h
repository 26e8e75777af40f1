// The UI script: the answers a headless run gives to everything modal, in
// order. Tests, session scripts and automation files use the same form, a
// JSON list of steps (or an object whose "steps" member is that list):
//
//   [ { "dialog": 253, "plugin": "0x1B9B00",
//       "do": [ { "set": "0x1B9B67", "text": "a/b" },
//               { "press": "kOKButtonWidgetID" },
//               { "expectFocus": "0x1B9B67" },
//               { "set": "0x1B9B67", "text": "ab" },
//               { "key": "return" } ] },
//     { "alert": { "contains": "name" }, "press": 1 },
//     { "choose": "save", "file": "/tmp/report.txt", "filter": 2 },
//     { "choose": "open", "cancel": true } ]
//
// A dialog step names the dialog by its view ("dialog", with "plugin" when
// more than one plug-in has that view number) or by the implementation of
// its controller ("controller"). Its actions: "set" a widget's "text",
// "state" (0, 1, 2), "value" (numeric edits), "select" (an item or element
// index) or "selectText" (an item text), a "text" with "range" [start, end]
// then selecting those characters as a user's drag would; "press" a button; "key" "return"
// (confirm) or "escape" (cancel); "expectFocus" and "check" (with "text",
// "state", "value", "select", "enabled" or "visible") record a failed
// expectation when the dialog differs. "set" and "press" take "keys", the
// modifier keys held down meanwhile (["ctrl", "f2"]). "click" sends a
// widget a mouse press and release (with "press": true only the press)
// and "type" its "text" character by character or a "key" ("up", "down",
// "left", "right", "tab", "return", "escape"), each as key press and
// release; both take "keys" too and go to the widget's event handler
// before its own behaviour (CEventHandler.h). A dialog step with
// "cannotShow": true (and a "dialog" view, no actions) makes the next
// attempt to build that dialog fail, as when its resource cannot be
// loaded: the dialog manager answers no dialog. An alert step matches on "text"
// (exact), "contains", "kind" ("error", "warning", "information",
// "question") and "buttons" (the count), each optional, and presses a button
// by number. A chooser step ("open", "save" or "folder") answers "file", or
// "files" for several, with "filter" (save: the filter chosen, from 0), or
// "cancel": true.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HostExport.h"
#include "IDs.h"

namespace host::ui {

struct UIAction {
    enum class Kind { Set, Press, Return, Escape, ExpectFocus, Check, Click, Type };
    Kind kind = Kind::Press;
    WidgetID widget;
    std::optional<std::string> text;
    std::optional<int32_t> state;
    std::optional<double> value;
    std::optional<int32_t> select;
    std::optional<std::string> selectText;
    std::optional<std::pair<int32_t, int32_t>> range;  // Set with text: the characters selected afterwards
    std::optional<bool> enabled;   // Check only
    std::optional<bool> visible;   // Check only
    // Check only: the widget's frame in its parent, left, top, right, bottom.
    std::optional<std::array<int32_t, 4>> frame;
    std::optional<std::string> virtualKey;  // Type: "up", "down", "left", "right", "tab", "return", "escape"
    bool release = true;           // Click: false sends the mouse press alone
    // Set and Press: modifier keys held down for the action ("ctrl",
    // "shift", "capslock", "alt", "f2").
    std::vector<std::string> keys;
};

struct UIStep {
    enum class Kind { Dialog, Alert, Chooser };
    Kind kind = Kind::Dialog;

    // Dialog
    RsrcID view;
    PluginID plugIn;                  // 0: any plug-in
    ImplementationID controller;      // set instead of `view`
    std::vector<UIAction> actions;
    bool cannotShow = false;          // the dialog is not built at all

    // Alert
    std::optional<std::string> alertText;
    std::optional<std::string> alertContains;
    std::optional<std::string> alertKind;
    std::optional<int32_t> alertButtons;
    int32_t press = 0;

    // Chooser
    std::string chooser;              // "open", "save" or "folder"
    std::vector<std::string> files;
    std::optional<int32_t> filter;
    bool cancel = false;

    // Where the step stands in its script, for reports ("step 3").
    int32_t number = 0;
};

// Parses a script; false with `error` ("step 2: ...") when it is malformed,
// leaving `out` empty.
HOST_API bool ParseUIScript(std::string_view json, std::vector<UIStep>* out, std::string* error);

// A short description of a step for reports: "dialog 0x1B9B00/253", "alert",
// "save chooser".
HOST_API std::string DescribeStep(const UIStep& step);

}  // namespace host::ui
