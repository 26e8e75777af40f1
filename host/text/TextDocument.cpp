#include "TextDocument.h"

#include <algorithm>

#include "CreateObject.h"
#include "Database.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "DocumentSetUp.h"
#include "IIntData.h"
#include "IRealNumberData.h"
#include "IStringData.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"
#include "TextStyles.h"

namespace host {
namespace {

constexpr uint16_t kVersion = 1;

void XferUIDs(IPMStream* s, std::vector<UID>& uids) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(uids.size());
    if (!XferCount(s, count, 4)) return;
    if (s->IsReading()) uids.assign(count, kInvalidUID);
    for (UID& uid : uids) s->XferUID(uid);
}

InterfacePtr<IDocument> DocumentOf(IDataBase* db) {
    if (!IsLiveDataBase(db)) return {};
    return InterfacePtr<IDocument>(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IID_IDOCUMENT)));
}

// One attribute value with the default a new document's root paragraph
// style gives it.
template <class Data, class Value>
void AddDefault(AttrSet& set, ClassID cls, PMIID iid, Value value, IDataBase* db) {
    InterfacePtr<Data> data(static_cast<Data*>(::CreateObject(cls, iid)));
    if (!data) return;
    data->Set(value);
    AttrValue captured;
    if (CaptureAttribute(data, db, &captured)) set.Set(std::move(captured));
}

UID NewStyle(IDataBase* db, const PMString& name, bool paragraph, const AttrSet& attributes) {
    const UID uid = db->NewUID(kTextStyleBoss);
    StyleInfoImpl* style = FindStyle(db, uid);
    if (!style) return kInvalidUID;
    style->SetUp(name, paragraph, kInvalidUID, attributes);
    return uid;
}

// Gives every new document its root styles.
[[maybe_unused]] const bool kTextSetUp = AddDocumentSetUp([](Database& db, UID) { SetUpDocumentText(&db); });

}  // namespace

std::vector<UID> StoryListImpl::Live() const {
    // Stories deleted with their last frame drop out of the list here.
    std::vector<UID> live;
    IDataBase* db = ::GetDataBase(this);
    for (UID story : stories_) {
        if (db && db->GetClass(story) == kTextStoryBoss) live.push_back(story);
    }
    return live;
}

int32_t StoryListImpl::GetStoryCount() const { return static_cast<int32_t>(Live().size()); }

UID StoryListImpl::GetNthStoryUID(int32_t n) const {
    const std::vector<UID> live = Live();
    return n >= 0 && n < static_cast<int32_t>(live.size()) ? live[static_cast<std::size_t>(n)] : kInvalidUID;
}

int32_t StoryListImpl::GetStoryIndex(UID story) const {
    const std::vector<UID> live = Live();
    auto it = std::find(live.begin(), live.end(), story);
    return it == live.end() ? -1 : static_cast<int32_t>(it - live.begin());
}

void StoryListImpl::Add(UID story) {
    PreDirty(this);
    stories_ = Live();
    stories_.push_back(story);
}

bool StoryListImpl::Remove(UID story) {
    auto it = std::find(stories_.begin(), stories_.end(), story);
    if (it == stories_.end()) return false;
    PreDirty(this);
    stories_.erase(it);
    return true;
}

void StoryListImpl::ReadWrite(IPMStream* s, ImplementationID) { XferUIDs(s, stories_); }

UID FontFamilyListImpl::GetNthFamily(int32_t n) const {
    return n >= 0 && n < GetFamilyCount() ? families_[static_cast<std::size_t>(n)] : kInvalidUID;
}

UID FontFamilyListImpl::FindFamily(const PMString& name) const {
    for (UID family : families_) {
        if (!name.IsEmpty() && GetFamilyName(family).Compare(false, name) == 0) return family;
    }
    return kInvalidUID;
}

PMString FontFamilyListImpl::GetFamilyName(UID family) const {
    if (std::find(families_.begin(), families_.end(), family) == families_.end()) return {};
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IStringData> name(
        db ? static_cast<IStringData*>(db->Instantiate(family, IID_ISTRINGDATA)) : nullptr);
    return name ? name->GetString() : PMString();
}

void FontFamilyListImpl::Add(UID family) {
    PreDirty(this);
    families_.push_back(family);
}

void FontFamilyListImpl::ReadWrite(IPMStream* s, ImplementationID) { XferUIDs(s, families_); }

UIDRef DocWorkspace(IDataBase* db) {
    InterfacePtr<IDocument> doc = DocumentOf(db);
    return doc ? doc->GetDocWorkSpace() : UIDRef::gNull;
}

StoryListImpl* FindStoryList(IDataBase* db) {
    if (!IsLiveDataBase(db)) return nullptr;
    InterfacePtr<IStoryList> list(static_cast<IStoryList*>(db->Instantiate(db->GetRootUID(), IID_ISTORYLIST)));
    return dynamic_cast<StoryListImpl*>(list.get());
}

FontFamilyListImpl* FindFontFamilies(IDataBase* db) {
    InterfacePtr<IFontFamilyList> list(InstantiateAs<IFontFamilyList>(DocWorkspace(db)));
    return dynamic_cast<FontFamilyListImpl*>(list.get());
}

void SetUpDocumentText(IDataBase* db) {
    StyleTableImpl* paragraphs = FindStyleTable(db, true);
    StyleTableImpl* characters = FindStyleTable(db, false);
    if (!paragraphs || !characters || paragraphs->GetStyleCount() > 0) return;
    AttrSet defaults;
    AddDefault<IRealNumberData>(defaults, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA, 12.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrLeadingBoss, IID_IREALNUMBERDATA, -1.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrTrackingBoss, IID_IREALNUMBERDATA, 0.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrKerningBoss, IID_IREALNUMBERDATA, 0.0, db);
    AddDefault<IRealNumberData>(defaults, kTextAttrBaselineShiftBoss, IID_IREALNUMBERDATA, 0.0, db);
    AddDefault<IBoolData>(defaults, kTextAttrLigaturesBoss, IID_IBOOLDATA, true, db);
    AddDefault<IBoolData>(defaults, kTextAttrUnderlineBoss, IID_IBOOLDATA, false, db);
    AddDefault<IBoolData>(defaults, kTextAttrSuperscriptBoss, IID_IBOOLDATA, false, db);
    AddDefault<IIntData>(defaults, kTextAttrAlignmentBoss, IID_IINTDATA, 0, db);
    paragraphs->Add(NewStyle(db, kRootParagraphStyleName, true, defaults));
    characters->Add(NewStyle(db, kRootCharacterStyleName, false, {}));
}

// The document's text option (interface 0x244), on unless switched off.
class DocTextOption : public CPMUnknown<IBoolData> {
public:
    using CPMUnknown::CPMUnknown;
    bool Get() const override { return value_; }
    void Set(bool value) override {
        if (value == value_) return;
        PreDirty(this);
        value_ = value;
    }
    void ReadWrite(IPMStream* s, ImplementationID) { s->XferBool(value_); }

private:
    bool value_ = true;
};

REGISTER_PERSISTENT_IMPLEMENTATION(StoryListImpl, kStoryListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(FontFamilyListImpl, kFontFamilyListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(DocTextOption, kDocTextOptionImpl.Get());

}  // namespace host
