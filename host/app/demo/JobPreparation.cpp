#include "JobPreparation.h"

#include <fstream>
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
    const std::string tail = " " + keyword + ";";
    while (std::getline(in, line)) {
        std::string body = line;
        if (!body.empty() && body.back() == '\r') body.pop_back();
        if (body.size() > tail.size() && body.compare(body.size() - tail.size(), tail.size(), tail) == 0) {
            const std::size_t indent = body.find_first_not_of('\t');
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
    if (!ReplaceStatement(&text, "databaseFullPath", dataFile.string())) {
        *error = "the record definition names no data file (databaseFullPath)";
        return false;
    }
    if (!pictures.empty() && !ReplaceStatement(&text, "searchPath", pictures.string())) {
        *error = "the record definition has no picture search folder (searchPath)";
        return false;
    }
    std::error_code ec;
    const fs::path folder = makerFolder / "Corvane";
    fs::create_directories(folder, ec);
    std::ofstream out(folder / "Record Definitions", std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        *error = "the \"Record Definitions\" file cannot be written in " + folder.string();
        return false;
    }
    return true;
}

bool OpenAndConvertDocument(const fs::path& description, const fs::path& saveAs, UIDRef* document,
                            std::string* error) {
    std::string json;
    if (!ReadFile(description, &json)) {
        *error = "the layout description " + description.string() + " cannot be read";
        return false;
    }
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    if (!descriptions || descriptions->OpenDescriptionText(json, document) != 0) {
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
        const auto states = driver ? driver->ReadActionStates({kConvertTextTagsAction}) : std::vector<host::ui::ActionStateResult>{};
        *error = "the merge plug-in's \"Convert Text Tags to Variable Links\" could not be chosen (state " +
                 std::to_string(states.empty() ? -1 : states[0].state) + ")";
        return false;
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
