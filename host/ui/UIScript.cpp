/*
 * Turns the JSON text of a UI script into checked UIStep records, so that structural mistakes
 * surface at load time and not in the middle of a run. ParseUIScript hands the text to a
 * ScriptReader, whose Read walks the step list and sends each step to a dialog, alert or chooser
 * parser; a dialog step in turn parses its actions. Each parser returns false at the first
 * mistake, and that false travels straight back up, leaving one message with the place where it
 * happened. Steps are gathered in a local list and reach the caller only when the whole script is
 * good.
 */
#include "UIScript.h"

#include <algorithm>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "HexText.h"
#include "JsonReader.h"

namespace host::ui {
namespace {

using rapidjson::Value;

// Holds the grammar of steps and actions on top of JsonReader. The parsers share where_, the place
// text such as "step 2: action 3: ", which must be set before a parser runs so that a failure
// names the right spot. A step or action that fails may be half filled; its callers drop it.
class ScriptReader : public JsonReader {
public:
    explicit ScriptReader(std::string* error) : JsonReader(PluginID{}, error) {}

    // Reads a member that may be absent. Absence succeeds and leaves the optional empty, so
    // callers can tell "not given" from a given false, 0 or empty text. A member that is present
    // must have the type of T; an explicit null is refused, not treated as absent.
    template <class T>
    bool Optional(const Value& object, const char* name, std::optional<T>* out) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return true;
        const Value& v = it->value;
        // The type of the target field picks the check, so changing a field's type in UIStep or
        // UIAction changes what the script accepts. An integer is fine for a double field, but 2.0
        // is refused for an integer field, because IsInt holds only for integer literals that fit
        // 32 bits.
        if constexpr (std::is_same_v<T, std::string>) {
            if (!v.IsString()) return Fail(std::string("\"") + name + "\" must be a string");
            *out = std::string(v.GetString(), v.GetStringLength());
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!v.IsBool()) return Fail(std::string("\"") + name + "\" must be true or false");
            *out = v.GetBool();
        } else if constexpr (std::is_same_v<T, double>) {
            if (!v.IsNumber()) return Fail(std::string("\"") + name + "\" must be a number");
            *out = v.GetDouble();
        } else {
            if (!v.IsInt()) return Fail(std::string("\"") + name + "\" must be an integer");
            *out = v.GetInt();
        }
        return true;
    }

    // The member must exist: rapidjson's operator[] asserts on a missing name. Action keeps to
    // this by calling it only after HasMember found the same name.
    bool Widget(const Value& object, const char* name, WidgetID* out) {
        uint32_t n = 0;
        if (!Number(object[name], ConstantKind::Widget, name, &n)) return false;
        *out = WidgetID{n};
        return true;
    }

    // Collects the modifier keys to hold, in script order; no "keys" member means none.
    bool Keys(const Value& a, UIAction* action) {
        auto it = a.FindMember("keys");
        if (it == a.MemberEnd()) return true;
        if (!it->value.IsArray()) return Fail("\"keys\" must be a list of key names");
        for (const Value& k : it->value.GetArray()) {
            // An entry that is not a string becomes the empty name, which fails the test below and
            // so gets the same message as an unknown key.
            const std::string name = k.IsString() ? k.GetString() : "";
            if (name != "ctrl" && name != "shift" && name != "capslock" && name != "alt" && name != "f2")
                return Fail("\"keys\" names \"ctrl\", \"shift\", \"capslock\", \"alt\" or \"f2\"");
            action->keys.push_back(name);
        }
        return true;
    }

    // The value members that "set" and "check" have in common. It checks types only; how many may
    // be given, and in what range, is left to the caller.
    bool Values(const Value& a, UIAction* action) {
        return Optional(a, "text", &action->text) && Optional(a, "state", &action->state) &&
               Optional(a, "value", &action->value) && Optional(a, "select", &action->select) &&
               Optional(a, "selectText", &action->selectText);
    }

