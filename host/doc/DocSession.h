// The document side of a host session: its command processor, its open
// documents and the session workspace database. One lives on the session
// boss (host-internal interface IID_IDOCSESSION) and goes with it.
#pragma once

#include <memory>

#include "CommandProcessor.h"
#include "Database.h"
#include "HostConstants.h"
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

private:
    CommandProcessor processor_;
    std::unique_ptr<Database> workspace_;
    std::unique_ptr<DocumentManager> documents_;
};

class IDocSession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCSESSION;
    virtual DocSession& State() = 0;
};

}  // namespace host
