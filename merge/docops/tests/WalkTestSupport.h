// Shared set-up of the document-operation tests: a host without plug-ins,
// the walk fixture opened from its layout description, and short ways to
// find its items and layers.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "CreateObject.h"
#include "DocumentFixture.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "RecordingCallbacks.h"
#include "TestHost.h"

namespace walktest {

inline std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(DOCOPS_FIXTURE_DIR) + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The walk fixture's items by the width of their path box.
inline const std::map<int, std::string>& WalkNames() {
    static const std::map<int, std::string> names{
        {101, "mA"},  {102, "mB"},  {103, "back1"}, {104, "p1a"}, {105, "p1b"}, {106, "hid1"}, {107, "g1a"},
        {108, "g1b"}, {20, "in1"},  {118, "g1"},    {110, "t2"},  {111, "pb2"}, {112, "t3"},  {113, "p4"},
    };
    return names;
}

inline InterfacePtr<IDocument> DocumentOf(const UIDRef& doc) {
    return InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc));
}

inline bool LayerLocked(IDocument* document, const PMString& name) {
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    InterfacePtr<IDocumentLayer> layer(
        InstantiateAs<IDocumentLayer>(UIDRef(::GetDataBase(document), layers->FindByName(name))));
    return layer && layer->IsLocked();
}

// The item named `name` among the top-level items of the document's spreads.
inline UIDRef FindItem(const hosttest::DocumentFixture& doc, const std::string& name) {
    for (int i = 0; i < doc.ItemCount(); ++i)
        if (NameOf(doc.Item(i), WalkNames()) == name) return doc.Item(i);
    return UIDRef::gNull;
}

// Cancels every command of one class, for the failure paths of the helpers
// that run it.
class RefuseCommandsOf : public ICommandInterceptor {
public:
    explicit RefuseCommandsOf(ClassID cls) : cls_(cls) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptScheduleCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override { return Intercepts(cmd); }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand* cmd) override {
        return GetClass(cmd) == cls_ ? kCmdCancelled : kCmdNotHandled;
    }

private:
    ClassID cls_;
};

// Cancels the `nth` command of one class (1-based) at its Do; every other
// command runs.
class CancelNthCommandOf : public ICommandInterceptor {
public:
    CancelNthCommandOf(ClassID cls, int32_t nth) : cls_(cls), nth_(nth) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override {
        if (GetClass(cmd) != cls_) return kCmdNotHandled;
        return ++seen_ == nth_ ? kCmdCancelled : kCmdNotHandled;
    }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand*) override { return kCmdNotHandled; }
    int32_t Seen() const { return seen_; }

private:
    ClassID cls_;
    int32_t nth_;
    int32_t seen_ = 0;
};

}  // namespace walktest