    // "range": [start, end], the characters selected after a text is set.
    bool Range(const Value& a, UIAction* action) {
        auto it = a.FindMember("range");
        if (it == a.MemberEnd()) return true;
        const Value& v = it->value;
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsInt() || !v[1].IsInt())
            return Fail("\"range\" must be a list of two integers");
        // Values has already read the text when this runs, but the rule is tested on the JSON
        // object itself, so the order of the two calls does not matter.
        if (!a.HasMember("text")) return Fail("\"range\" goes with \"text\"");
        action->range = std::make_pair(v[0].GetInt(), v[1].GetInt());
        return true;
    }

    // "frame": [left, top, right, bottom], whole points.
    bool Frame(const Value& a, UIAction* action) {
        auto it = a.FindMember("frame");
        if (it == a.MemberEnd()) return true;
        const Value& v = it->value;
        if (!v.IsArray() || v.Size() != 4) return Fail("\"frame\" must be a list of four integers");
        // Filled locally first, so the action gets a frame only when all four numbers are
        // integers.
        std::array<int32_t, 4> frame{};
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!v[i].IsInt()) return Fail("\"frame\" must be a list of four integers");
            frame[i] = v[i].GetInt();
        }
        action->frame = frame;
        return true;
    }

    // The first member name found in the order tested here decides the kind of action, and
    // OnlyKnown then limits which other members may stand beside it. An object with both "set" and
    // "expectFocus" is therefore read as a "set" and refused for the extra member.
    bool Action(const Value& a, UIAction* action) {
        if (!a.IsObject()) return Fail("an action must be an object");
        if (a.HasMember("set")) {
            action->kind = UIAction::Kind::Set;
            if (!OnlyKnown(a, {"set", "text", "range", "state", "value", "select", "selectText", "keys"}) ||
                !Widget(a, "set", &action->widget) || !Values(a, action) || !Range(a, action) || !Keys(a, action))
                return false;
            // Each has_value counts as 0 or 1. A "set" with "text" and "state" gives 2 and is
            // refused, as is one with none, which gives 0; an empty "text" still counts as given.
            const int given = action->text.has_value() + action->state.has_value() + action->value.has_value() +
                              action->select.has_value() + action->selectText.has_value();
            if (given != 1) return Fail("\"set\" needs exactly one of \"text\", \"state\", \"value\", \"select\", \"selectText\"");
            if (action->state && (*action->state < 0 || *action->state > 2)) return Fail("\"state\" must be 0, 1 or 2");
            return true;
        }
        if (a.HasMember("press")) {
            action->kind = UIAction::Kind::Press;
            return OnlyKnown(a, {"press", "keys"}) && Widget(a, "press", &action->widget) && Keys(a, action);
        }
        // Before "key": typing names its key with it.
        if (a.HasMember("click")) {
            action->kind = UIAction::Kind::Click;
            std::optional<bool> pressOnly;
            if (!OnlyKnown(a, {"click", "press", "keys"}) || !Widget(a, "click", &action->widget) ||
                !Optional(a, "press", &pressOnly) || !Keys(a, action))
                return false;
            action->release = !pressOnly.value_or(false);
            return true;
        }
        if (a.HasMember("type")) {
            action->kind = UIAction::Kind::Type;
            if (!OnlyKnown(a, {"type", "text", "key", "keys"}) || !Widget(a, "type", &action->widget) ||
                !Optional(a, "text", &action->text) || !Optional(a, "key", &action->virtualKey) || !Keys(a, action))
                return false;
            // Equal flags mean both or neither was given, and both cases are refused. An empty
            // "text" counts as given.
            if (action->text.has_value() == action->virtualKey.has_value())
                return Fail("\"type\" needs either \"text\" or \"key\"");
            static const char* const kKeys[] = {"up", "down", "left", "right", "tab", "return", "escape"};
            if (action->virtualKey &&
                std::find(std::begin(kKeys), std::end(kKeys), *action->virtualKey) == std::end(kKeys))
                return Fail("\"key\" must be \"up\", \"down\", \"left\", \"right\", \"tab\", \"return\" or \"escape\"");
            return true;
        }
        if (a.HasMember("key")) {
            if (!OnlyKnown(a, {"key"}) || !a["key"].IsString()) return Fail("\"key\" must be \"return\" or \"escape\"");
            const std::string key = a["key"].GetString();
            if (key == "return") action->kind = UIAction::Kind::Return;
            else if (key == "escape") action->kind = UIAction::Kind::Escape;
            else return Fail("\"key\" must be \"return\" or \"escape\"");
            return true;
        }
        if (a.HasMember("expectFocus")) {
            action->kind = UIAction::Kind::ExpectFocus;
            return OnlyKnown(a, {"expectFocus"}) && Widget(a, "expectFocus", &action->widget);
        }
        if (a.HasMember("check")) {
            action->kind = UIAction::Kind::Check;
            // Unlike "set", a check may combine several expectations on one widget, so the given
            // values are not counted here.
            if (!OnlyKnown(a, {"check", "text", "state", "value", "select", "selectText", "enabled", "visible", "frame"}) ||
                !Widget(a, "check", &action->widget) || !Values(a, action) ||
                !Optional(a, "enabled", &action->enabled) || !Optional(a, "visible", &action->visible) ||
                !Frame(a, action))
                return false;
            return true;
        }
        return Fail("an action needs \"set\", \"press\", \"key\", \"expectFocus\", \"check\", \"click\" or \"type\"");
    }

    bool DialogStep(const Value& s, UIStep* step) {
        step->kind = UIStep::Kind::Dialog;
        if (!OnlyKnown(s, {"dialog", "plugin", "controller", "do", "cannotShow"})) return false;
        // Shared by the three numbers below; each is used only after its own Number call
        // succeeded.
        uint32_t n = 0;
        if (s.HasMember("dialog")) {
            if (!Number(s["dialog"], ConstantKind::Class, "dialog", &n)) return false;
            step->view = RsrcID{n};
        }
        if (s.HasMember("plugin")) {
            if (!Number(s["plugin"], ConstantKind::Class, "plugin", &n)) return false;
            step->plugIn = PluginID{n};
        }
        if (s.HasMember("controller")) {
            if (!Number(s["controller"], ConstantKind::Implementation, "controller", &n)) return false;
            step->controller = ImplementationID{n};
        }
        // Exactly one of the two must identify the dialog: with both valid or both invalid the
        // comparison is true and the step fails. "plugin" alone is therefore not enough.
        if (step->view.IsValid() == step->controller.IsValid())
            return Fail("a dialog step names either its \"dialog\" view or its \"controller\"");
        std::optional<bool> cannotShow;
        if (!Optional(s, "cannotShow", &cannotShow)) return false;
        step->cannotShow = cannotShow.value_or(false);
        // A refused dialog is never built, so there would be nothing for actions to work on; even
        // an empty "do" list is refused. The view is required because RefuseToShow has only the
        // resource to match against.
        if (step->cannotShow && (!step->view.IsValid() || s.HasMember("do")))
            return Fail("a \"cannotShow\" step names the dialog's view and has no actions");
        if (auto actions = s.FindMember("do"); actions != s.MemberEnd()) {
            if (!actions->value.IsArray()) return Fail("\"do\" must be an array of actions");
            const std::string stepWhere = where_;
            int index = 0;
            for (const Value& a : actions->value.GetArray()) {
                // Built from the saved step text each time, not from where_ itself, or the
                // prefixes would pile up. The third action of step 2 reads "step 2: action 3: ".
                where_ = stepWhere + "action " + std::to_string(++index) + ": ";
                UIAction action;
                if (!Action(a, &action)) return false;
                step->actions.push_back(std::move(action));
            }
            where_ = stepWhere;
        }
        return true;
    }

    bool AlertStep(const Value& s, UIStep* step) {
        step->kind = UIStep::Kind::Alert;
        if (!OnlyKnown(s, {"alert", "press"})) return false;
        const Value& match = s["alert"];
        if (!match.IsObject()) return Fail("\"alert\" must be an object (empty to match any alert)");
        if (!OnlyKnown(match, {"text", "contains", "kind", "buttons"}) || !Optional(match, "text", &step->alertText) ||
            !Optional(match, "contains", &step->alertContains) || !Optional(match, "kind", &step->alertKind) ||
            !Optional(match, "buttons", &step->alertButtons))
            return false;
        if (step->alertKind && *step->alertKind != "error" && *step->alertKind != "warning" &&
            *step->alertKind != "information" && *step->alertKind != "question" && *step->alertKind != "about")
            return Fail("\"kind\" must be \"error\", \"warning\", \"information\", \"question\" or \"about\"");
        // "press" is required, and the tests run in this order because operator[] needs the member
        // to exist and GetInt needs an integer.
        if (!s.HasMember("press") || !s["press"].IsInt() || s["press"].GetInt() < 1 || s["press"].GetInt() > 4)
            return Fail("an alert step needs \"press\": the button number, 1 to 4");
        step->press = s["press"].GetInt();
        return true;
    }

    bool ChooserStep(const Value& s, UIStep* step) {
        step->kind = UIStep::Kind::Chooser;
        if (!OnlyKnown(s, {"choose", "file", "files", "filter", "cancel"})) return false;
        if (!s["choose"].IsString()) return Fail("\"choose\" must be \"open\", \"save\" or \"folder\"");
        step->chooser = s["choose"].GetString();
        if (step->chooser != "open" && step->chooser != "save" && step->chooser != "folder")
            return Fail("\"choose\" must be \"open\", \"save\" or \"folder\"");
        std::optional<std::string> file;
        std::optional<bool> cancel;
        if (!Optional(s, "file", &file) || !Optional(s, "filter", &step->filter) || !Optional(s, "cancel", &cancel))
            return false;
        // "file" and "files" may be used together and end up in one list, the single file first:
        // "file" a with "files" b and c gives a, b, c.
        if (file) step->files.push_back(*file);
        if (auto files = s.FindMember("files"); files != s.MemberEnd()) {
            if (!files->value.IsArray()) return Fail("\"files\" must be an array of paths");
            for (const Value& f : files->value.GetArray()) {
                if (!f.IsString()) return Fail("\"files\" must be an array of paths");
                step->files.emplace_back(f.GetString(), f.GetStringLength());
            }
        }
        step->cancel = cancel.value_or(false);
        // Tested before the rule on "cancel", so an empty path gets its own message and is not
        // taken for a choice.
        for (const std::string& f : step->files)
            if (f.empty()) return Fail("a chosen path must not be empty");
        // True in the two bad cases: "cancel" together with a file (true == true), and neither of
        // them (false == false). "cancel": false without a file is thus refused too.
        if (step->cancel == !step->files.empty()) return Fail("a chooser step gives either a file or \"cancel\": true");
        if (step->chooser != "open" && step->files.size() > 1) return Fail("only an open chooser takes several files");
        return true;
    }

    // Accepts either a bare list of steps or an object holding that list under "steps". An empty
    // list is valid and yields no steps. On failure the steps read so far stay in out, so the
    // caller has to discard them.
    bool Read(std::string_view json, std::vector<UIStep>* out) {
        rapidjson::Document doc;
        // The length is passed because a string_view need not end in a null character.
        doc.Parse(json.data(), json.size());
        if (doc.HasParseError())
            return Fail(std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                        std::to_string(doc.GetErrorOffset()));
        // Points into doc, which must stay alive until the loop ends; the steps copy the strings
        // they keep.
        const Value* steps = &doc;
        if (doc.IsObject()) {
            if (!OnlyKnown(doc, {"steps"})) return false;
            if (!doc.HasMember("steps")) return Fail("a script object holds \"steps\"");
            steps = &doc["steps"];
        }
        if (!steps->IsArray()) return Fail("a script is a list of steps");
        int number = 0;
        for (const Value& s : steps->GetArray()) {
            where_ = "step " + std::to_string(++number) + ": ";
            if (!s.IsObject()) return Fail("a step must be an object");
            UIStep step;
            // Counts from 1 within this script, matching the number in error messages. It starts
            // again at 1 for each script parsed.
            step.number = number;
            bool ok = false;
            // A controller alone also makes a dialog step. A step naming both a dialog and an
            // alert goes to DialogStep, which refuses the "alert" member.
            if (s.HasMember("dialog") || s.HasMember("controller")) ok = DialogStep(s, &step);
            else if (s.HasMember("alert")) ok = AlertStep(s, &step);
            else if (s.HasMember("choose")) ok = ChooserStep(s, &step);
            else return Fail("a step needs \"dialog\", \"controller\", \"alert\" or \"choose\"");
            if (!ok) return false;
            out->push_back(std::move(step));
        }
        return true;
    }

};

}  // namespace

// Replaces the contents of out, never appends: the new steps on success, an empty list on failure.
// error may be null, and is left untouched on success.
bool ParseUIScript(std::string_view json, std::vector<UIStep>* out, std::string* error) {
    std::vector<UIStep> steps;
    std::string why;
    if (!ScriptReader(&why).Read(json, &steps)) {
        if (error) *error = why;
        out->clear();
        return false;
    }
    *out = std::move(steps);
    return true;
}

// Names a step for messages by what it waits for. A dialog is named by its controller if it has
// one, otherwise by its view in decimal, with the plug-in in front when given: view 253 without a
// plug-in reads "dialog 253".
std::string DescribeStep(const UIStep& step) {
    switch (step.kind) {
        case UIStep::Kind::Dialog:
            if (step.controller.IsValid()) return "dialog with controller " + Hex(step.controller.Get());
            return "dialog " + (step.plugIn.IsValid() ? Hex(step.plugIn.Get()) + "/" : std::string()) +
                   std::to_string(step.view.Get());
        case UIStep::Kind::Alert:
            return "alert";
        case UIStep::Kind::Chooser:
            return step.chooser + " chooser";
    }
    return "step";
}

}  // namespace host::ui
