/*
 * Sets up and tears down the document side of a session and keeps its workspace on disk. The
 * constructor loads or creates the workspace; the destructor drops the open steps, then the
 * documents, and then saves the workspace. A file-wide pointer names the session last constructed:
 * Peek reads it, while Get goes through the session boss. RecordChange and ForgetDataBase reach
 * the command processor by way of Peek.
 */
#include "DocSession.h"

#include "CPMUnknown.h"
#include "DocumentFile.h"
#include "DocumentManager.h"
#include "FileUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

DocSession* gCurrent = nullptr;

class DocSessionImpl : public CPMUnknown<IDocSession> {
public:
    using CPMUnknown::CPMUnknown;
    DocSession& State() override { return state_; }

private:
    DocSession state_;
};

REGISTER_IMPLEMENTATION(DocSessionImpl, kDocSessionImpl.Get());

}  // namespace

DocSession::DocSession() : workspace_(std::make_unique<Database>()), documents_(std::make_unique<DocumentManager>()) {
    // Set before the workspace is loaded, so Peek already answers with this session while
    // LoadWorkspace runs.
    gCurrent = this;
    LoadWorkspace();
}

DocSession::~DocSession() {
    // Open steps refer to the databases: drop them first, unrestored.
    processor_.Reset();
    documents_.reset();
    SaveWorkspace();
    workspace_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

std::filesystem::path DocSession::WorkspaceFile() {
    IDFile folder;
    if (!FileUtils::GetAppRoamingDataFolder(&folder, "layouthost")) return {};
    return std::filesystem::path(folder.GetPath()) / "Workspace";
}

void DocSession::LoadWorkspace() {
    const std::filesystem::path file = WorkspaceFile();
    std::error_code ec;
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        std::string error;
        // Decoding is not enough: a well-formed file whose root object has another class is moved
        // aside too.
        if (docfile::Open(file, *workspace_, &error) &&
            workspace_->GetClass(workspace_->GetRootUID()) == kWorkspaceBoss) {
            return;
        }
        // Keep what was there for whoever wants to look at it.
        std::filesystem::path aside = file;
        aside += ".damaged";
        std::filesystem::rename(file, aside, ec);
        // The attempt above may have filled the database, for example from a file with the wrong
        // root, so the fresh workspace starts in a new one.
        workspace_ = std::make_unique<Database>();
    }
    workspace_->SetRecording(false);
    workspace_->CreateRoot(kWorkspaceBoss);
    workspace_->SetRecording(true);
    // With the flag cleared, a session that leaves its workspace alone writes no file when it
    // ends.
    workspace_->SetModified(false);
}

void DocSession::SaveWorkspace() {
    if (!workspace_ || !workspace_->IsModified()) return;
    const std::filesystem::path file = WorkspaceFile();
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (docfile::Save(*workspace_, file, &error)) workspace_->SetModified(false);
}

DocSession* DocSession::Get() {
    InterfacePtr<IDocSession> state(GetExecutionContextSession(), IID_IDOCSESSION);
    return state ? &state->State() : nullptr;
}

DocSession* DocSession::Peek() { return gCurrent; }

// Uses Peek rather than Get, so noting a change never creates the session state; without one,
// nothing is recorded.
void RecordChange(Database& db, UID uid) {
    if (DocSession* session = DocSession::Peek()) session->Processor().RecordChange(db, uid);
}

void ForgetDataBase(Database& db) {
    if (DocSession* session = DocSession::Peek()) session->Processor().Forget(db);
}

}  // namespace host
