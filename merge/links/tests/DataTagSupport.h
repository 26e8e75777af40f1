// Shared set-up of the data-tag tests: a host on a virtual clock whose
// Corvane plug-in is the one linked into the test, a document with one
// story, and small readers of what the story holds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SessionHelpers.h"
#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "INewPageItemCmdData.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TestHome.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/tests/LinkedCorvane.h"
#include "links/VarLinkRec.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace datatagtest {

using hosttest::Session;

inline host::HostOptions Options() {
    host::HostOptions options = mergetest::LinkedCorvane();
    options.virtualClockUtcMs = 1772841600000;  // 7 March 2026 00:00 UTC
    return options;
}

using hosttest::Process;

inline UIDRef NewStory(IDataBase* db) {
    InterfacePtr<ICommand> cmd(Session<ITextUtils>()->BuildNewStoryCmd(db));
    if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    return cmd->GetItemList().GetRef(0);
}

// A new text frame on the first spread, and its story.
inline UIDRef NewTextFrame(IDataBase* db) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    if (!cmd) return UIDRef::gNull;
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    data->Set(UIDRef::gNull, PMRect(0, 0, 200, 100), IFrameContentKind::kText);
    cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        ClearGlobalErrorCode();
        return UIDRef::gNull;
    }
    return cmd->GetItemList().GetRef(0);
}

inline UIDRef StoryOfFrame(const UIDRef& frame) { return Session<ITextUtils>()->GetStoryOfFrame(frame); }

inline InterfacePtr<ITextModel> Model(const UIDRef& story) {
    return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(story));
}

inline int32_t Insert(const UIDRef& story, int32_t at, std::u16string_view text) {
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
    return Process(cmds->InsertCmd(at, WideString(text)));
}

// The story's text without its final mark.
inline std::u16string Text(const UIDRef& story) {
    WideString text;
    InterfacePtr<ITextModel> model = Model(story);
    if (model) model->CopyRange(0, model->TotalLength() - 1, &text);
    return text.UTF16();
}

inline PMString Plain(const char* text) { return PMString(text, PMString::kNoTranslate); }

// A pointer block holding `bytes`.
inline void* Block(const std::vector<uint8_t>& bytes) {
    void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
    if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}
// The bytes of a pointer block, which is freed.
inline std::vector<uint8_t> Take(void* block) {
    std::vector<uint8_t> bytes;
    if (!block) return bytes;
    const auto* p = static_cast<const uint8_t*>(block);
    bytes.assign(p, p + GetPtrSize(block));
    DisposePtr(block);
    return bytes;
}

inline void SetPStr(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}
inline std::string PStr(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// A kind-0 link with the key and the extraction record, encoded.
inline void* LinkBlock(const std::string& key, const std::string& record = "ER1") {
    dbLinkRec link{};
    SetPStr(link.key, key);
    SetPStr(link.extractionRecord, record);
    void* block = nullptr;
    EncodeVarLinkRec(&link, &block, 0);
    return block;
}

// The alerts recorded, as their texts.
inline std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (const host::ui::UIEvent& event : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert))
        texts.push_back(event.text);
    return texts;
}

// Saves the document to `name` in the test's home, closes it and opens the
// file again; the reopened document, or nil.
inline UIDRef SaveAndReopen(hosttest::DocumentFixture& doc, const std::string& name) {
    InterfacePtr<IDocumentUtils> utils = Session<IDocumentUtils>();
    const auto folder = hosttest::TestHome::Current() / "datatags";
    std::filesystem::create_directories(folder);
    const IDFile file((folder / name).string());
    {
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
        if (!handler || handler->SaveAs(doc.Doc(), file, 0) != 0) return UIDRef::gNull;
        if (handler->Close(doc.Doc(), 0, false, IDocFileHandler::kCloseWithoutSaving) != 0) return UIDRef::gNull;
    }
    doc.Release();
    UIDRef reopened;
    utils->OpenDocument(file, 0, false, &reopened);
    return reopened;
}

inline UIDRef StoryOf(const UIDRef& doc, int32_t n = 0) {
    InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc));
    return list ? UIDRef(doc.GetDataBase(), list->GetNthStoryUID(n)) : UIDRef::gNull;
}

class DataTagTest : public ::testing::Test {
protected:
    DataTagTest() {
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->SetReportStream(nullptr);
        MergeModuleMode = 0;
    }
    ~DataTagTest() override {
        MergeModuleMode = 0;
        ClearGlobalErrorCode();
    }

    InterfacePtr<IVNCVDataTagManager> Manager() { return Session<IVNCVDataTagManager>(); }
    InterfacePtr<ITextModel> StoryModel() { return Model(story); }
    // The current mode's keys.
    void Keys(PMString* keys) { FillTagDataKeyNames(keys, MergeModuleMode); }
    // Tags [start, start + length) with a new link keyed `key`.
    int16_t Tag(int32_t start, int32_t length, const std::string& key) {
        PMString keys[4];
        Keys(keys);
        return Manager()->ApplyDataTag(StoryModel().get(), keys, LinkBlock(key), start, length);
    }
    // The tag at `at` (length 0) as "start+length", or "none".
    std::string TagAt(int32_t at, int32_t length = 0) {
        PMString keys[4];
        int32_t start = at, len = length, tagStart = 0, tagLength = 0;
        Manager()->GetDataTagAt(StoryModel().get(), keys, &start, &len, nullptr, &tagStart, &tagLength);
        return tagStart < 0 ? "none" : std::to_string(tagStart) + "+" + std::to_string(tagLength);
    }

    hosttest::TestHost host_{Options()};
    hosttest::DocumentFixture doc{0};
    UIDRef story = NewStory(doc.DB());
};

}  // namespace datatagtest
