// Tessary's selection suite: the abstract part on the abstract selection,
// the common concrete part and its layout and text forms.
#include "ITessarySuite.h"

#include <filesystem>

#include "CAlert.h"
#include "CPMUnknown.h"
#include "ErrorStrings.h"
#include "FourCharCode.h"
#include "GlobalErrorCode.h"
#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFileData.h"
#include "IFileTypeRegistry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayoutTarget.h"
#include "ILayoutUtils.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "IStoryFrameList.h"
#include "IStringData.h"
#include "ITessaryUtils.h"
#include "ITextTarget.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "SDKFileOpenChooser.h"
#include "SDKFileSaveChooser.h"
#include "SuiteDispatch.h"
#include "TessaryDialogs.h"
#include "TessaryPlacing.h"
#include "TessaryPrefs.h"

namespace {

// The default of the next master-spread import, for the whole run.
PMString& LastMasterName() {
    // Built empty on the first call and handed out by reference, so ImportMaster reads the last
    // name and stores the new one through the same function.
    static PMString name;
    return name;
}

// The target's document, else the front document; its root, or nil.
UIDRef PlaceDocument(const TessaryPlaceTarget& target) {
    // A target with a frame decides the document by its own database, even when another document
    // is in front. The front document counts only for a target without a frame.
    if (IDataBase* db = target.frame.GetDataBase()) return UIDRef(db, db->GetRootUID());
    InterfacePtr<ILayoutUtils> layout(QueryTessarySession<ILayoutUtils>());
    InterfacePtr<IDocument> front(layout ? layout->GetFrontDocument() : nullptr);
    IDataBase* db = front ? front->GetDocumentDataBase() : nullptr;
    // The nil reference has no database, which is what the import methods test before they show a
    // dialog.
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull;
}

PMString Translated(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

// Returns false on cancel and leaves the caller's file as it was.
bool ChooseFileToPlace(IDFile* file) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString("0x129a00kTessaryImportDialogTitleKey"));
    chooser.AddFileTypeFilter(PMString("InDesign document (.indd)", PMString::kNoTranslate),
                              IFileTypeRegistry::kHostDocumentFileType);
    InterfacePtr<IFileTypeRegistry> registry(QueryTessarySession<IFileTypeRegistry>());
    FileTypeInfo publication;
    const bool known = registry && registry->GetFileTypeInfo(IFileTypeRegistry::kPublicationFileType, &publication);
    // The filter goes by the ty extension; the creator code is added when the registry knows the
    // publication type and is 0 otherwise.
    chooser.AddFilter(PMString("Tessary (.ty)", PMString::kNoTranslate), PMString("ty", PMString::kNoTranslate),
                      known ? publication.creator : 0);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    *file = chooser.GetIDFile();
    return true;
}

// Has no logic of its own. Calls that answer a number go through SuiteDispatch::Query and calls
// that act go through Visit, so a method added to ITessarySuite needs a forwarder here as well as
// a body in the concrete class.
class TessarySuiteASB : public CPMUnknown<ITessarySuite> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t CanImportFile() override { return Query([](ITessarySuite* s) { return s->CanImportFile(); }); }
    void ImportFile() override { Visit([](ITessarySuite* s) { s->ImportFile(); }); }
    int16_t CanImportMaster() override { return Query([](ITessarySuite* s) { return s->CanImportMaster(); }); }
    void ImportMaster() override { Visit([](ITessarySuite* s) { s->ImportMaster(); }); }
    int16_t CanSaveFile() override { return Query([](ITessarySuite* s) { return s->CanSaveFile(); }); }
    void SaveFile() override { Visit([](ITessarySuite* s) { s->SaveFile(); }); }
    int16_t CanSaveMaster() override { return Query([](ITessarySuite* s) { return s->CanSaveMaster(); }); }
    void SaveMaster() override { Visit([](ITessarySuite* s) { s->SaveMaster(); }); }
    void RememberPlaceTarget() override { Visit([](ITessarySuite* s) { s->RememberPlaceTarget(); }); }

private:
    template <class Call>
    int16_t Query(Call call) {
        return SuiteDispatch::Query<ITessarySuite>(this, call);
    }
    template <class Call>
    void Visit(Call call) {
        SuiteDispatch::Visit<ITessarySuite>(this, call);
    }
};

