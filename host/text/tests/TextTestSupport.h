// Shared set-up of the text tests: a host session, stories made through the
// host's commands, attributes made in a line, and a readable picture of a
// story's runs.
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
#include "IBoolData.h"
#include "ICommandProcessor.h"
#include "IClassIDData.h"
#include "INewPageItemCmdData.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IStoryList.h"
#include "IDataTagTextAttr.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TestHome.h"
#include "TestHost.h"

namespace texttest {

inline host::HostOptions NoPlugIns() { return hosttest::Only(hosttest::PlugInFolder(), {}); }

using hosttest::Session;

using hosttest::Process;

inline UIDRef NewStory(IDataBase* db) {
    InterfacePtr<ICommand> cmd(Session<ITextUtils>()->BuildNewStoryCmd(db));
    if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    return cmd->GetItemList().GetRef(0);
}

inline InterfacePtr<ITextModel> Model(const UIDRef& story) { return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(story)); }
inline InterfacePtr<ITextModelCmds> Cmds(const UIDRef& story) {
    return InterfacePtr<ITextModelCmds>(InstantiateAs<ITextModelCmds>(story));
}

// The story's whole text, the final mark as "$".
inline std::u16string Text(const UIDRef& story) {
    WideString text;
    InterfacePtr<ITextModel> model = Model(story);
    if (model) model->CopyRange(0, model->TotalLength(), &text);
    std::u16string units = text.UTF16();
    if (!units.empty() && units.back() == u'\r') units.back() = u'$';
    return units;
}

inline int32_t Insert(const UIDRef& story, int32_t at, std::u16string_view text) {
    return Process(Cmds(story)->InsertCmd(at, WideString(text)));
}
inline int32_t Delete(const UIDRef& story, int32_t start, int32_t length) {
    return Process(Cmds(story)->DeleteCmd(start, length));
}
inline int32_t Replace(const UIDRef& story, int32_t start, int32_t length, std::u16string_view text) {
    return Process(Cmds(story)->ReplaceCmd(start, length, WideString(text)));
}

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
inline InterfacePtr<IPMUnknown> Bool(ClassID cls, bool value) {
    InterfacePtr<IBoolData> data(CreateObject2<IBoolData>(cls));
    if (data) data->Set(value);
    return InterfacePtr<IPMUnknown>(data, IID_IUNKNOWN);
}
// A Corvane data tag with its four texts, the stamp and a data block.
inline InterfacePtr<IPMUnknown> DataTag(int32_t stamp, std::vector<uint8_t> data = {1, 2, 3},
                                        ClassID cls = kCorvaneDataTagAttrBoss) {
    InterfacePtr<IDataTagTextAttr> tag(CreateObject2<IDataTagTextAttr>(cls));
    if (!tag) return {};
    const char* texts[] = {cls == kVendoraDataTagAttrBoss ? "Vendora" : "Corvane", "Highlight", "Green", "Spare"};
    for (int i = 0; i < 4; ++i) tag->SetText(i + 1, PMString(texts[i], PMString::kNoTranslate));
    tag->SetStamp(stamp);
    tag->SetData(data);
    return InterfacePtr<IPMUnknown>(tag, IID_IUNKNOWN);
}

inline AttributeBossList List(std::initializer_list<IPMUnknown*> attributes) {
    AttributeBossList list;
    for (IPMUnknown* attribute : attributes) list.ApplyAttribute(attribute);
    return list;
}

inline int32_t Apply(const UIDRef& story, int32_t start, int32_t length, const AttributeBossList& list) {
    return Process(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, start, length, list));
}
inline int32_t Clear(const UIDRef& story, int32_t start, int32_t length, std::vector<ClassID> classes) {
    return Process(Session<ITextAttributeUtils>()->BuildClearOverridesCmd(story, start, length, classes));
}

inline InterfacePtr<IAttributeStrand> Strand(const UIDRef& story, bool paragraph = false) {
    InterfacePtr<ITextModel> model = Model(story);
    if (!model) return {};
    return InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
        paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
}

// The point size in effect at `index`, or -1.
inline PMReal SizeAt(const UIDRef& story, int32_t index) {
    InterfacePtr<IRealNumberData> size(static_cast<IRealNumberData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, index, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA)));
    return size ? size->Get() : -1;
}

