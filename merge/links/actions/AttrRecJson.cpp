/*
 * Turns an attribute record into compact JSON in a pointer block and back, for both kinds of
 * record. The names passed in select the JSON members and the alert wording; the steps are the
 * same for both. Decoding copies the block's text, parses it, and then looks up the record, its
 * criteria and its actions in turn. Only when all three are present does the status become 0, so a
 * caller has to check the status as well as the returned value.
 */
#include "links/actions/AttrRecJson.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>

#include "alerts/Alerts.h"
#include "memory/Pointers.h"

// The last three texts are member names inside stored records: changing one makes existing records
// read as missing that member. The first four appear only in alerts.
const AttrRecJsonNames kActionFrameJsonNames{"EncodeActionFrameAttrRec", "DecodeActionFrameAttrRec",
                                             "actionFrameAttrRec",       "ActionFrameAttrRec",
                                             "actionFrameAttrRec",       "actionFrameCritList",
                                             "actionFrameActionList"};
const AttrRecJsonNames kVarTableJsonNames{"EncodeVarTableAttrRec", "DecodeVarTableAttrRec", "VarTableAttrRec",
                                          "VarTableAttrRec",       "varTableAttrRec",       "varTableCritList",
                                          "varTableActionList"};

namespace {

using AttrJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteAttrItems(AttrJsonWriter& out, const char* name, const std::vector<AttrRecItem>& items) {
    out.Key(name);
    out.StartArray();
    for (const AttrRecItem& entry : items) {
        const std::string arg = entry.arg.GetUTF8String();
        out.StartObject();
        out.Key("item");
        out.Int(entry.item);
        out.Key("arg");
        // The explicit length keeps a zero character inside the text from cutting it short.
        out.String(arg.data(), static_cast<rapidjson::SizeType>(arg.size()));
        out.Key("context");
        out.Int(entry.context);
        out.EndObject();
    }
    out.EndArray();
}

void ShowMissingMember(const AttrRecJsonNames& names, const char* member) {
    const std::string text = std::string(names.decoder) + "(): JSON object missing member '" + member + "'.";
    ShowErrorAlertCStr(text.c_str());
}

int32_t AttrInt(const rapidjson::Value& element, const char* name) {
    // An integer outside 32 bits, such as 3000000000, or a number written as 3.0 fails IsInt and
    // reads as 0. The element must be an object, which ReadAttrItems checks before calling.
    const auto found = element.FindMember(name);
    return found != element.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : 0;
}

PMString AttrText(const rapidjson::Value& element, const char* name) {
    const auto found = element.FindMember(name);
    if (found == element.MemberEnd() || !found->value.IsString()) return PMString();
    // The length is passed along, so the text need not end at its first zero character.
    return PMString::FromUTF8(std::string_view(found->value.GetString(), found->value.GetStringLength()), nullptr,
                              PMString::kNoTranslate);
}

// The list's items, at most kAttrRecMaxItems; a list that is no array adds none.
void ReadAttrItems(const rapidjson::Value& list, std::vector<AttrRecItem>* items) {
    if (!list.IsArray()) return;
    for (const rapidjson::Value& element : list.GetArray()) {
        // Tested before adding, so the list stops at exactly the limit and further elements are
        // ignored.
        if (static_cast<int32_t>(items->size()) >= kAttrRecMaxItems) break;
        AttrRecItem entry;
        // An element that is no object still adds a default item, which keeps the positions:
        // [5,{"item":1}] gives kinds 0 and 1, so the first action is of kind 0.
        if (element.IsObject()) {
            entry.item = AttrInt(element, "item");
            entry.arg = AttrText(element, "arg");
            entry.context = AttrInt(element, "context");
        }
        items->push_back(entry);
    }
}

// The member `name` of an object, or null (also when `object` is no object).
const rapidjson::Value* AttrMember(const rapidjson::Value& object, const char* name) {
    // FindMember requires an object, so this check lets damaged text such as a bare array end as a
    // missing member.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

}  // namespace

int16_t EncodeAttrRec(const AttrRecJsonNames& names, const AttrRecLists* record, void** block) {
    if (!record || !block) return 1;
    *block = nullptr;
    rapidjson::StringBuffer buffer;
    AttrJsonWriter out(buffer);
    out.StartObject();
    // Written but not looked at by the decoder.
    out.Key("version");
    out.Int(1);
    out.Key(names.record);
    out.StartObject();
    WriteAttrItems(out, names.criteria, record->criteria);
    WriteAttrItems(out, names.actions, record->actions);
    out.EndObject();
    out.EndObject();
    // Leaves out the terminating zero. An action-frame record with two empty lists gives 88 bytes.
    const std::size_t length = buffer.GetSize();
    void* text = NewPtr(static_cast<uint32_t>(length));
    if (!text) {
        const std::string alert = std::string(names.encoder) + "(): Could not allocate memory for " +
                                  names.bufferWord + " JSON buffer.";
        ShowErrorAlertCStr(alert.c_str());
        return 1;
    }
    std::memcpy(text, buffer.GetString(), length);
    *block = text;
    return 0;
}

int16_t DecodeAttrRec(const AttrRecJsonNames& names, void* block, bool dispose, AttrRecLists* record) {
    if (!block) return 1;
    if (record) {
        record->status = -1;
        record->criteria.clear();
        record->actions.clear();
    }
    const int32_t size = GetPtrSize(block);
    // The block has no terminating zero, so its size sets the end of the text; a size of 0 or less
    // gives an empty text.
    const std::string text(static_cast<const char*>(block), size > 0 ? static_cast<std::size_t>(size) : 0);
    // Freed right after the copy, so none of the returns below has to release it.
    if (dispose) DisposePtr(block);
    // Empty text is no error: the answer is 0 and the status stays -1.
    if (text.empty()) return 0;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        const std::string alert =
            std::string(names.decoder) + "(): Cannot parse " + names.parseWord + " JSON buffer.";
        ShowErrorAlertCStr(alert.c_str());
        return 1;
    }
    const rapidjson::Value* body = AttrMember(document, names.record);
    if (!body) {
        ShowMissingMember(names, names.record);
        // A missing member is reported by the alert and by the status of -1, not by the returned
        // value.
        return 0;
    }
    const rapidjson::Value* criteria = AttrMember(*body, names.criteria);
    if (!criteria) {
        ShowMissingMember(names, names.criteria);
        return 0;
    }
    std::vector<AttrRecItem> readCriteria;
    ReadAttrItems(*criteria, &readCriteria);
    // Stored before the actions are looked up: if those are missing, the record keeps its criteria
    // with status -1.
    if (record) record->criteria = std::move(readCriteria);
    const rapidjson::Value* actions = AttrMember(*body, names.actions);
    if (!actions) {
        ShowMissingMember(names, names.actions);
        return 0;
    }
    if (record) {
        ReadAttrItems(*actions, &record->actions);
        // The only place where decoding marks the record valid.
        record->status = 0;
    }
    return 0;
}
