/*
 * Pulls the fonts out of the font box's EPS file into a folder named by the driver, then removes
 * the box's page and the EPS file. Extract does the work and returns a status, which the handler
 * sends as the completion. Once a font box exists, the cleanup runs whether or not the folder was
 * accepted or the fonts could be written, and the first error is the one reported.
 */
#include "engine/bus/in/requests/FontLayerFonts.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "CmdUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDList.h"
#include "bus/wire/ExtractFontLayerFontsArgs.h"
#include "engine/bus/out/AwaitedSignal.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/job/OutputFileNames.h"
#include "engine/state/VNCVMergeState.h"

namespace fs = std::filesystem;

namespace {

// The folder when it is an existing folder inside "TempFiles"; else empty.
fs::path ConfinedFolder(const char* path) {
    std::error_code error;
    // canonical resolves links and ".." and fails for a path that does not exist, so the
    // comparison below works on real locations. The error_code forms keep a bad path from
    // throwing.
    const fs::path temp = fs::canonical(TempFilesFolder().GetPath(), error);
    if (error) return {};
    const fs::path folder = fs::canonical(path, error);
    if (error || !fs::is_directory(folder, error)) return {};
    // Paths are compared component by component, not as text: below /a/TempFiles, /a/TempFiles/x
    // matches to the end of temp and passes, while /a/TempFiles2 differs in its last component and
    // is refused.
    const auto mismatch = std::mismatch(temp.begin(), temp.end(), folder.begin(), folder.end());
    return mismatch.first == temp.end() ? folder : fs::path();
}

bool WriteFont(const fs::path& folder, const EPSFontResource& font, K2Vector<PMString>* written) {
    std::string name = CleanFileNamePart(font.name);
    if (name.empty() || name == "." ) name = "font";
    const fs::path file = folder / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(font.bytes.data()), static_cast<std::streamsize>(font.bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only at the end, such as
    // on a full disk, is also caught and the name is not listed.
    out.close();
    if (!out) return false;
    written->push_back(PMString(name.c_str(), PMString::kNoTranslate));
    return true;
}

// Deletes the page through a host command. Returns 0 on success, the host's error code otherwise,
// and 1 when the command cannot be created.
int32_t RemoveFontBox(const UIDRef& document, UID page) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeletePageCmdBoss));
    if (!cmd) return 1;
    if (InterfacePtr<IBoolData> flag(cmd, IID_IBOOLDATA); flag) flag->Set(true);
    UIDList pages(document.GetDataBase());
    pages.Append(page);
    cmd->SetItemList(pages);
    return CmdUtils::ProcessCommand(cmd);
}

int16_t Extract(const MergeBusCall& call) {
    const ExtractFontLayerFontsArgs args = ExtractFontLayerFontsArgs::From(call.args);
    const UIDRef* document = args.document;
    const char* folderPath = args.folder;
    K2Vector<PMString>* list = args.fontFiles;
    // Without them there is nothing to extract into.
    if (!document || document->IsNil() || !folderPath || !list) return 0;
    const PMString* text = args.text;
    // An empty list together with no text starts the collected fonts afresh; a call that brings
    // either one keeps what earlier calls gathered.
    if (list->empty() && (!text || text->IsEmpty())) MergeState.fontBoxFonts.clear();

    const DriverRequestHooks& hooks = RequestHooks();
    UID page = kInvalidUID;
    IDFile eps;
    // No font box means there is nothing to extract or clean up, which counts as success.
    if (!hooks.fontBox || !hooks.fontBox(*document, &page, &eps)) return 0;
    int16_t status = 0;
    const fs::path folder = ConfinedFolder(folderPath);
    if (folder.empty()) {
        // A refused folder only sets the status: returning here would leave the box's page and its
        // EPS file behind.
        status = -1;
    } else if (!eps.IsEmpty() && hooks.readEPSFonts) {
        std::vector<EPSFontResource> fonts;
        status = hooks.readEPSFonts(eps, &fonts);
        // After a failed read or the first failed write the remaining fonts are passed over; names
        // written before that stay in the list.
        for (const EPSFontResource& font : fonts)
            if (status == 0 && !WriteFont(folder, font, list)) status = -1;
    }
    // The box's page and its EPS file go together: the fonts are out of it.
    if (!eps.IsEmpty()) {
        std::error_code ignored;
        fs::remove(eps.GetPath(), ignored);
    }
    // RemoveFontBox stands first in the condition so that it runs even after an error; its own
    // failure is reported only when nothing failed earlier.
    if (RemoveFontBox(*document, page) != 0 && status == 0) status = -1;
    return status;
}

}  // namespace

int16_t HandleExtractFontLayerFonts(const MergeBusCall& call) {
    CompleteRequest(0, Extract(call));
    return 0;
}
