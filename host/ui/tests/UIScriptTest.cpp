// The UI script form: every step and action kind reads back as written, and
// each malformed step is refused with a message that names the step.
#include <gtest/gtest.h>

#include "UIScript.h"

namespace {

using host::ui::ParseUIScript;
using host::ui::UIAction;
using host::ui::UIStep;

// Hands script text to ParseUIScript and checks what comes back: on success a list of steps, where
// a dialog step carries its actions in the order written, and on failure false, a message and no
// steps. One long script covers the accepted forms, a short one the variant wrapped in an object,
// and a table of broken scripts the refusals. The expected messages are fragments, so wording
// around them can change without breaking a test.
TEST(UIScript, ReadsEveryStepAndAction) {
    const char* json = R"([
      { "dialog": 253, "plugin": "0x1B9B00", "do": [
          { "set": "0x1B9B67", "text": "a/b" },
          { "set": 1234, "state": 2, "keys": ["ctrl", "f2"] },
          { "set": 1235, "value": 12.5 },
          { "set": 1236, "select": 3 },
          { "set": 1237, "selectText": "Blue" },
          { "press": "kOKButtonWidgetID" },
          { "expectFocus": "0x1B9B67" },
          { "check": 1234, "state": 2, "enabled": true, "frame": [7, 10, 124, 26] },
          { "key": "return" },
          { "key": "escape" },
          { "set": "0x1B9B67", "text": "abcd", "range": [1, 3] } ] },
      { "controller": "0x1B9B30" },
      { "alert": { "contains": "name", "kind": "question", "buttons": 4 }, "press": 3 },
      { "alert": {}, "press": 1 },
      { "choose": "save", "file": "/tmp/r.txt", "filter": 2 },
      { "choose": "open", "files": ["/tmp/a", "/tmp/b"] },
      { "choose": "folder", "cancel": true } ])";
    std::vector<UIStep> steps;
    std::string error;
    ASSERT_TRUE(ParseUIScript(json, &steps, &error)) << error;
    // Fatal, because the checks below index into the list and would read past its end if a step
    // were missing.
    ASSERT_EQ(steps.size(), 7u);

    const UIStep& dialog = steps[0];
    EXPECT_EQ(dialog.kind, UIStep::Kind::Dialog);
    // Ids can be written as a JSON number, like this 253, or as a hex string, like the plug-in's
    // "0x1B9B00".
    EXPECT_EQ(dialog.view, RsrcID{253});
    EXPECT_EQ(dialog.plugIn, PluginID{0x1B9B00});
    ASSERT_EQ(dialog.actions.size(), 11u);
    EXPECT_EQ(dialog.actions[0].kind, UIAction::Kind::Set);
    EXPECT_EQ(dialog.actions[0].widget, WidgetID{0x1B9B67});
    EXPECT_EQ(dialog.actions[0].text, "a/b");
    EXPECT_EQ(dialog.actions[1].state, 2);
    EXPECT_EQ(dialog.actions[1].keys, (std::vector<std::string>{"ctrl", "f2"}));
    EXPECT_EQ(dialog.actions[2].value, 12.5);
    EXPECT_EQ(dialog.actions[3].select, 3);
    EXPECT_EQ(dialog.actions[4].selectText, "Blue");
    EXPECT_EQ(dialog.actions[5].kind, UIAction::Kind::Press);
    // A widget can also be given by its symbolic name, which the parser turns into the numeric id;
    // a name it does not know is refused.
    EXPECT_EQ(dialog.actions[5].widget, WidgetID{0x602});
    EXPECT_EQ(dialog.actions[6].kind, UIAction::Kind::ExpectFocus);
    EXPECT_EQ(dialog.actions[7].kind, UIAction::Kind::Check);
    EXPECT_EQ(dialog.actions[7].enabled, true);
    EXPECT_EQ(dialog.actions[7].frame, (std::array<int32_t, 4>{7, 10, 124, 26}));
    // The value of "key" picks the action's kind, so return and escape become two kinds and not
    // one kind with a text.
    EXPECT_EQ(dialog.actions[8].kind, UIAction::Kind::Return);
    EXPECT_EQ(dialog.actions[9].kind, UIAction::Kind::Escape);
    EXPECT_EQ(dialog.actions[10].range, std::make_pair(1, 3));
    // A range that was not written stays unset, which keeps it apart from a written one such as 1
    // to 3.
    EXPECT_FALSE(dialog.actions[0].range.has_value());

    EXPECT_EQ(steps[1].controller, ImplementationID{0x1B9B30});
    EXPECT_EQ(steps[2].kind, UIStep::Kind::Alert);
    EXPECT_EQ(steps[2].alertContains, "name");
    EXPECT_EQ(steps[2].alertButtons, 4);
    EXPECT_EQ(steps[2].press, 3);
    // An empty alert object is accepted and leaves the text condition unset.
    EXPECT_FALSE(steps[3].alertText.has_value());
    EXPECT_EQ(steps[4].chooser, "save");
    // A single "file" is stored as a list of one, so code that uses the step has just files to
    // look at.
    EXPECT_EQ(steps[4].files, std::vector<std::string>{"/tmp/r.txt"});
    EXPECT_EQ(steps[4].filter, 2);
    EXPECT_EQ(steps[5].files.size(), 2u);
    EXPECT_TRUE(steps[6].cancel);
    // Steps are numbered from 1, so the entry at index 6 is step 7, the same count the error
    // messages use.
    EXPECT_EQ(steps[6].number, 7);
}

