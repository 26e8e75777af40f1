/*
 * Removes placed item groups from a document's linked page items. DeleteTessaryItemsWalk builds
 * the callback on the stack and hands it to WalkDocument; for each accepted item the base has the
 * link decoded and then calls ProcessFrameLink, which checks the extraction record, the locks and
 * the plug-in's answer before removing. RemovalConfirmed exchanges data with the dialog through
 * two globals, so one question can be open at a time. A refusal reaches the walker through the
 * stop word.
 */
#include "engine/walk/VNCVDeleteTessaryCallback.h"

#include <utility>

#include "IDialog.h"
#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/BusJobFlags.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

int16_t ItemGroupQuestionAnswer = 2;
int16_t* ItemGroupQuestionRemember = nullptr;

VNCVDeleteTessaryCallback::VNCVDeleteTessaryCallback(int16_t progress, int32_t total, PMString titleKey,
                                                     int32_t mode)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), true) {
    frameMode = mode;
}

int16_t VNCVDeleteTessaryCallback::AcceptFrame(const UIDRef* candidate, int16_t*) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVDeleteTessaryCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

bool VNCVDeleteTessaryCallback::RemovalConfirmed(const ExtractionRecord& record) {
    if (record.nodata != 1 || rememberAnswer != 0) return true;
    // A bus job that shows no alerts must not wait for a user.
    if (BusJobFlags.automation != 0 && BusJobFlags.showAlerts == 0) return true;
    ItemGroupQuestionAnswer = 2;
    // The dialog gets a pointer into this callback, so it is cleared as soon as the modal call
    // returns and cannot outlive the object on the stack.
    ItemGroupQuestionRemember = &rememberAnswer;
    OpenPluginDialogEx(RsrcID{kItemGroupQuestionRsrcID}, IDialog::kMovableModal, 0, -1, -1, 2);
    ItemGroupQuestionRemember = nullptr;
    return ItemGroupQuestionAnswer == 2;
}

int16_t VNCVDeleteTessaryCallback::ProcessFrameLink() {
    ExtractionRecord* record = nullptr;
    if (FindExtractionRecordByName(recDef, linkRec.extractionRecord, &record, EngineStatus) != 0 || !record)
        return 0;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    // Frame mode 1 already refuses text frames in AcceptFrame; this test keeps them out when the
    // callback is built with mode 0 or 2.
    if (types && types->IsTextFrame(item)) return 0;
    if (EngineStatus != 0 || linkRec.lk != 0 || record->locked != 0) return 0;
    uint8_t placedGroup = 0, removable = 0;
    // The group must be both placed and removable, and this is settled before the question so that
    // the user is not asked about an item that would stay anyway.
    if (QueryPlacedItemGroup(&item, &placedGroup, &removable) != 0 || !placedGroup || !removable) return 0;
    if (RemovalConfirmed(*record)) {
        RemovePlacedItemGroup(&item);  // the plug-in's failures are its own
    } else if (keepEndsWalk && stopWord) {
        *stopWord = 1;
    }
    return 0;
}

int16_t DeleteTessaryItemsWalk(IDocument* document, int16_t* stopWord, uint8_t* errorText) {
    if (!document) return 1;
    VNCVDeleteTessaryCallback groups(0, 0, PMString("0x1B9B00kVNCVProcessingDocumentFramesMessageStringKey"), 1);
    if (groups.GetStatus() != 0) return static_cast<int16_t>(groups.GetStatus());
    groups.SetKeepEndsWalk(stopWord != nullptr);
    int32_t items = 0, stories = 0;
    int16_t noStop = 0;
    // The walker gets a stop word in either case. Without one from the caller it is the local
    // noStop, which a "keep" answer leaves at 0 because SetKeepEndsWalk was given false.
    const int32_t result =
        WalkDocument(document, &groups, nullptr, 0, 0, 2, 0, 0, &items, &stories, stopWord ? stopWord : &noStop, 0);
    if (errorText) {
        int16_t code = 0;
        groups.GetResultText(&code, errorText);
    }
    return static_cast<int16_t>(result);
}

int16_t DeleteTessaryItemsFromBus(IDocument* document, uint8_t* errorText) {
    InterfacePtr<IDocument> front;
    if (!document) {
        // The smart pointer holds the front document for the whole walk; document only borrows
        // from it.
        front = InterfacePtr<IDocument>(GetFrontDocument());
        document = front.get();
    }
    int16_t stop = 0;
    return DeleteTessaryItemsWalk(document, &stop, errorText);
}
