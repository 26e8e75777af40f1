// A document's "Document Fonts" folder (beside its file) is loaded into the
// session's font manager when the document opens and withdrawn when the
// last open document that loaded it closes; closing also drops the document's
// kept compositions.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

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
        IDataBase* db = data->GetDocument().GetDataBase();
        if (id == kBeforeCloseDocSignal) ForgetCompositions(db);
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
        if (!fonts) return;
        if (id == kAfterOpenDocSignal) {
            // A document without the folder has nothing to load.
            const std::filesystem::path folder = FolderOf(data->GetFile().GetPath());
            if (folder.empty() || loaded_.count(db) || fonts->AddFontFolder(folder) < 0) return;
            ++open_[folder];
            loaded_[db] = folder;
        } else if (id == kBeforeCloseDocSignal) {
            // The folder it loaded, wherever its file was saved to since.
            auto loaded = loaded_.find(db);
            if (loaded == loaded_.end()) return;
            const std::filesystem::path folder = loaded->second;
            loaded_.erase(loaded);
            auto found = open_.find(folder);
            if (found == open_.end()) return;
            if (--found->second == 0) {
                fonts->RemoveFontFolder(folder);
                open_.erase(found);
            }
        }
    }

private:
    // Documents come from hosts whose file names ignore case, and the
    // system's own code spells the folder "Document fonts" as often as
    // "Document Fonts": the exact name wins, else the first folder beside
    // the document whose name matches without regard to ASCII case.
    static std::filesystem::path FolderOf(const std::string& file) {
        if (file.empty()) return {};
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::path(file).parent_path();
        std::filesystem::path folder = parent / kDocumentFontsFolder;
        if (std::filesystem::is_directory(folder, error)) return folder.lexically_normal();
        std::vector<std::filesystem::path> matches;
        for (std::filesystem::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
            if (SameName(it->path().filename().string(), kDocumentFontsFolder) &&
                std::filesystem::is_directory(it->path(), error)) {
                matches.push_back(it->path());
            }
        }
        if (matches.empty()) return {};
        std::sort(matches.begin(), matches.end());
        return matches.front().lexically_normal();
    }

    static bool SameName(const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    }

    std::map<std::filesystem::path, int32_t> open_;
    std::map<IDataBase*, std::filesystem::path> loaded_;  // by the open documents
};

REGISTER_IMPLEMENTATION(DocumentFontsServiceProvider, kDocumentFontsServiceProviderImpl.Get());
REGISTER_IMPLEMENTATION(DocumentFontsResponder, kDocumentFontsResponderImpl.Get());

}  // namespace
}  // namespace host