// Carries out the menu actions for both kinds of selection. The derived classes differ in the two
// getters below: GetPlaceTarget says where an import goes, GetSelectedItems says what a save
// takes.
class TessarySuiteBaseCSB : public CPMUnknown<ITessarySuiteCSB> {
public:
    using CPMUnknown::CPMUnknown;

    TessaryPlaceTarget GetPlaceTarget() override { return {}; }
    UIDList GetSelectedItems() override { return UIDList(); }

    // Importing needs no selection, so it is offered regardless; ImportFile and ImportMaster
    // themselves stop quietly when there is no document to place into.
    int16_t CanImportFile() override { return 1; }
    int16_t CanImportMaster() override { return 1; }
    // The text form keeps the base class's empty list, so both save actions are off while text is
    // selected.
    int16_t CanSaveFile() override { return GetSelectedItems().IsEmpty() ? 0 : 1; }
    int16_t CanSaveMaster() override { return CanSaveFile(); }

    void ImportFile() override {
        TessaryPlaceTarget target = GetPlaceTarget();
        const UIDRef doc = PlaceDocument(target);
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        IDFile file;
        // The checks run from left to right: the file dialog comes last, so the user isn't asked
        // for a file when there is no document or no utility interface.
        if (!doc.GetDataBase() || !utils || !ChooseFileToPlace(&file)) return;
        const TessaryPageChoice choice = ChooseTessaryPage(file);
        if (!choice.goOn) return;
        const TessaryAppPrefsRec& prefs = TessaryPrefs();
        // The two null pointers are left and top: without them the import command gets no
        // position. The frame is passed by address because a successful place overwrites it with
        // the resulting item; here that is a local that ends with the call.
        ReportTessaryPlaceFailure(utils->PlaceFile(doc, &target.frame, nullptr, nullptr, file, prefs.pictureBoxAction,
                                            prefs.addFrameToGroup, -1, target.textIndex, target.replaceCount,
                                            choice.page));
    }

    void ImportMaster() override {
        TessaryPlaceTarget target = GetPlaceTarget();
        const UIDRef doc = PlaceDocument(target);
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        if (!doc.GetDataBase() || !utils) return;
        // The answer is stored before it is tested, so after an empty answer the next import
        // starts from an empty name. A name that fails to place is kept too and offered again.
        LastMasterName() = AskTessaryMasterName(LastMasterName());
        if (LastMasterName().IsEmpty()) return;
        const TessaryAppPrefsRec& prefs = TessaryPrefs();
        ReportTessaryPlaceFailure(utils->PlaceMaster(doc, &target.frame, nullptr, nullptr, LastMasterName(),
                                              prefs.pictureBoxAction, prefs.addFrameToGroup, -1, target.textIndex,
                                              target.replaceCount));
    }

    void SaveFile() override {
        const UIDList items = GetSelectedItems();
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        // Checked again although CanSaveFile tests the selection, because GetRef(0) below needs at
        // least one item.
        if (items.IsEmpty() || !utils) return;
        PMString name("Untitled");
        InterfacePtr<IFileData> held(InstantiateAs<IFileData>(items.GetRef(0), IID_ITESSARYITEMFILE));
        // The suggestion comes from the first selected item alone. An item whose file path ends in
        // parts/Logo.ty suggests Logo.ty; with no file interface or an empty path the name stays
        // Untitled. kNoTranslate keeps a file name from being looked up as a string key.
        if (held && !held->GetFile().GetPath().empty())
            name = PMString::FromUTF8(std::filesystem::path(held->GetFile().GetPath()).filename().string(), nullptr,
                                      PMString::kNoTranslate);
        SDKFileSaveChooser chooser;
        chooser.SetFilename(name);
        chooser.AddFilter(MakeFourCharCode("InDn"), MakeFourCharCode("InD5"), Translated("0x129a00TessaryExtension"),
                          PMString("0x129a00kTessaryDocumentFilterKey"));
        chooser.ShowDialog();
        if (chooser.IsChosen()) utils->SaveFile(items, chooser.GetIDFile());
    }

