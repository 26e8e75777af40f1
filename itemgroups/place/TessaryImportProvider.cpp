// Tessary's page-item import provider for the host's place command: item-group
// files and host documents, when the preference enablePlaceImport is set.
// The file's first page is placed as an item group, which the host then
// loads into its place gun.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CPMUnknown.h"
#include "CServiceProvider.h"
#include "FileTypeInfo.h"
#include "GlobalErrorCode.h"
#include "IFileTypeRegistry.h"
#include "IPlaceImportProvider.h"
#include "ITessarySuite.h"
#include "ITessaryUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TessaryPlaceIntegration.h"
#include "TessaryPlacing.h"
#include "TessaryPrefs.h"
#include "TessarySnapshotData.h"

namespace {

// Where a host document carries its file-type signature, and how long it is.
constexpr int64_t kSignatureOffset = 16;
// Also the upper limit for a signature from the registry, which is cut to this length so that it
// fits the 16 + 8 = 24 bytes read from the stream.
constexpr std::size_t kSignatureLength = 8;

// Returns false when the registry is missing or knows no such entry, so callers need a fallback:
// the constructor then adds nothing, and the stream check keeps its default signature.
bool HostFileType(uint32_t entry, FileTypeInfo* info) {
    InterfacePtr<IFileTypeRegistry> registry(QueryTessarySession<IFileTypeRegistry>());
    return registry && registry->GetFileTypeInfo(entry, info);
}

class TessaryImportProvider : public CPMUnknown<IPlaceImportProvider> {
public:
    // Fills both lists once. The Tessary extension is added in any case, the host's type and
    // extension only together, so there are 0 or 1 types and 1 or 2 extensions.
    explicit TessaryImportProvider(IPMUnknown* boss) : CPMUnknown(boss) {
        extensions_.push_back(PMString("0x129a00TessaryExtension", PMString::kTranslateDuringCall));
        FileTypeInfo document;
        if (HostFileType(IFileTypeRegistry::kHostDocumentFileType, &document)) {
            types_.push_back(document.type);
            extensions_.push_back(document.extension);
        }
    }

    int32_t GetFileTypeCount() const override { return static_cast<int32_t>(types_.size()); }
    // An index out of range gives 0 instead of reading past the vector: with one type, index 0
    // returns it, while -1 and 1 return 0.
    uint32_t GetFileType(int32_t index) const override {
        return index >= 0 && index < GetFileTypeCount() ? types_[std::size_t(index)] : 0;
    }
    int32_t GetExtensionCount() const override { return static_cast<int32_t>(extensions_.size()); }
    PMString GetExtension(int32_t index) const override {
        return index >= 0 && index < GetExtensionCount() ? extensions_[std::size_t(index)] : PMString();
    }
    PMString GetFormatName() const override {
        return PMString("0x129a00kTessaryDocumentFilterKey", PMString::kTranslateDuringCall);
    }

    // Type and extension count equally, each giving 2. Tessary's own files add no entry to types_,
    // so it is the extension that lets them through.
    int32_t CanImportThisFile(uint32_t fileType, const PMString& extension) override {
        if (!TessaryPrefs().enablePlaceImport) return 0;
        if (std::find(types_.begin(), types_.end(), fileType) != types_.end()) return 2;
        return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end() ? 2 : 0;
    }

