// Shared set-up of the text-range and import tests: a host whose Corvane
// plug-in is the one linked into the test, a document with one text frame,
// and short ways to fill, format and read its story.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionHelpers.h"
#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "IAttributeStrand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IIntData.h"
#include "INewPageItemCmdData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/tests/LinkedCorvane.h"

namespace texttest {

using hosttest::Session;

using hosttest::Process;

// Creates the attribute boss and sets its value through IRealNumberData, then hands it back as a
// plain IPMUnknown, the type that List takes. Set is skipped when no such object can be created.
inline InterfacePtr<IPMUnknown> Real(ClassID cls, PMReal value) {
    InterfacePtr<IRealNumberData> data(CreateObject2<IRealNumberData>(cls));
    if (data) data->Set(value);
    return InterfacePtr<IPMUnknown>(data, IID_IUNKNOWN);
}
inline InterfacePtr<IPMUnknown> Int(ClassID cls, int32_t value) {
    InterfacePtr<IIntData> data(CreateObject2<IIntData>(cls));
    if (data) data->Set(value);
    return InterfacePtr<IPMUnknown>(data, IID_IUNKNOWN);
}
// Applies the attributes in the order given. The pointers are raw, so the caller's smart pointers
// must keep the attributes alive while the list is built.
inline AttributeBossList List(std::initializer_list<IPMUnknown*> attributes) {
    AttributeBossList list;
    for (IPMUnknown* attribute : attributes) list.ApplyAttribute(attribute);
    return list;
}

// Records the classes of the commands processed; optionally skips (as
// done) the first command of one class.
class CommandLog : public ICommandInterceptor {
public:
    // Installation lasts exactly as long as the object. AddRef and Release do nothing, so the
    // scope alone decides its lifetime, and the log must be destroyed while the session's command
    // processor still exists.
    explicit CommandLog(ClassID skipFirst = kInvalidClass) : skip_(skipFirst) {
        Session<ICommandProcessor>()->InstallInterceptor(this);
    }
    virtual ~CommandLog() { Session<ICommandProcessor>()->DeinstallInterceptor(this); }
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand* cmd) override {
        // The class is logged before the command runs, and kCmdNotHandled then lets it go on, so a
        // command that is later skipped or fails is still in the list.
        classes.push_back(GetClass(cmd));
        return kCmdNotHandled;
    }
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override {
        // Clearing skip_ at the first match limits the skip to one command. With skipFirst X and
        // the commands X, Y, X processed in turn, all three are logged, the first X never does its
        // work, and Y and the second X run.
        if (skip_ != kInvalidClass && GetClass(cmd) == skip_) {
            skip_ = kInvalidClass;
            return kCmdHandled;
        }
        return kCmdNotHandled;
    }
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand*) override { return kCmdNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    std::vector<ClassID> classes;

private:
    ClassID skip_;
};

class TextHost : public ::testing::Test {
protected:
    // The members below are built before this body runs, so the host is already up and events
    // raised while the document and frame were made are dropped. Alerts() then reports only what
    // the test itself caused.
    TextHost() {
        host::ui::Driver()->SetReportStream(nullptr);
        host::ui::Driver()->ClearEvents();
    }
    // Runs before the members are destroyed, so an error that a test provoked is gone when the
    // document closes and cannot reach the next test.
    void TearDown() override { ClearGlobalErrorCode(); }

    // Replaces the story's text (its final mark stays).
    void SetText(std::u16string_view text) {
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        // A story holding "abc" has length 4 with its final mark, so 3 characters are replaced. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(Process(cmds->ReplaceCmd(0, model->TotalLength() - 1, WideString(text))), 0);
    }
    // The story's text without its final mark.
    std::u16string Text() const {
        WideString text;
        model->CopyRange(0, model->TotalLength() - 1, &text);
        return text.UTF16();
    }
    std::string Utf8() const { return PMString(WideString(Text())).GetUTF8String(); }
    // Takes a start and a length, not an end index, and returns the command's error code, 0 on
    // success.
    int32_t Apply(int32_t start, int32_t length, const AttributeBossList& list) {
        return Process(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, start, length, list));
    }
    template <class T>
    InterfacePtr<T> InEffect(int32_t index, ClassID cls, PMIID iid = T::kDefaultIID) const {
        // The cast is unchecked: an iid passed explicitly must name an interface of type T.
        return InterfacePtr<T>(static_cast<T*>(
            Session<ITextAttributeUtils>()->QueryAttributeInEffect(story, index, cls, iid)));
    }
    double SizeAt(int32_t index) const {
        InterfacePtr<IRealNumberData> size = InEffect<IRealNumberData>(index, kTextAttrPointSizeBoss);
        // -1 stands for an attribute that was not found, so a missing value cannot pass for a size
        // of 0.
        return size ? size->Get() : -1;
    }
    int32_t AlignmentAt(int32_t index) const {
        InterfacePtr<IIntData> value = InEffect<IIntData>(index, kTextAttrAlignmentBoss);
        return value ? value->Get() : -1;
    }
    static std::vector<host::ui::UIEvent> Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }

    static UIDRef NewTextFrame(IDataBase* db) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
        data->Set(UIDRef::gNull, PMRect(0, 0, 300, 200), IFrameContentKind::kText);
        // The item list serves both ways: it goes in holding the parent, here the database's root,
        // and after processing it is read again for the new frame.
        cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
        if (CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
        return cmd->GetItemList().GetRef(0);
    }

    // The order of these members matters. Each initializer uses one above it: the document needs
    // the running host, the frame the document, the story the frame and the model the story.
    // Destruction goes the other way, so the model is released before the document closes and the
    // host ends.
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    hosttest::DocumentFixture doc;
    UIDRef frame = NewTextFrame(doc.DB());
    UIDRef story = Session<ITextUtils>()->GetStoryOfFrame(frame);
    InterfacePtr<ITextModel> model{InstantiateAs<ITextModel>(story)};
};

}  // namespace texttest
