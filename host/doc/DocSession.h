// The document side of a host session: its command processor, its open
// documents and the session workspace database. One lives on the session
// boss (host-internal interface IID_IDOCSESSION) and goes with it.
//
// The session workspace is kept between sessions in the user's roaming
// folder ("layouthost/Workspace", in the document file format): read when
// the first session service is asked for, written when the session ends if
// it changed. A workspace file that cannot be read is moved aside
// ("Workspace.damaged") and the session starts with a fresh workspace.
#pragma once

#include <filesystem>
#include <memory>

#include "CommandProcessor.h"
#include "Database.h"
#include "HostConstants.h"
#include "HostExport.h"
#include "IPMUnknown.h"

namespace host {

class DocumentManager;

class DocSession {
public:
    DocSession();
    ~DocSession();
    DocSession(const DocSession&) = delete;
    DocSession& operator=(const DocSession&) = delete;

    CommandProcessor& Processor() { return processor_; }
    DocumentManager& Documents() { return *documents_; }
    Database& Workspace() { return *workspace_; }

    // The running session's, made on first use; null without a session.
    static DocSession* Get();
    // The running session's if it exists already; never makes one.
    static DocSession* Peek();

    // Where the session workspace is kept; empty without a home folder.
    HOST_API static std::filesystem::path WorkspaceFile();

private:
    void LoadWorkspace();
    void SaveWorkspace();

    CommandProcessor processor_;
    std::unique_ptr<Database> workspace_;
    std::unique_ptr<DocumentManager> documents_;
};

// The running session's documents; null without a session.
inline DocumentManager* SessionDocuments() {
    DocSession* session = DocSession::Get();
    return session ? &session->Documents() : nullptr;
}

class IDocSession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCSESSION;
    virtual DocSession& State() = 0;
};

}  // namespace host
