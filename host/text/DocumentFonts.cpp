// A document's "Document Fonts" folder (beside its file) is loaded into the
// session's font manager when the document opens and withdrawn when the
// last open document beside it closes; closing also drops the document's
// kept compositions.
#include <filesystem>
#include <map>
#include <system_error>

#include "CResponder.h"
#include "CServiceProvider.h"
#include "IDocumentSignalData.h"
#include "IFontManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ISignalMgr.h"
#include "PlugInRegistration.h"
#include "StoryComposition.h"

namespace host {
namespace {

const char* const kDocumentFontsFolder = "Document Fonts";

class DocumentFontsServiceProvider : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() const override { return kAfterOpenDocSignal; }
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override {
        ids.push_back(kAfterOpenDocSignal);
        ids.push_back(kBeforeCloseDocSignal);
    }
};

// One instance per session: it counts the open documents per folder.
class DocumentFontsResponder : public CResponder {
public:
    using CResponder::CResponder;

    void Respond(ISignalMgr* signal) override {
        InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
        if (!data) return;
        const ServiceID id = signal->GetServiceID();
        if (id == kBeforeCloseDocSignal) ForgetCompositions(data->GetDocument().GetDataBase());
        const std::filesystem::path folder = FolderOf(data->GetFile().GetPath());
        if (folder.empty()) return;
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
        if (!fonts) return;
        if (id == kAfterOpenDocSignal) {
            // A document without the folder has nothing to load.
            if (fonts->AddFontFolder(folder) >= 0) ++open_[folder];
        } else if (id == kBeforeCloseDocSignal) {
            auto found = open_.find(folder);
            if (found == open_.end()) return;
            if (--found->second == 0) {
                fonts->RemoveFontFolder(folder);
                open_.erase(found);
            }
        }
    }

private:
    static std::filesystem::path FolderOf(const std::string& file) {
        if (file.empty()) return {};
        std::error_code error;
        std::filesystem::path folder = std::filesystem::path(file).parent_path() / kDocumentFontsFolder;
        if (!std::filesystem::is_directory(folder, error)) return {};
        return folder.lexically_normal();
    }

    std::map<std::filesystem::path, int32_t> open_;
};

REGISTER_IMPLEMENTATION(DocumentFontsServiceProvider, kDocumentFontsServiceProviderImpl.Get());
REGISTER_IMPLEMENTATION(DocumentFontsResponder, kDocumentFontsResponderImpl.Get());

}  // namespace
}  // namespace host
