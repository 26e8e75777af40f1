// The host's place command (a file into the place gun) and a click of the
// loaded gun. Each runs its steps as commands of its own, so that the
// observers of the gun and the hierarchy hear every step with the command
// that made it, and may stop the placing after any of them (see
// RunPlacingStep); commands they schedule run once the place command ends.
#include <cmath>
#include <filesystem>
#include <limits>

#include "CmdUtils.h"
#include "CommandSupport.h"
#include "IFileData.h"
#include "IImportResourceCmdData.h"
#include "INewPageItemCmdData.h"
#include "IPlaceImportProvider.h"
#include "IPlaceItemCmdData.h"
#include "IPointData.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PlaceGunImpl.h"
#include "PlaceGunSupport.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"

namespace host::place {

// Two commands drive the gun. Each runs smaller commands through RunPlacingStep and returns as
// soon as one answers false. The loading command clears a loaded gun, brings the file in through
// an import provider or else the import command, and loads the item that results. The click
// command takes the gun's first item, puts it into a frame or at a point, and then runs the
// command that empties the gun of it. Both find the gun on the database's root UID, and both leave
// the item in their own item list as the result.
UID LayerUnderPoint(IDataBase* db, const PMPoint& point) {
    UID best;
    double nearest = std::numeric_limits<double>::max();
    for (UID spread : layout::Spreads(db)) {
        const PMMatrix toPasteboard = layout::SpreadToPasteboard(db, spread);
        for (UID page : layout::PagesOf(db, spread)) {
            const PMRect box = layout::MapRect(toPasteboard, layout::SpreadBounds(db, page));
            // On each axis the distance is zero between the edges of the page. For a box from 0 to
            // 100, x = 130 gives max(-130, 0, 30) = 30 and x = 40 gives max(-40, 0, -60) = 0, so a
            // page that holds the point measures 0 in all.
            const double dx = std::max({box.Left() - point.X(), 0.0, point.X() - box.Right()});
            const double dy = std::max({box.Top() - point.Y(), 0.0, point.Y() - box.Bottom()});
            const double distance = std::hypot(dx, dy);
            // Strictly less, so of two pages equally near, such as neighbours whose shared edge
            // holds the point, the one visited first wins.
            if (distance < nearest) {
                nearest = distance;
                best = spread;
            }
        }
    }
    // No page was measured, as when the spreads have no pages, so the first spread stands in.
    if (!best.IsValid()) {
        const std::vector<UID> spreads = layout::Spreads(db);
        if (spreads.empty()) return kInvalidUID;
        best = spreads.front();
    }
    return layout::SpreadLayerFor(db, best, layout::ActiveLayer(db));
}

bool CanTakeGunItem(const IDataBase* db, UID frame) {
    // The order counts: the class is read only once the database and the UID are known to be good.
    return db && db->IsValidUID(frame) && db->GetClass(frame) == kSplineItemBoss && layout::IsPageItem(db, frame) &&
           !layout::IsItemLocked(db, frame);
}

bool RunPlacingStep(ICommand* step) {
    // A null step counts as a failure here, so callers can pass on what CreateCommand returned
    // without testing it themselves.
    if (!step) return layout::Fail(), false;
    if (CmdUtils::ProcessCommand(step) == kSuccess) return true;
    // Done, yet the code is set: an observer stopped the placing.
    if (step->GetCommandState() == ICommand::kDone) ClearGlobalErrorCode();
    return false;
}

namespace {

// The first page-item import provider that takes the file: by its type
// and extension, else by its bytes.
InterfacePtr<IPlaceImportProvider> ProviderFor(const IDFile& file) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    // Without a registry the count is 0 and neither loop below runs, so the lambda never uses a
    // null registry.
    const int32_t count = registry ? registry->GetProviderCount(kPlaceImportProviderService) : 0;
    auto provider = [&](int32_t i) {
        return InterfacePtr<IPlaceImportProvider>(static_cast<IPlaceImportProvider*>(
            registry->QueryProvider(kPlaceImportProviderService, i, IID_IPLACEIMPORTPROVIDER)));
    };
    std::string ext = std::filesystem::path(file.GetPath()).extension().string();
    // extension() keeps its dot: "scan.tif" gives ".tif", and the erase leaves "tif". A name
    // without an extension stays empty.
    if (!ext.empty()) ext.erase(0, 1);
    const PMString extension = PMString::FromUTF8(ext, nullptr, PMString::kNoTranslate);
    // Only the answer 2 takes the file. All providers are asked about the extension before any
    // reads bytes, so a later provider that knows the extension goes before an earlier one that
    // would only recognise the content.
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IPlaceImportProvider> p = provider(i);
        if (p && p->CanImportThisFile(kUnknownFileCode, extension) == 2) return p;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Each provider gets a stream of its own, so what one has read does not move the start for
        // the next.
        std::unique_ptr<IImportStream> stream = NewFileImportStream(file);
        InterfacePtr<IPlaceImportProvider> p = provider(i);
        if (stream && p && p->CanImportThisStream(stream.get()) == 2) return p;
    }
    return InterfacePtr<IPlaceImportProvider>();
}

