// The host's document-level text commands: new and deleted stories, new
// styles, font families and the document's text option. Refusals fail with
// the global error code 1; the command processor then restores what the
// command had changed.
#include <algorithm>

#include "Command.h"
#include "CommandFailure.h"
#include "CreateObject.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "IStringData.h"
#include "PlugInRegistration.h"
#include "StoryEdit.h"
#include "TextCmdData.h"
#include "TextDocument.h"
#include "TextFrames.h"
#include "TextStyles.h"

namespace host {
namespace {

// The returned pointer points into the interface held by `holder`, so the caller must keep
// `holder` alive as long as it uses the parameters. Null means the command carries no text data.
TextCmdParams* ParamsOf(ICommand* cmd, InterfacePtr<ITextCmdData>& holder) {
    holder.reset(static_cast<ITextCmdData*>(cmd->QueryInterface(IID_ITEXTCMDDATA)));
    return holder ? &holder->Params() : nullptr;
}

// Tells observers of the document's root object that a command changed it. The message is the
// command's own class and the protocol is the interface that was written, so observers can tell a
// style change from a story change. A database that is no longer live is skipped.
void NotifyDocument(ICommand* cmd, IDataBase* db, PMIID written) {
    if (!IsLiveDataBase(db)) return;
    BroadcastChange(UIDRef(db, db->GetRootUID()), MessageID{::GetClass(cmd).Get()}, ProtocolID{written.Get()}, cmd);
}

// Creates a story in the target database and leaves its UID in the item list, where the caller
// picks it up as the result.
class NewStoryCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Story"); }

    void Do() override {
        IDataBase* db = GetTarget();
        const UID story = CreateStory(db);
        if (!story.IsValid()) return FailCommand();
        SetItemList(UIDList(UIDRef(db, story)));
    }
    void DoNotify() override { NotifyDocument(this, GetTarget(), IID_ISTORYLIST); }
};

// Deletes the stories in the item list, which must not be empty. Each is checked just before it is
// deleted, so a refusal at the third story comes after two are gone, and undoing those is left to
// the command processor.
class DeleteStoryCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Delete Story"); }

    void Do() override {
        const UIDList stories = GetItemList();
        IDataBase* db = stories.GetDataBase();
        StoryListImpl* list = FindStoryList(db);
        if (!list || stories.IsEmpty()) return FailCommand();
        for (UID uid : stories) {
            StoryEdit edit(UIDRef(db, uid));
            // A story that frames show goes with its last frame, never before.
            const StoryFrameListImpl* frames = FindFrameList(db, uid);
            if (!edit.IsValid() || !frames || frames->GetFrameCount() > 0) return FailCommand();
            // Owned items such as tables are found through the story, so they must go before the
            // story's own objects do.
            for (const auto& owned : edit.Owned().Items()) DeleteOwnedItem(db, owned.item);
            DeleteStoryObjects(db, uid);
        }
    }
    // The item list still names the deleted stories here, but it is used just to get the database.
    void DoNotify() override { NotifyDocument(this, GetItemList().GetDataBase(), IID_ISTORYLIST); }
};

