/*
 * Reports on the data source, or opens another one, through fixed offsets of the reply record.
 * Opening reads the path from the same record the results go into, so the path is copied out
 * before anything is written. The count comes from the record order when there is one, but after
 * opening a file it is asked of the data source directly.
 */
#include "engine/bus/in/queries/inline/RecordSourceReplies.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "PMString.h"
#include "bus/RecordFields.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/bus/in/jobs/DataFileRequest.h"
#include "records/sources/LinkValues.h"
#include "records/utilities/DataFileInfo.h"

int16_t GetRecordCountRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    int32_t count = 0;
    // One test picks the count and sets byte 356, so the two agree: an order of 3 entries over 10
    // records answers 3 with the byte at 1.
    const bool ordered = RecordOrderCount() > 0;
    if (ordered)
        count = RecordOrderCount();
    else
        GetDataSourceRecordCount(1, &count, nullptr, nullptr);
    call.reply->status = 0;
    PutRecordField<uint8_t>(call.reply, sizeof(ModuleReplyRecord), 356, ordered ? 1 : 0);
    PutRecordField<int32_t>(call.reply, sizeof(ModuleReplyRecord), 344, count);
    PutRecordField<int16_t>(call.reply, sizeof(ModuleReplyRecord), 352, AppPrefs().fieldValueOption);
    return 0;
}

int16_t GetDataFilePathRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    PMString name, path;
    GetDataFilePath(&name, &path);
    const std::string bytes = path.GetPlatformString();
    // The length has to fit in one byte, so a longer path is cut at 255 bytes.
    const std::size_t n = bytes.size() < 255 ? bytes.size() : 255;
    auto* field = reinterpret_cast<uint8_t*>(call.reply) + 56;
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, bytes.data(), n);
    call.reply->status = 0;
    return 0;
}

int16_t OpenDataFileRecord(const MergeBusCall& call) {
    if (!call.reply) return 0;
    // The path ends at its NUL or at the end of the reply's data bytes.
    constexpr std::size_t kPathAt = 56;
    // The text may run from byte 56 up to senderCode; strnlen stops there when no NUL comes
    // earlier.
    constexpr std::size_t kRoom = offsetof(ModuleReplyRecord, senderCode) - kPathAt;
    const auto* field = reinterpret_cast<const char*>(call.reply) + kPathAt;
    const std::string path(field, strnlen(field, kRoom));
    const int16_t status = OpenDataFileByName(path.c_str());
    call.reply->status = status;
    // On failure bytes 344 to 355 are not written.
    if (status == 0) {
        int32_t count = 0;
        uint8_t opened = 0;
        GetDataSourceRecordCount(1, &count, nullptr, &opened);
        PutRecordField<int32_t>(call.reply, sizeof(ModuleReplyRecord), 344, count);
        PutRecordField<int16_t>(call.reply, sizeof(ModuleReplyRecord), 352, AppPrefs().fieldValueOption);
        PutRecordField<int16_t>(call.reply, sizeof(ModuleReplyRecord), 354, opened);
    }
    BusJobFlags.automation = 0;
    return 0;
}
