/*
 * Installs a record definition with absolute paths, and turns a layout description into a
 * converted, saved document by driving the host's user interface. InstallRecordDefinition works on
 * text alone: it reads the definition, swaps two statements and writes the result.
 * OpenAndConvertDocument goes in a fixed order: open, show in a window, convert the tags, make the
 * control boxes, save. The map of ids filled on opening links the names in the job to the frames
 * that MakeControlBox selects. In both, a step that fails leaves a message in the error text and
 * ends the work there.
 */
#include "JobPreparation.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDriver.h"

namespace fs = std::filesystem;

namespace {

// The action of the merge plug-in's "Convert Text Tags to Variable Links".
constexpr ActionID kConvertTextTagsAction{0x1B9C00};
// Its "Create Control Box", which asks for the type in view 304.
constexpr ActionID kCreateControlBoxAction{0x1B9D0D};

// Quotes a text for use as a JSON string: quote marks and backslashes get a backslash, control
// characters are dropped. For example, A"B comes back as "A\"B". The cast to unsigned keeps the
// bytes of UTF-8 letters, which are negative in a signed char and would otherwise count as below
// 0x20.
std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        quoted += c;
    }
    return quoted + "\"";
}

// As a user does it: the frame selected alone, the menu item chosen, the
// type picked in the picker and OK pressed. Anything else the action shows
// (an alert) fails the preparation.
bool MakeControlBox(const ControlBoxRequest& box, const UIDRef& frame, std::string* error) {
    host::ui::IUIDriver* driver = host::ui::Driver();
    const std::string where = "the control box \"" + box.item + "\": ";
    if (!driver) {
        *error = where + "no dialogs can be answered";
        return false;
    }
    host::ui::SelectionRequest selection;
    selection.kind = host::ui::SelectionRequest::Kind::kItems;
    selection.items = UIDList(frame);
    if (!driver->SetSelection(selection)) {
        *error = where + "the frame cannot be selected";
        return false;
    }
    const std::string script = R"([ { "dialog": 304, "plugin": "0x1B9B00", "do": [ { "set": "0x1B9E1B", "selectText": )" +
                               JsonText(box.type) + R"( }, { "press": "kOKButtonWidgetID" } ] } ])";
    std::string scriptError;
    // Steps and events left from earlier work would otherwise be mixed up with the results of this
    // action.
    driver->ClearScript();
    driver->ClearEvents();
    if (!driver->LoadScript(script, &scriptError)) {
        *error = where + scriptError;
        return false;
    }
    const bool chosen = driver->PerformAction(kCreateControlBoxAction);
    // Read while the script is still loaded; steps left over mean that the picker did not take
    // them.
    const std::size_t left = driver->RemainingSteps();
    driver->ClearScript();
    std::string shown;
    for (const host::ui::UIEvent& e : driver->Events())
        if (e.unexpected || (e.kind == host::ui::UIEvent::Kind::Alert && e.shown))
            shown += (shown.empty() ? "" : "; ") + e.text + (e.detail.empty() ? "" : " (" + e.detail + ")");
    // A refused menu choice is reported ahead of unused steps, and those ahead of alerts, so the
    // message names the earliest cause.
    if (!chosen || left != 0 || !shown.empty()) {
        *error = where + (!chosen ? "the merge plug-in's \"Create Control Box\" could not be chosen"
                                  : left != 0 ? "the control-box type picker did not open"
                                              : "the control-box action said: " + shown);
        return false;
    }
    host::ui::SelectionRequest none;
    driver->SetSelection(none);
    return true;
}

bool ReadFile(const fs::path& file, std::string* text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return static_cast<bool>(in) || in.eof();
}

// A definition's quoted text may hold none of the characters its format
// escapes; such a path is refused rather than rewritten.
bool Quotable(const std::string& path) { return path.find_first_of("\"'\\\r\n") == std::string::npos; }

