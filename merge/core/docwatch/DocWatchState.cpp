/*
 * Holds the shared preview state and closes the preview, through the installed hook or, without
 * one, by resetting the open flag and document.
 */
#include "core/docwatch/DocWatchState.h"

#include "records/definitions/DocumentRecordDefinition.h"

uint8_t DataPreviewClosing = 0;
UIDRef DataPreviewDocument;
void (*CloseDataPreviewHook)() = nullptr;
uint8_t RefreshRequestFlag = 0;

bool DataPreviewShown() { return DataPreviewOpen != 0 && DataPreviewClosing == 0; }

void CloseDataPreview() {
    if (CloseDataPreviewHook) {
        CloseDataPreviewHook();
        return;
    }
    DataPreviewOpen = 0;
    DataPreviewDocument = UIDRef();
}
