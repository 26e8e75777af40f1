// A document's property set (on its root) with the command that changes it,
// and the pair of values on its workspace.
#include "DocumentProperties.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "CreateObject.h"
#include "CommandFailure.h"
#include "DocumentSignals.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host {
namespace {

inline constexpr ImplementationID kPersistDocumentPropertiesImpl{0x7F2B01};
inline constexpr ImplementationID kDocumentPropertiesCmdDataImpl{0x7F2B02};
inline constexpr ImplementationID kSetDocumentPropertiesCmdImpl{0x7F2B03};
inline constexpr ImplementationID kPersistIntPairDataImpl{0x7F2B04};

constexpr uint16_t kDocumentPropertiesVersion = 1;
// A stored text is at least its 32-bit count.
constexpr std::size_t kStoredTextSize = 4;

// Transfers a count and then that many texts, in either direction. When XferCount turns the count
// down, the list is emptied, so no earlier entries pass for the result.
void XferTextList(IPMStream* s, K2Vector<PMString>& list) {
    uint32_t count = static_cast<uint32_t>(list.size());
    if (!XferCount(s, count, kStoredTextSize)) {
        list.clear();
        return;
    }
    // The slots must exist before the loop, which transfers into them by reference. A count of 0
    // leaves an empty list and transfers no texts.
    if (s->IsReading()) list.assign(count, PMString());
    for (PMString& text : list) s->XferString(text);
}

// The property set; kept with the document on its root, plain as the data
// of the set command.
template <bool Persistent>
class DocumentProperties : public CPMUnknown<IDocumentProperties> {
public:
    using CPMUnknown::CPMUnknown;
    // The reference points into this object: it lasts only as long as the object does, and a later
    // Set changes what it shows.
    const DocumentPropertySet& Get() const override { return set_; }
    void Set(const DocumentPropertySet& properties) override {
        if (properties == set_) return;
        // Compiled in only for the copy on the document's root; the command's data has no stored
        // object to mark.
        if constexpr (Persistent) PreDirty(this);
        set_ = properties;
    }
    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, kDocumentPropertiesVersion)) return;
        s->XferString(set_.firstText);
        s->XferString(set_.secondText);
        XferTextList(s, set_.firstList);
        XferTextList(s, set_.secondList);
    }

private:
    DocumentPropertySet set_;
};

using PersistDocumentProperties = DocumentProperties<true>;
using DocumentPropertiesCmdData = DocumentProperties<false>;

// Both numbers are set in one call, so a single mark covers the pair, and changing just one of
// them still goes through the same path.
class PersistIntPairData : public CPMUnknown<IIntPairData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetFirst() const override { return first_; }
    int32_t GetSecond() const override { return second_; }
    void Set(int32_t first, int32_t second) override {
        if (first == first_ && second == second_) return;
        PreDirty(this);
        first_ = first;
        second_ = second;
    }
    // No version leads this pair: the stored form is exactly two 32-bit values, first then second.
    // A further field would leave a reader nothing to tell the two forms apart.
    void ReadWrite(IPMStream* s, ImplementationID) {
        s->XferInt32(first_);
        s->XferInt32(second_);
    }

private:
    int32_t first_ = 0;
    int32_t second_ = 0;
};

// The caller puts the new set on the command's data and the document's root in the item list. Do
// replaces the whole set, so a caller who wants to change one text must fill in the others with
// their present values.
class SetDocumentPropertiesCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Document Properties"); }
    void Do() override {
        InterfacePtr<IDocumentProperties> data(this, IID_IDOCUMENTPROPERTIESCMDDATA);
        InterfacePtr<IDocumentProperties> target = Target();
        // Both ends are checked before anything is written, so a command that fails here leaves
        // the properties as they were.
        if (!data || !target) return FailCommand();
        target->Set(data->Get());
    }
    void DoNotify() override {
        // The item is touched only while its database is live. The broadcast does not depend on
        // whether Set found a difference, so observers may hear of a set equal to the old one.
        if (IsLiveDataBase(GetItemList().GetDataBase()))
            BroadcastChange(GetItemList().GetRef(0), MessageID{GetClass(this).Get()},
                            ProtocolID{IID_IDOCUMENTPROPERTIES.Get()}, this);
    }

private:
    // The properties of the document the item list names: its root, nothing
    // else, so that a stray page item cannot stand for its document.
    InterfacePtr<IDocumentProperties> Target() const {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // The order counts: the length test ensures there is an item 0 to ask for, and the live
        // test comes before `db` is used to get its root.
        if (items.Length() != 1 || !IsLiveDataBase(db) || items.GetRef(0).GetUID() != db->GetRootUID()) return {};
        InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(items.GetRef(0)));
        // A root that does not answer IDocument gives null here, which Do reports as a failure.
        return InterfacePtr<IDocumentProperties>(doc ? InstantiateAs<IDocumentProperties>(items.GetRef(0)) : nullptr);
    }
};

REGISTER_PERSISTENT_IMPLEMENTATION(PersistDocumentProperties, kPersistDocumentPropertiesImpl.Get());
REGISTER_IMPLEMENTATION(DocumentPropertiesCmdData, kDocumentPropertiesCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(SetDocumentPropertiesCmd, kSetDocumentPropertiesCmdImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PersistIntPairData, kPersistIntPairDataImpl.Get());

}  // namespace
}  // namespace host