// The statement `keyword` with its value replaced, the line's indent kept.
bool ReplaceStatement(std::string* text, const std::string& keyword, const std::string& value) {
    std::istringstream in(*text);
    std::string out, line;
    bool replaced = false;
    // The leading space and the semicolon make the keyword match as a whole word at the end of the
    // line, so a longer name that merely ends in it is not taken.
    const std::string tail = " " + keyword + ";";
    while (std::getline(in, line)) {
        std::string body = line;
        // The carriage return of a CRLF line is set aside, as the comparison with the tail would
        // fail on it.
        if (!body.empty() && body.back() == '\r') body.pop_back();
        if (body.size() > tail.size() && body.compare(body.size() - tail.size(), tail.size(), tail) == 0) {
            const std::size_t indent = body.find_first_not_of('\t');
            // Only the tabs in front and the tail survive; what stood between is dropped. With the
            // value /x/a.csv, a line holding "data.csv" databaseFullPath; becomes "/x/a.csv"
            // databaseFullPath; and a carriage return at its end is kept.
            line = body.substr(0, indent) + "\"" + value + "\"" + tail + (line.back() == '\r' ? "\r" : "");
            replaced = true;
        }
        out += line + "\n";
    }
    *text = out;
    return replaced;
}

}  // namespace

bool InstallRecordDefinition(const fs::path& definition, const fs::path& dataFile, const fs::path& pictures,
                             const fs::path& makerFolder, std::string* error) {
    std::string text;
    if (!ReadFile(definition, &text)) {
        *error = "the record definition " + definition.string() + " cannot be read";
        return false;
    }
    if (!Quotable(dataFile.string()) || !Quotable(pictures.string())) {
        *error = "the data file or picture folder path holds a quote or backslash";
        return false;
    }
    // Both replacements are done in memory before the target file is opened, as opening it empties
    // it.
    if (!ReplaceStatement(&text, "databaseFullPath", dataFile.string())) {
        *error = "the record definition names no data file (databaseFullPath)";
        return false;
    }
    // An empty picture path leaves the searchPath statement as it is, and a definition without one
    // is then accepted.
    if (!pictures.empty() && !ReplaceStatement(&text, "searchPath", pictures.string())) {
        *error = "the record definition has no picture search folder (searchPath)";
        return false;
    }
    std::error_code ec;
    const fs::path folder = makerFolder / "Corvane";
    // The error code is not looked at: a folder that could not be made shows up as a failed write
    // below.
    fs::create_directories(folder, ec);
    std::ofstream out(folder / "Record Definitions", std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        *error = "the \"Record Definitions\" file cannot be written in " + folder.string();
        return false;
    }
    return true;
}

bool OpenAndConvertDocument(const fs::path& description, const fs::path& saveAs,
                            const std::vector<ControlBoxRequest>& boxes, UIDRef* document, std::string* error) {
    std::string json;
    if (!ReadFile(description, &json)) {
        *error = "the layout description " + description.string() + " cannot be read";
        return false;
    }
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    std::map<std::string, UID> ids;
    if (!descriptions || descriptions->OpenDescriptionTextWithIds(json, document, &ids) != 0) {
        *error = "the layout description cannot be opened" +
                 (descriptions ? ": " + descriptions->GetLastErrorMessage().GetUTF8String() : std::string());
        return false;
    }
    // Shown in a layout window, as a user has it before choosing the menu.
    InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
    if (open) open->SetItemList(UIDList(*document));
    if (!open || CmdUtils::ProcessCommand(open) != 0) {
        *error = "the document cannot be shown in a layout window";
        return false;
    }
    host::ui::IUIDriver* driver = host::ui::Driver();
    if (!driver || !driver->PerformAction(kConvertTextTagsAction)) {
        // The message gives -1 when there is no driver or it returned no state.
        const auto states = driver ? driver->ReadActionStates({kConvertTextTagsAction}) : std::vector<host::ui::ActionStateResult>{};
        *error = "the merge plug-in's \"Convert Text Tags to Variable Links\" could not be chosen (state " +
                 std::to_string(states.empty() ? -1 : states[0].state) + ")";
        return false;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The ids date from the opening, so a frame named here must still exist after the
        // conversion.
        const auto it = ids.find(boxes[i].item);
        if (it == ids.end()) {
            *error = "controlBoxes[" + std::to_string(i) + "].item: the layout description has no item \"" +
                     boxes[i].item + "\"";
            return false;
        }
        if (!MakeControlBox(boxes[i], UIDRef(document->GetDataBase(), it->second), error)) return false;
    }
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> files(utils ? utils->QueryDocFileHandler(*document) : nullptr);
    if (!files || !files->CanSaveAs(*document) || files->SaveAs(*document, IDFile(saveAs.string()), 0) != 0) {
        *error = "the document cannot be saved as " + saveAs.string();
        return false;
    }
    return true;
}

std::string DescribeDocument(const UIDRef& document) {
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    std::string json;
    if (!descriptions || descriptions->WriteDescriptionText(document, &json) != 0) return {};
    return json;
}
