/*
 * Builds a throwaway document for a test, either new with a number of page items or from a layout
 * description, and closes it again without saving. Changes go through host commands, as a user's
 * would, while reads go straight to the layout model and the stores. The calls share one document
 * reference, and item lists are collected afresh from it each time, so nothing cached can go
 * stale. Snapshot is independent of the fixture and turns a database into a map that tests can
 * compare.
 */
#include "DocumentFixture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "CmdUtils.h"
#include "IDocumentUtils.h"
#include "ILayoutDescription.h"
#include "IPageItemStore.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "IClassIDData.h"
#include "LayoutModel.h"

namespace hosttest {
namespace {

InterfacePtr<IDocumentUtils> Utils() {
    return InterfacePtr<IDocumentUtils>(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
}

}  // namespace

DocumentFixture::DocumentFixture(int items, const NewDocumentSettings& settings) {
    InterfacePtr<IDocumentUtils> utils = Utils();
    // A throw here leaves no fixture object, so the destructor does not run.
    if (!utils || utils->CreateNewDocument(settings, 2, &doc_) != 0) throw std::runtime_error("no new document");
    for (int i = 0; i < items; ++i) AddItem();
    if (host::Database* db = host::Database::From(DB())) {
        // Must follow the AddItem loop: each item is made by its own command, which would
        // otherwise stay behind as history ahead of the test's own steps.
        db->ClearHistory();
        db->SetModified(false);
    }
}

DocumentFixture::DocumentFixture(const Description& description) {
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    if (!descriptions || descriptions->OpenDescriptionText(description.json, &doc_) != 0) {
        throw std::runtime_error("the layout description cannot be opened: " +
                                 (descriptions ? descriptions->GetLastErrorMessage().GetUTF8String() : std::string()));
    }
}

DocumentFixture::~DocumentFixture() {
    // Covers both a released fixture, whose database is null, and a document the test closed
    // itself; liveness is tested before the reference is used any further.
    if (!doc_.GetDataBase() || !IsLiveDataBase(doc_.GetDataBase())) return;
    InterfacePtr<IDocumentUtils> utils = Utils();
    if (!utils) return;
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc_));
    if (handler) handler->Close(doc_, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

std::vector<UID> DocumentFixture::Items() const {
    std::vector<UID> items;
    for (UID spread : host::layout::Spreads(DB())) {
        for (UID item : host::layout::SpreadItems(DB(), spread)) items.push_back(item);
    }
    return items;
}

UIDRef DocumentFixture::Item(int index) const {
    const std::vector<UID> items = Items();
    // With two items, indexes 0 and 1 answer items, while 2 and -1 answer gNull.
    return index >= 0 && index < static_cast<int>(items.size()) ? UIDRef(DB(), items[static_cast<std::size_t>(index)])
                                                                 : UIDRef::gNull;
}

int DocumentFixture::ItemCount() const { return static_cast<int>(Items().size()); }

UIDRef DocumentFixture::AddItem(ClassID cls) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    if (!cmd) return UIDRef::gNull;
    InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
    if (data) data->Set(cls);
    cmd->SetItemList(UIDList(doc_));
    if (CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    // The same list that carried the document in is read back for the new item, so this is valid
    // only after the command succeeded.
    return cmd->GetItemList().GetRef(0);
}

int32_t DocumentFixture::SetItemBlock(const UIDRef& item, const std::vector<uint8_t>& block, PMIID store) {
    const ClassID cls = store == IID_IVENDORAITEMSTORE ? kVendoraItemStoreCmdBoss : kCorvaneItemStoreCmdBoss;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return 1;
    InterfacePtr<IPageItemStore> data(cmd, store);
    data->SetOwnerWord(PMString(store == IID_IVENDORAITEMSTORE ? "Vendora" : "Corvane", PMString::kNoTranslate));
    data->SetStoreBlock(block);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}

std::vector<uint8_t> DocumentFixture::ItemBlock(const UIDRef& item, PMIID store) const {
    std::vector<uint8_t> block;
    InterfacePtr<IPageItemStore> data(InstantiateAs<IPageItemStore>(item, store));
    if (data) data->GetStoreBlock(&block);
    return block;
}

std::map<uint32_t, host::ObjectState> Snapshot(const IDataBase* db) {
    std::map<uint32_t, host::ObjectState> states;
    const host::Database* d = host::Database::From(db);
    if (!d) return states;
    for (UID uid : d->UIDs()) {
        host::ObjectState state = d->Capture(uid);
        // Which records a loaded plug-in reads changes their order, not the
        // data: compare them in one order.
        std::sort(state.records.begin(), state.records.end(), [](const auto& a, const auto& b) {
            // Orders by iid first and by impl on a tie: (5, 2), (5, 3), (6, 1).
            return std::pair(a.iid, a.impl) < std::pair(b.iid, b.impl);
        });
        states.emplace(uid.Get(), std::move(state));
    }
    return states;
}

}  // namespace hosttest
