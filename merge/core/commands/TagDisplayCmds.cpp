/*
 * Changes one of three tag-display settings of a document through a single command template, where
 * a constant record supplies the setter, name key, message and notification scope.
 * ProcessTagDisplayCmd creates the command and fills in its value and document before processing
 * it. The command writes the preference in Do and announces it in DoNotify, and each step finds
 * the preferences anew from the document's database.
 */
#include "core/commands/TagDisplayCmds.h"

#include "CmdUtils.h"
#include "Command.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "IDocumentStore.h"
#include "ISubject.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace {

// The member pointer lets one Do body serve all the settings.
struct TagDisplaySetting {
    void (IDocumentStore::*set)(int16_t);
    const char* nameKey;
    MessageID change;
    bool notifyDocument;
};

// These records must stay at namespace scope: the template takes them by reference, which needs
// objects with static storage.
constexpr TagDisplaySetting kDisplayed{&IDocumentStore::SetDataTagsDisplayed,
                                       "0x1B9B00kVNCVSetTagDisplayedSequenceStringKey", MessageID{0x1B9B07}, false};
constexpr TagDisplaySetting kHilited{&IDocumentStore::SetDataTagsHighlighted,
                                     "0x1B9B00kVNCVSetTagHilitedSequenceStringKey", MessageID{0x1B9B09}, true};
constexpr TagDisplaySetting kChartTags{&IDocumentStore::SetChartTagsDisplayed,
                                       "0x1B9B00kVNCVSetSarnetChartTagsDisplayedSequenceStringKey",
                                       MessageID{0x1B9B21}, true};

InterfacePtr<IDocument> RootDocument(IDataBase* db) {
    if (!db) return InterfacePtr<IDocument>();
    return InterfacePtr<IDocument>(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
}

// The tag-display preferences of the document whose database `db` is.
InterfacePtr<IDocumentStore> TagDisplayPrefs(IDataBase* db) {
    InterfacePtr<IDocument> document = RootDocument(db);
    if (!document) return InterfacePtr<IDocumentStore>();
    // The preferences sit on the document's workspace, not on the document object itself.
    return InterfacePtr<IDocumentStore>(InstantiateAs<IDocumentStore>(document->GetDocWorkSpace()));
}

// A null object or one without a subject is passed over silently, so missing preferences do not
// fail the command.
void Notify(IPMUnknown* object, MessageID change, ProtocolID protocol, IPMUnknown* changedBy) {
    if (!object) return;
    InterfacePtr<ISubject> subject(object, IID_ISUBJECT);
    if (subject) subject->Change(change, protocol, changedBy);
}

template <const TagDisplaySetting& Setting>
class TagDisplayCmd : public Command {
public:
    using Command::Command;

    void Do() override {
        InterfacePtr<IBoolData> value(this, IID_IBOOLDATA);
        InterfacePtr<IUIDData> target(this, IID_IUIDDATA);
        // Missing boolean data counts as false.
        value_ = value && value->Get();
        if (target) {
            db_ = target->GetItemDataBase();
            uid_ = target->GetUID();
        }
        InterfacePtr<IDocumentStore> prefs = TagDisplayPrefs(db_);
        if (prefs) ((*prefs).*Setting.set)(value_ ? 1 : 0);
    }

    void DoNotify() override {
        // The target was taken from the same UID data that Do reads, so both reach the same
        // preferences.
        InterfacePtr<IDocumentStore> prefs = TagDisplayPrefs(GetTarget());
        Notify(prefs.get(), Setting.change, kTagDisplayProtocol, this);
        if (!Setting.notifyDocument) return;
        InterfacePtr<IDocument> document = RootDocument(GetTarget());
        Notify(document.get(), Setting.change, kDocumentChangeProtocol, this);
    }

    PMString CreateName() override { return PMString(Setting.nameKey, PMString::kDontTranslateDuringCall); }

    void SetUpTarget() override {
        InterfacePtr<IUIDData> target(this, IID_IUIDDATA);
        SetTarget(target ? target->GetItemDataBase() : nullptr);
    }

private:
    bool value_ = false;
    IDataBase* db_ = nullptr;
    UID uid_ = kInvalidUID;
};

using VNCVSetTagDisplayedCmd = TagDisplayCmd<kDisplayed>;
using VNCVSetTagHilitedCmd = TagDisplayCmd<kHilited>;
using VNCVSetSarnetChartTagsDisplayedCmd = TagDisplayCmd<kChartTags>;

// These are implementation IDs, not the class IDs callers pass. 0x1B9B07 here is the highlighting
// implementation, while as a ClassID it creates the command that shows data tags.
REGISTER_IMPLEMENTATION(VNCVSetTagDisplayedCmd, 0x1B9B04);
REGISTER_IMPLEMENTATION(VNCVSetTagHilitedCmd, 0x1B9B07);
REGISTER_IMPLEMENTATION(VNCVSetSarnetChartTagsDisplayedCmd, 0x1B9B24);

}  // namespace

int32_t ProcessTagDisplayCmd(ClassID commandClass, bool value, const UIDRef& document) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!command) return 1;
    InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
    InterfacePtr<IUIDData> target(command, IID_IUIDDATA);
    if (!data || !target) return 1;
    // Both values must be in place before processing, because SetUpTarget and Do read them from
    // the command.
    data->Set(value);
    target->Set(document);
    return CmdUtils::ProcessCommand(command);
}
