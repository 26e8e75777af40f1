// TabulonSlugCmd: stores the command's own tag list on every item of its
// list, undoably, and tells the document's observers.
#include "Command.h"
#include "GlobalErrorCode.h"
#include "IDataBase.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "tags/IndexTag.h"

namespace {

// Do changes the items and DoNotify tells observers afterwards. The tags to store are read from
// this command's own ITabulonSlugData, so they must be set on it before it runs.
class TabulonSlugCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString(kTabulonSlugCmdKey, PMString::kDontTranslateDuringCall); }

    void Do() override {
        const UIDList& items = GetItemList();
        InterfacePtr<ITabulonSlugData> own(this, IID_ITABULONSLUGDATA);
        // With no items or no tag data the command fails through the global error code before
        // touching any item.
        if (items.Length() == 0 || !own) return SetGlobalErrorCode(kFailure);
        const IndexTagList tags = own->GetTags();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<ITabulonSlugData> data(
                static_cast<ITabulonSlugData*>(items.GetDataBase()->Instantiate(items[i], IID_ITABULONSLUGDATA)));
            // An item without this interface is skipped and the remaining items still get the
            // tags.
            if (data) data->SetTags(tags);
        }
    }

    void DoNotify() override {
        const UIDList& items = GetItemList();
        if (items.Length() == 0) return;
        IDataBase* db = items.GetDataBase();
        const MessageID change{kTabulonSlugChange};
        const ProtocolID protocol{IID_ITABULONSLUGDATA.Get()};
        InterfacePtr<ISubject> item(static_cast<ISubject*>(db->Instantiate(items[0], IID_ISUBJECT)));
        // Only the first item's subject is told, however long the list is.
        if (item) item->Change(change, protocol, this);
        InterfacePtr<ISubject> document(static_cast<ISubject*>(db->Instantiate(db->GetRootUID(), IID_ISUBJECT)));
        // If the first item's subject is also the root's, the change is sent once, not twice.
        if (document && document != item) document->Change(change, protocol, this);
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TabulonSlugCmd, 0x13C72D);