    void SaveMaster() override {
        const UIDList items = GetSelectedItems();
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        if (items.IsEmpty() || !utils) return;
        PMString suggested = Translated("Untitled");
        InterfacePtr<IStringData> held(InstantiateAs<IStringData>(items.GetRef(0), IID_ITESSARYITEMNAME));
        // As in SaveFile, the first item decides: the master name it holds is offered again, which
        // makes saving back to the same master spread the default.
        if (held && !held->GetString().IsEmpty()) suggested = held->GetString();
        const PMString name = AskTessaryMasterName(suggested);
        if (name.IsEmpty()) return;
        const UIDRef doc(items.GetDataBase(), items.GetDataBase()->GetRootUID());
        // The question about replacing is asked only when a master spread of this name exists,
        // since the second operand isn't evaluated otherwise. Declining it ends the action with
        // nothing saved.
        if (!utils->HasMasterSpread(doc, name) || ConfirmTessaryMasterReplace()) utils->SaveMaster(items, name);
    }

    // Notes the first selected item in the document's workspace as the target of a later place.
    // The note belongs to the document, so two open documents keep separate targets.
    void RememberPlaceTarget() override {
        const UIDList items = GetSelectedItems();
        if (items.IsEmpty()) return;
        IDataBase* db = items.GetDataBase();
        InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
        InterfacePtr<IUIDData> remembered(doc ? InstantiateAs<IUIDData>(doc->GetDocWorkSpace(), IID_ITESSARYTARGET)
                                              : nullptr);
        if (!remembered) return;
        InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(items.GetRef(0)));
        // Qualifies just an empty graphic frame: one with text or other content is passed over. In
        // that case the target remembered earlier stays, as nothing is cleared here.
        if (frame && frame->IsGraphicFrame() && !frame->GetTextContentUID().IsValid() && !frame->HasContent())
            remembered->Set(items.GetRef(0));
    }
};

class TessarySuiteLayoutCSB : public TessarySuiteBaseCSB {
public:
    using TessarySuiteBaseCSB::TessarySuiteBaseCSB;

    UIDList GetSelectedItems() override {
        // The layout target is queried on this suite's own object. Without it the list is empty,
        // which turns saving off and makes an import use the front document.
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        return target ? target->GetItemList(ILayoutTarget::kStandardFilters) : UIDList();
    }
    TessaryPlaceTarget GetPlaceTarget() override {
        const UIDList items = GetSelectedItems();
        TessaryPlaceTarget target;
        // With several items selected the first one is the frame and the rest play no part. With
        // none, the frame stays unset and PlaceDocument falls back on the front document.
        if (!items.IsEmpty()) target.frame = items.GetRef(0);
        return target;
    }
};

class TessarySuiteTextCSB : public TessarySuiteBaseCSB {
public:
    using TessarySuiteBaseCSB::TessarySuiteBaseCSB;

    // The frame of the story's first text column, the focus's start and its
    // length.
    TessaryPlaceTarget GetPlaceTarget() override {
        TessaryPlaceTarget target;
        InterfacePtr<ITextTarget> text(this, IID_ITEXTTARGET);
        // Without a usable text position the target keeps its defaults, so the import goes ahead
        // as if nothing were selected.
        if (!text || !text->HasTextFocus() || text->GetStart() < 0) return target;
        const UIDRef story = text->GetStory();
        InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
        if (!frames || frames->GetFrameCount() == 0) return target;
        const UIDRef column(story.GetDataBase(), frames->GetNthFrameUID(0));
        InterfacePtr<IUIDData> frame(InstantiateAs<IUIDData>(column, IID_ICOLUMNFRAMEUID));
        // The column names its enclosing frame through IID_ICOLUMNFRAMEUID. When that is missing
        // or not valid, the column itself is used, so a story with a column still yields a target.
        target.frame = frame && frame->GetUID().IsValid() ? UIDRef(story.GetDataBase(), frame->GetUID()) : column;
        // Start and length pass through unchanged: a focus at 5 with length 3 gives textIndex 5
        // and replaceCount 3, and a length of 0 replaces nothing.
        target.textIndex = text->GetStart();
        target.replaceCount = text->GetLength();
        return target;
    }
};

}  // namespace

// Walks from the session to the active context, its selection and the suite on it. Null when there
// is no context or no selection, so callers must test the result before they use it.
ITessarySuite* QueryTessarySelectionSuite() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    return selection ? static_cast<ITessarySuite*>(selection->QueryIntegratorSuite(IID_ITESSARYSUITE)) : nullptr;
}

REGISTER_IMPLEMENTATION(TessarySuiteASB, kTessaryPrefix + 0x11);
REGISTER_IMPLEMENTATION(TessarySuiteLayoutCSB, kTessaryPrefix + 0x12);
REGISTER_IMPLEMENTATION(TessarySuiteTextCSB, kTessaryPrefix + 0x1D);