// The data-tag stamp of the character run at `index`, or -1.
inline int32_t StampAt(const UIDRef& story, int32_t index, ClassID cls = kCorvaneDataTagAttrBoss) {
    InterfacePtr<IDataTagTextAttr> tag(
        static_cast<IDataTagTextAttr*>(Strand(story)->QueryAttributeAt(index, cls, IID_IDATATAGTEXTATTR, nullptr)));
    return tag ? tag->GetStamp() : -1;
}

// Saves `doc` to `name` in the test's home, closes it and opens it again;
// answers the reopened document (nil on failure).
inline UIDRef SaveAndReopen(const UIDRef& doc, const std::string& name) {
    InterfacePtr<IDocumentUtils> utils = Session<IDocumentUtils>();
    const auto folder = hosttest::TestHome::Current() / "text";
    std::filesystem::create_directories(folder);
    const IDFile file((folder / name).string());
    {
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
        if (!handler || handler->SaveAs(doc, file, 0) != 0) return UIDRef::gNull;
        if (handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving) != 0) return UIDRef::gNull;
    }
    UIDRef reopened;
    utils->OpenDocument(file, 0, false, &reopened);
    return reopened;
}

// A new frame (a text frame unless said otherwise) on the first spread,
// made with the new-page-item command.
inline UIDRef NewFrame(IDataBase* db, const PMRect& bounds = PMRect(0, 0, 200, 100),
                       IFrameContentKind::ContentKind content = IFrameContentKind::kText) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    if (!cmd) return UIDRef::gNull;
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    data->Set(UIDRef::gNull, bounds, content);
    cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        ClearGlobalErrorCode();
        return UIDRef::gNull;
    }
    return cmd->GetItemList().GetRef(0);
}

inline UIDRef StoryOfFrame(const UIDRef& frame) { return Session<ITextUtils>()->GetStoryOfFrame(frame); }

// The n-th story of a document.
inline UIDRef StoryOf(const UIDRef& doc, int32_t n = 0) {
    InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc));
    return list ? UIDRef(doc.GetDataBase(), list->GetNthStoryUID(n)) : UIDRef::gNull;
}

// The lengths of the character (or paragraph) runs, in order.
inline std::vector<int32_t> RunLengths(const UIDRef& story, bool paragraph = false) {
    std::vector<int32_t> lengths;
    InterfacePtr<IAttributeStrand> strand = Strand(story, paragraph);
    InterfacePtr<ITextModel> model = Model(story);
    for (int32_t at = 0; strand && at < model->TotalLength();) {
        int32_t length = 0;
        strand->GetRunAttributes(at, nullptr, &length);
        if (length <= 0) break;
        lengths.push_back(length);
        at += length;
    }
    return lengths;
}

// Hosts with and without the text tests' plug-in (its own attribute classes).
inline host::HostOptions WithPlugIn() { return hosttest::Only(hosttest::TestPlugInFolder("text"), {"TestTextAttr"}); }
inline host::HostOptions WithoutPlugIn() { return hosttest::Only(hosttest::TestPlugInFolder("text"), {}); }

// Opens a document file; the nil reference when it cannot be opened.
inline UIDRef OpenFile(const std::filesystem::path& file) {
    UIDRef doc;
    Session<IDocumentUtils>()->OpenDocument(IDFile(file.string()), 0, false, &doc);
    return doc;
}

// Saves `doc` as `file` (it stays open); answers the handler's result.
inline int32_t SaveAsFile(const UIDRef& doc, const std::filesystem::path& file) {
    InterfacePtr<IDocFileHandler> handler(Session<IDocumentUtils>()->QueryDocFileHandler(doc));
    return handler ? handler->SaveAs(doc, IDFile(file.string()), 0) : -1;
}

// A host session, a fresh document and one story holding `text`.
class StoryFixture : public ::testing::Test {
protected:
    explicit StoryFixture(std::u16string text) : text_(std::move(text)) {}

    hosttest::TestHost host{NoPlugIns()};
    hosttest::DocumentFixture doc;
    UIDRef story = NewStory(doc.DB());

    void SetUp() override {
        ASSERT_TRUE(story.ExistsInDB());
        ASSERT_EQ(Insert(story, 0, text_), 0);
    }
    InterfacePtr<ICommandProcessor> Processor() { return Session<ICommandProcessor>(); }

private:
    std::u16string text_;
};

}  // namespace texttest