    // Judges by content alone. The stream is rewound before the read, as its position on entry is
    // unknown, and again afterwards, so that whoever reads next starts at the beginning whatever
    // the answer.
    int32_t CanImportThisStream(IImportStream* stream) override {
        if (!TessaryPrefs().enablePlaceImport || !stream || stream->Failed() || !stream->Rewind()) return 0;
        FileTypeInfo publication;
        std::string signature = "DOCUMENT";
        // An empty signature must not replace the default: memcmp over zero bytes reports
        // equality, and each stream of 16 bytes or more would be accepted.
        if (HostFileType(IFileTypeRegistry::kPublicationFileType, &publication) && !publication.signature.empty())
            signature = publication.signature.substr(0, kSignatureLength);
        char head[kSignatureOffset + kSignatureLength] = {};
        const int64_t read = stream->Read(head, sizeof head);
        stream->Rewind();
        // The whole signature must have been read: 8 characters need 16 + 8 = 24 bytes, so 23 are
        // refused, while a signature of 4 needs only 20. A negative count from a failed read is
        // refused too.
        if (read < kSignatureOffset + static_cast<int64_t>(signature.size())) return 0;
        return std::memcmp(head + kSignatureOffset, signature.data(), signature.size()) == 0 ? 2 : 0;
    }

    // Returns kFailure only when the placing cannot start: preference off, no database or no
    // utilities. Once PlaceFile has run the answer is kSuccess, and the caller tells the outcome
    // from `placed`, which stays null on failure.
    ErrorCode ImportThis(IDataBase* db, const IDFile& file, UIDRef* placed) override {
        if (placed) *placed = UIDRef::gNull;
        if (!TessaryPrefs().enablePlaceImport) {
            SetGlobalErrorCode(kFailure);
            return kFailure;
        }
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        if (!db || !utils) return kFailure;
        const UIDRef docRoot(db, db->GetRootUID());
        // ScheduleTessaryCleanup asks for this file when the group has to be placed again into a
        // frame.
        utils->SetLastPlacedFile(docRoot, file);
        InterfacePtr<ITessarySuite> suite(QueryTessarySelectionSuite());
        if (suite) suite->RememberPlaceTarget();
        InterfacePtr<ITessarySnapshotData> snapshot(InstantiateAs<ITessarySnapshotData>(docRoot));
        if (snapshot) {
            snapshot->SetPlaceBusy(1);
            // Zero while PlaceFile works, because the place observer returns at once on that value
            // and so ignores the commands that build the group.
            snapshot->SetPlaceLoaded(0);
        }
        const TessaryAppPrefsRec& prefs = TessaryPrefs();
        UIDRef group;
        // The group is null on entry and both coordinates are null, so neither a target nor a
        // position is given; the new group comes back through the same argument.
        const int32_t result = utils->PlaceFile(docRoot, &group, nullptr, nullptr, file, prefs.pictureBoxAction,
                                                prefs.addFrameToGroup, -1, -2, 0, 0);
        // Cleared before the result is examined, so that the failure path does not leave the
        // document marked busy.
        if (snapshot) snapshot->SetPlaceBusy(0);
        if (result != kSuccess || !group.GetUID().IsValid()) {
            // Nothing goes into the gun: a frame remembered for this placing
            // must not catch the next one.
            InterfacePtr<IUIDData> target(QueryTessaryPlaceTarget(db));
            if (target) target->Set(UIDRef(db, kInvalidUID));
            ReportTessaryPlaceFailure(result == kSuccess ? kFailure : result);
            // The failure has already been reported to the user at this point.
            return kSuccess;
        }
        if (snapshot) {
            // Both values must be in place before returning, since the host loads its gun
            // afterwards. The observer follows the gun only while loaded is not 0, and uses the
            // UID to tell this group from other items moved into a parent.
            snapshot->SetPlaceLoaded(1);
            snapshot->SetPlacedItemUID(group.GetUID().Get());
        }
        if (placed) *placed = group;
        return kSuccess;
    }

private:
    std::vector<uint32_t> types_;
    std::vector<PMString> extensions_;
};

// Offers the provider under a single service ID, so the base constructor's ID is enough and no
// list is overridden.
class TYImportServiceProvider : public CServiceProvider {
public:
    explicit TYImportServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kPlaceImportProviderService) {}
    PMString GetName() const override { return PMString("TYImportServiceProvider", PMString::kNoTranslate); }
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryImportProvider, kTessaryPrefix + 0x0D);
REGISTER_IMPLEMENTATION(TYImportServiceProvider, kTessaryPrefix + 0x0E);