// Adds a named paragraph or character style to its table and returns it in the item list. All
// checks on the request come before the new object is made.
class NewTextStyleCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Style"); }

    void Do() override {
        InterfacePtr<ITextCmdData> holder;
        TextCmdParams* p = ParamsOf(this, holder);
        IDataBase* db = GetTarget();
        // Without parameters the paragraph table is looked up merely to have a valid call; the
        // next line then refuses.
        StyleTableImpl* table = FindStyleTable(db, p ? p->paragraph : true);
        // Names must be unique within one table. The two kinds have separate tables, so a
        // paragraph style and a character style may share a name.
        if (!p || !table || p->name.IsEmpty() || table->FindByName(p->name).IsValid()) return FailCommand();
        const UID basedOn = p->style.IsValid() ? p->style : table->GetRootStyleUID();
        const StyleInfoImpl* base = FindStyle(db, basedOn);
        // A base must exist and be of the same kind as the new style. The test is skipped when
        // there is no base at all, which happens if none was given and the table has no root
        // style.
        if (basedOn.IsValid() && (!base || base->IsParagraphStyle() != p->paragraph)) return FailCommand();
        const AttrSet attributes = CaptureList(p->attributes, db);
        // A character style may not hold paragraph attributes. The reverse is allowed: a paragraph
        // style can carry character attributes as well.
        if (!p->paragraph && !attributes.OfKind(true).Empty()) return FailCommand();
        const UID uid = db->NewUID(kTextStyleBoss);
        StyleInfoImpl* style = FindStyle(db, uid);
        if (!style) return FailCommand();
        // The style is filled in before it joins the table, so the table does not list a style
        // without a name.
        style->SetUp(p->name, p->paragraph, basedOn, attributes);
        table->Add(uid);
        SetItemList(UIDList(UIDRef(db, uid)));
    }
    void DoNotify() override {
        InterfacePtr<ITextCmdData> holder;
        TextCmdParams* p = ParamsOf(this, holder);
        // Names the table that was written, following the same flag Do() used to choose it.
        NotifyDocument(this, GetTarget(), p && !p->paragraph ? IID_ICHARSTYLETABLE : IID_IPARASTYLETABLE);
    }
};

// Finds or creates a font family by name. Asking twice for the same name gives the same UID both
// times, and the item list holds the family in either case.
class AddFontFamilyCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Add Font Family"); }

    void Do() override {
        InterfacePtr<ITextCmdData> holder;
        TextCmdParams* p = ParamsOf(this, holder);
        IDataBase* db = GetTarget();
        FontFamilyListImpl* list = FindFontFamilies(db);
        if (!p || !list || p->name.IsEmpty()) return FailCommand();
        UID family = list->FindFamily(p->name);
        if (!family.IsValid()) {
            family = db->NewUID(kFontFamilyBoss);
            InterfacePtr<IStringData> name(static_cast<IStringData*>(db->Instantiate(family, IID_ISTRINGDATA)));
            if (!name) return FailCommand();
            PMString plain = p->name;
            // A font name is data, so it is marked as not translatable before it is stored.
            plain.SetTranslatable(false);
            name->Set(plain);
            list->Add(family);
        }
        SetItemList(UIDList(UIDRef(db, family)));
    }
    // Goes out even when the family was already there and the list did not change.
    void DoNotify() override { NotifyDocument(this, GetTarget(), IID_IFONTFAMILYLIST); }
};

// Item list: the document (or anything in it); data: the option's new value.
class SetDocTextOptionCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Text Option"); }

    void Do() override {
        InterfacePtr<IBoolData> value(this, IID_IBOOLDATA);
        // The new value sits on the command itself, while the option sits on the document's
        // workspace. Both use IBoolData but under different interface IDs, so they must not be
        // swapped.
        InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(DocWorkspace(GetTarget()), IID_IDOCTEXTOPTION));
        if (!value || !option) return FailCommand();
        option->Set(value->Get());
    }
    void DoNotify() override { NotifyDocument(this, GetTarget(), IID_IDOCTEXTOPTION); }
};

// The classes sit in an unnamed namespace, so code in other source files cannot name them and
// reaches them through these implementation IDs.
REGISTER_IMPLEMENTATION(NewStoryCmd, kNewStoryCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteStoryCmd, kDeleteStoryCmdImpl.Get());
REGISTER_IMPLEMENTATION(NewTextStyleCmd, kNewTextStyleCmdImpl.Get());
REGISTER_IMPLEMENTATION(AddFontFamilyCmd, kAddFontFamilyCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetDocTextOptionCmd, kSetDocTextOptionCmdImpl.Get());

}  // namespace
}  // namespace host