template <class Data>
InterfacePtr<Data> CommandData(ICommand* cmd, PMIID iid = Data::kDefaultIID) {
    // A null command gives a null result, so callers need to test only the data pointer to cover
    // both.
    return InterfacePtr<Data>(cmd ? static_cast<Data*>(cmd->QueryInterface(iid)) : nullptr);
}

// Item list: the document. IFileData: the file. Afterwards the item list
// holds what was loaded (nothing when the placing stopped or the provider
// made nothing).
class ImportAndLoadPlaceGunCmd : public PlacingCommand {
public:
    using PlacingCommand::PlacingCommand;

    void Do() override {
        IDataBase* db = GetTarget();
        InterfacePtr<IFileData> data(this, IID_IFILEDATA);
        if (!IsLiveDataBase(db) || !data || data->GetFile().IsEmpty()) return layout::Fail();
        const IDFile file = data->GetFile();
        // The list is emptied up front, on the same database, so each return below that loads
        // nothing reports nothing. It is filled again only after the load step.
        SetItemList(UIDList(db));
        layout::Held<PlaceGunImpl> gun(db, db->GetRootUID(), IID_IPLACEGUN);
        if (!gun) return layout::Fail();
        // Load appends and a click takes item 0, so without this step the next click would place
        // the old item instead of the new one.
        if (gun->IsLoaded()) {
            InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
            if (auto target = CommandData<IUIDData>(clear)) target->Set(UIDRef(db, db->GetRootUID()));
            if (!RunPlacingStep(clear)) return;
        }
        UID item;
        if (InterfacePtr<IPlaceImportProvider> provider = ProviderFor(file)) {
            UIDRef placed;
            // The provider is called directly and not as a step, so its outcome is checked here:
            // an error it returns becomes the global code, a code it set itself is left standing,
            // and a success without an item of this database ends the command quietly with an
            // empty gun.
            const ErrorCode error = provider->ImportThis(db, file, &placed);
            if (error != kSuccess) return SetGlobalErrorCode(error);
            if (GetGlobalErrorCode() != kSuccess) return;
            if (placed.GetDataBase() != db || !db->IsValidUID(placed.GetUID())) return;
            item = placed.GetUID();
        } else {
            InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportResourceCmdBoss));
            auto request = CommandData<IImportResourceCmdData>(import);
            if (!request) return layout::Fail();
            request->Set(db, file, 1);
            if (!RunPlacingStep(import)) return;
            // The resource is read from the command's data only after the step has run, because
            // running it is what fills it in.
            item = request->GetResource();
        }
        InterfacePtr<ICommand> load(CmdUtils::CreateCommand(kLoadPlaceGunCmdBoss));
        if (load) load->SetItemList(UIDList(UIDRef(db, item)));
        if (RunPlacingStep(load)) SetItemList(UIDList(UIDRef(db, item)));
    }
};

// Item list: the document. IUIDData: the frame clicked, or nil; IPointData:
// the pasteboard point clicked when there is no frame.
class PlaceGunClickCmd : public PlacingCommand {
public:
    using PlacingCommand::PlacingCommand;

