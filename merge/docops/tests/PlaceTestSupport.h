// Shared set-up of the placing tests: a host without plug-ins, an empty
// document, the place fixtures copied into a folder of the test's own, new
// frames in spread coordinates, and a recorder of the commands processed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IHierarchy.h"
#include "ILockPosition.h"
#include "IPDFPlacePrefs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "SessionWorkspace.h"
#include "TestHost.h"
#include "docops/place/PlaceLayout.h"

namespace placetest {

// Records the class of every command processed (and optionally cancels
// one class), without changing what the others do.
class CommandRecorder : public ICommandInterceptor {
public:
    // Construction hands the processor this object's address and the destructor takes it back, so
    // the recorder sees just the commands processed during its own scope and must not be moved
    // meanwhile. With the default kInvalidClass no real command class matches and nothing is
    // cancelled.
    explicit CommandRecorder(ClassID refuse = kInvalidClass) : refuse_(refuse) {
        hosttest::Session<ICommandProcessor>()->InstallInterceptor(this);
    }
    virtual ~CommandRecorder() { hosttest::Session<ICommandProcessor>()->DeinstallInterceptor(this); }
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // The lifetime is that of the C++ scope, so reference counting does nothing here: an interface
    // pointer letting go of the recorder must not delete it.
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand* cmd) override {
        // Noted before the answer is chosen, so a cancelled command is counted too.
        classes.push_back(GetClass(cmd));
        return GetClass(cmd) == refuse_ ? kCmdCancelled : kCmdNotHandled;
    }
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDo(ICommand*) override { return kCmdNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand*) override { return kCmdNotHandled; }

    int Count(ClassID cls) const { return int(std::count(classes.begin(), classes.end(), cls)); }
    std::vector<ClassID> classes;

private:
    ClassID refuse_;
};

class PlaceFixture : public ::testing::Test {
protected:
    PlaceFixture() {
        // Counted over the whole process while the process id keeps parallel runs apart: the
        // second fixture of process 4711 gets a folder ending in "-4711-2".
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("corvane-docops-place-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        // Process ids are reused, so a folder of this name may be left from an earlier run;
        // copy_file would throw on a file that already exists.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Tests may change their copies freely. The fixture folder must hold plain files only,
        // because the loop does not descend and copy_file does not take a directory.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(DOCOPS_FIXTURE_DIR) + "/place"))
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    }
    ~PlaceFixture() override {
        ClearGlobalErrorCode();
        std::filesystem::remove_all(dir);
    }

    IDataBase* DB() const { return doc.DB(); }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    UIDRef Spread() const { return GetSpreadRef(doc.Doc(), 0); }
    UIDRef Frame(const PMRect& bounds, IFrameContentKind::ContentKind kind = IFrameContentKind::kGraphic) {
        return CreateFrameOnSpread(Spread(), bounds, kind);
    }
    static UIDRef ChildOf(const UIDRef& item, int32_t index = 0) {
        InterfacePtr<IHierarchy> h(InstantiateAs<IHierarchy>(item));
        // Gives the null reference for an item without a hierarchy and for an index at or past the
        // count: with one child, index 1 is already out.
        if (!h || index >= h->GetChildCount()) return UIDRef::gNull;
        return UIDRef(item.GetDataBase(), h->GetChildUID(index));
    }
    static int32_t ChildCount(const UIDRef& item) {
        InterfacePtr<IHierarchy> h(InstantiateAs<IHierarchy>(item));
        return h ? h->GetChildCount() : 0;
    }
    static bool Locked(const UIDRef& item) {
        InterfacePtr<ILockPosition> lock(InstantiateAs<ILockPosition>(item));
        return lock && lock->IsLocked();
    }
    static InterfacePtr<IPDFPlacePrefs> Prefs() {
        return InterfacePtr<IPDFPlacePrefs>(InstantiateAs<IPDFPlacePrefs>(GetSessionWorkspace()));
    }

    // Members are built in this order and destroyed in reverse, so the host exists before the
    // document opens and goes only after it has closed.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{0};
    std::filesystem::path dir;
};

}  // namespace placetest