TEST(UIScript, AcceptsAnObjectWithSteps) {
    std::vector<UIStep> steps;
    std::string error;
    // The list under "steps" is read like a bare list.
    ASSERT_TRUE(ParseUIScript(R"({ "steps": [ { "alert": {}, "press": 2 } ] })", &steps, &error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].press, 2);
}

TEST(UIScript, RefusesMalformedStepsNamingThem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Faults inside a dialog are located by step and action, both counted from 1. Misspelt keys
    // such as "step" or "txt" are refused, not skipped. An empty "do" beside "cannotShow" is
    // refused too, so it is the key's presence that counts. The last script lacks its closing
    // bracket and fails as JSON, with an offset in place of a step number.
    const Case cases[] = {
        {R"({"step": []})", "unknown key \"step\""},
        {R"([ 3 ])", "step 1: a step must be an object"},
        {R"([ {"alert": {}, "press": 1}, {"wait": 1} ])", "step 2: a step needs"},
        {R"([ {"dialog": 253, "controller": 1} ])", "either its \"dialog\" view or its \"controller\""},
        {R"([ {"dialog": 253, "do": [ {"set": 1} ]} ])", "step 1: action 1: \"set\" needs exactly one"},
        {R"([ {"dialog": 253, "do": [ {"set": 1, "text": "a", "state": 2} ]} ])", "exactly one"},
        {R"([ {"dialog": 253, "do": [ {"set": 1, "state": 5} ]} ])", "\"state\" must be 0, 1 or 2"},
        {R"([ {"dialog": 253, "do": [ {"press": "kNoSuchButton"} ]} ])", "unknown value \"kNoSuchButton\""},
        {R"([ {"dialog": 253, "do": [ {"key": "tab"} ]} ])", "\"key\" must be \"return\" or \"escape\""},
        {R"([ {"dialog": 253, "do": [ {"tap": 1} ]} ])", "an action needs"},
        {R"([ {"dialog": 253, "do": [ {"type": 1} ]} ])", "\"type\" needs either"},
        {R"([ {"dialog": 253, "do": [ {"type": 1, "key": "f9"} ]} ])", "\"key\" must be \"up\""},
        {R"([ {"dialog": 253, "do": [ {"click": 1, "text": "a"} ]} ])", "unknown key \"text\""},
        {R"([ {"dialog": 253, "do": [ {"press": 1, "keys": ["cmd"]} ]} ])", "\"keys\" names"},
        {R"([ {"dialog": 253, "do": [ {"expectFocus": 1, "keys": ["ctrl"]} ]} ])", "unknown key \"keys\""},
        {R"([ {"dialog": 253, "do": [ {"set": 1, "state": 2, "range": [0, 1]} ]} ])", "\"range\" goes with \"text\""},
        {R"([ {"dialog": 253, "do": [ {"set": 1, "text": "a", "range": [0]} ]} ])", "a list of two integers"},
        {R"([ {"dialog": 253, "do": [ {"check": 1, "frame": [0, 0, 10]} ]} ])", "a list of four integers"},
        {R"([ {"controller": 7, "cannotShow": true} ])", "names the dialog's view and has no actions"},
        {R"([ {"dialog": 253, "cannotShow": true, "do": []} ])", "names the dialog's view and has no actions"},
        {R"([ {"dialog": 253, "cannotShow": 1} ])", "\"cannotShow\" must be true or false"},
        {R"([ {"alert": {}, "press": 5} ])", "the button number, 1 to 4"},
        {R"([ {"alert": {}} ])", "the button number"},
        {R"([ {"alert": {"kind": "fatal"}, "press": 1} ])", "\"kind\" must be"},
        {R"([ {"alert": {"txt": "a"}, "press": 1} ])", "unknown key \"txt\""},
        {R"([ {"choose": "print", "cancel": true} ])", "\"choose\" must be"},
        {R"([ {"choose": "save"} ])", "either a file or \"cancel\""},
        {R"([ {"choose": "save", "file": "/a", "cancel": true} ])", "either a file or \"cancel\""},
        {R"([ {"choose": "save", "files": ["/a", "/b"]} ])", "only an open chooser"},
        {R"([ {"choose": "open", "file": ""} ])", "must not be empty"},
        {R"([ {"alert": {}, "press": 1} )", "at offset"},
    };
    for (const Case& c : cases) {
        // Fresh for each script, so a message or step left from the previous one cannot satisfy
        // the checks.
        std::vector<UIStep> steps;
        std::string error;
        EXPECT_FALSE(ParseUIScript(c.json, &steps, &error)) << c.json;
        // Holds even if earlier steps were well formed: the script with a good alert followed by
        // "wait" fails at step 2 and does not hand back step 1.
        EXPECT_TRUE(steps.empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

}  // namespace