    void Do() override {
        IDataBase* db = GetTarget();
        if (!IsLiveDataBase(db)) return layout::Fail();
        layout::Held<PlaceGunImpl> gun(db, db->GetRootUID(), IID_IPLACEGUN);
        // An empty gun answers kInvalidUID for item 0, so it fails the next test together with an
        // item that is no longer in the database.
        const UID item = gun ? gun->GetNthItem(0) : kInvalidUID;
        if (!item.IsValid() || !db->IsValidUID(item)) return layout::Fail();
        InterfacePtr<IUIDData> frameData(this, IID_IUIDDATA);
        InterfacePtr<IPointData> pointData(this, IID_IPOINTDATA);
        const UID frame = frameData && frameData->GetItemDataBase() == db ? frameData->GetUID() : kInvalidUID;
        const PMPoint point = pointData ? pointData->Get() : PMPoint();
        if (frame.IsValid() && !CanTakeGunItem(db, frame)) return layout::Fail();
        // A false answer returns before the gun is emptied, so an item whose placing failed or was
        // stopped still waits in the gun.
        if (!(IsPlacedItem(db, item) ? PlaceFile(db, item, frame, point) : PlaceItem(db, item, frame, point))) return;
        InterfacePtr<ICommand> empty(CmdUtils::CreateCommand(kEmptyPlaceGunCmdBoss));
        if (empty) empty->SetItemList(UIDList(UIDRef(db, item)));
        RunPlacingStep(empty);
        SetItemList(UIDList(UIDRef(db, item)));
    }

private:
    static bool PlaceItem(IDataBase* db, UID item, UID frame, const PMPoint& point) {
        InterfacePtr<ICommand> put(CmdUtils::CreateCommand(kPlaceGunItemCmdBoss));
        if (!put) return layout::Fail(), false;
        put->SetItemList(UIDList(UIDRef(db, item)));
        // Frame and point are both handed over. A nil frame is passed on as it is, and the command
        // then goes by the point.
        if (auto target = CommandData<IUIDData>(put)) target->Set(UIDRef(db, frame));
        if (auto where = CommandData<IPointData>(put)) where->Set(point);
        return RunPlacingStep(put);
    }

    // A placed file goes into the frame, or into a new graphic frame of its
    // size at the point.
    static bool PlaceFile(IDataBase* db, UID item, UID frame, const PMPoint& point) {
        if (!frame.IsValid()) {
            const UID layer = LayerUnderPoint(db, point);
            if (!layer.IsValid()) return layout::Fail(), false;
            const PMRect box = layout::PathBox(db, item);
            // The new frame's rectangle is given in the spread's coordinates, while the click is
            // on the pasteboard. For a spread moved down by 1000, the click (50, 1030) becomes
            // (50, 30). Of the item's box only the width and height are used.
            const PMPoint at = layout::Inverse(layout::SpreadToPasteboard(db, layout::SpreadOf(db, layer)))
                                   .TransformPoint(point);
            InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
            auto data = CommandData<INewPageItemCmdData>(make);
            if (!data) return layout::Fail(), false;
            make->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
            data->Set(UIDRef(db, layer), PMRect(at.X(), at.Y(), at.X() + box.Width(), at.Y() + box.Height()),
                      IFrameContentKind::kGraphic);
            // The frame's UID comes from the item list the command leaves behind, so an empty list
            // ends the placing just as a stopped step does.
            if (!RunPlacingStep(make) || make->GetItemList().IsEmpty()) return false;
            frame = make->GetItemList().At(0);
        }
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
        auto data = CommandData<IPlaceItemCmdData>(place);
        if (!data) return layout::Fail(), false;
        data->Set(db, frame, item);
        return RunPlacingStep(place);
    }
};

REGISTER_IMPLEMENTATION(ImportAndLoadPlaceGunCmd, kImportAndLoadPlaceGunCmdImpl.Get());
REGISTER_IMPLEMENTATION(PlaceGunClickCmd, kPlaceGunClickCmdImpl.Get());

}  // namespace
}  // namespace host::place
