/*
 * Wraps each copy-fit command or question in a zeroed record and sends it through the driver
 * router. The same record carries the input out and the answer back, so callers that need more
 * than the status keep it themselves.
 */
#include "engine/bus/out/DriverManagerCalls.h"

#include "engine/bus/out/DriverRouter.h"
#include "strings/PStrCopy.h"

namespace {

// Status or -1; the record keeps the module's answer for the caller.
int16_t SendToManager(int32_t selector, DriverManagerRecord& record) {
    // A routing failure hides the record's status. As the record starts zeroed, a module that
    // takes the call without writing a status counts as 0.
    if (RouteDriverMessage(&record, nullptr, selector) != 0) return -1;
    return record.status;
}

int16_t SendToManager(int32_t selector) {
    DriverManagerRecord record{};
    return SendToManager(selector, record);
}

DriverManagerRecord FrameRecord(const UIDRef* frame) {
    DriverManagerRecord record{};
    // A null frame is not refused: the call goes out with an empty item.
    if (frame) record.item = *frame;
    return record;
}

int16_t SendFrame(int32_t selector, const UIDRef* frame) {
    DriverManagerRecord record = FrameRecord(frame);
    return SendToManager(selector, record);
}

// A yes/no question: yes when the module took the call and its status is
// not negative.
bool AskManager(int32_t selector, DriverManagerRecord record) {
    // Status 0 or 3 means yes; -1, or a call not taken, means no.
    return RouteDriverMessage(&record, nullptr, selector) == 0 && record.status >= 0;
}

}  // namespace

int16_t CopyFitFrame(const UIDRef* frame) { return SendFrame(900, frame); }

int16_t GetCopyFitEntryName(PStr255 name, int16_t number) {
    // Emptied before the send, so a failure never leaves an old name behind. A null name is
    // allowed and just returns the status.
    if (name) name[0] = 0;
    DriverManagerRecord record{};
    record.number = number;
    const int16_t status = SendToManager(906, record);
    if (status == 0 && name) CopyPStr(name, record.text);
    return status;
}

int16_t SelectCopyFitEntry(int16_t value) {
    DriverManagerRecord record{};
    record.number = value;
    return SendToManager(907, record);
}

bool IsCopyFitFrame(const UIDRef* frame) { return AskManager(909, FrameRecord(frame)); }

int16_t ShowCopyFitPalette() { return SendToManager(910); }

int16_t HideCopyFitPalette() { return SendToManager(911); }

bool CopyFitPaletteShown() { return AskManager(912, DriverManagerRecord{}); }

int16_t PrepareFrameCopyFit(const UIDRef* frame) {
    if (!frame || !frame->ExistsInDB()) return -1;
    return SendFrame(913, frame);
}

int16_t ProbeCopyFitModule() { return SendToManager(914); }
