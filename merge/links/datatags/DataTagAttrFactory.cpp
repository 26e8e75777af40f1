/*
 * New attributes are filled with their texts and data, stamped last and returned with their one
 * reference released to the caller. Either creator takes charge of the data block whatever the
 * outcome: the text attribute gets a copy of the bytes, the table attribute the block itself. The
 * last stamps live in two variables that persist between calls.
 */
#include "links/datatags/DataTagAttrFactory.h"

#include <vector>

#include "CreateObject.h"
#include "HostConstants.h"
#include "InterfacePtr.h"
#include "dates/Clock.h"
#include "memory/Pointers.h"

namespace {

// Kept apart by kind, so a text tag and a table tag may bear the same stamp.
int32_t LastTextStamp = 0;
int32_t LastTableStamp = 0;

// A tick count that differs from `*last`, remembered there. The wait is a
// tick at most.
int32_t NextStamp(int32_t* last) {
    int32_t stamp = static_cast<int32_t>(TickCount());
    // With 500 handed out last and the count still 500, this waits and returns a later count.
    // Testing for inequality keeps working when the count wraps around.
    while (stamp == *last) {
        DelayTicks(1, nullptr);
        stamp = static_cast<int32_t>(TickCount());
    }
    *last = stamp;
    return stamp;
}

PMString Plain(const char* text) { return PMString(text, PMString::kNoTranslate); }

}  // namespace

// The array must have room for four strings.
void FillTagDataKeyNames(PMString* keys, int16_t mode) {
    if (!keys) return;
    if (mode == 0) keys[0] = Plain("Corvane");
    if (mode == 1) keys[0] = Plain("Vendora");
    keys[1] = Plain("Highlight");
    keys[2] = Plain("Green");
    keys[3] = Plain("Spare");
}

IDataTagTextAttr* CreateDataTagTextAttr(const PMString& key1, const PMString& key2, const PMString& key3,
                                        const PMString& key4, void* data, int16_t mode) {
    InterfacePtr<IDataTagTextAttr> attr;
    // Another mode leaves attr null, so the call falls through to the disposal below.
    if (mode == 0 || mode == 1)
        attr.reset(CreateObject2<IDataTagTextAttr>(mode == 0 ? kCorvaneDataTagAttrBoss : kVendoraDataTagAttrBoss));
    if (attr) {
        attr->SetText(1, key1);
        attr->SetText(2, key2);
        attr->SetText(3, key3);
        attr->SetText(4, key4);
        if (data) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            attr->SetData(std::vector<uint8_t>(bytes, bytes + GetPtrSize(data)));
        }
        attr->SetStamp(NextStamp(&LastTextStamp));
    }
    // Reached with or without an attribute, as the bytes have been copied by now.
    DisposePtr(data);
    return attr.forget();
}

IBNXDataTagTableAttr* CreateDataTagTableAttr(const PMString& key1, const PMString& key2, const PMString& key3,
                                             const PMString& key4, void* data) {
    InterfacePtr<IBNXDataTagTableAttr> attr(CreateObject2<IBNXDataTagTableAttr>(kBNXDataTagTableAttrBoss));
    if (!attr) {
        DisposePtr(data);
        return nullptr;
    }
    attr->SetText1(key1);
    attr->SetText2(key2);
    attr->SetText3(key3);
    attr->SetText4(key4);
    // From here the attribute owns the block, so it must not be disposed of in this function.
    attr->SetData(data);
    attr->SetStamp(NextStamp(&LastTableStamp));
    return attr.forget();
}
