// TestHost: starts a host session for one test and ends it with the test.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "HostSession.h"

namespace hosttest {

// The folder the build puts the real plug-ins in.
std::filesystem::path PlugInFolder();
// A folder of test-only plug-ins, by scenario name.
std::filesystem::path TestPlugInFolder(const std::string& scenario);

class TestHost {
public:
    explicit TestHost(host::HostOptions options, bool startup = true);
    ~TestHost();
    host::HostSession& operator*() const { return *session_; }
    host::HostSession* operator->() const { return session_.get(); }
    host::HostSession* get() const { return session_.get(); }

private:
    std::unique_ptr<host::HostSession> session_;
};

// Options that load only the named plug-ins of `folder`.
host::HostOptions Only(const std::filesystem::path& folder, std::initializer_list<std::string> names);

}  // namespace hosttest
