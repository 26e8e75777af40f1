// What the record-engine source tests share: field values fetched through
// the engine, checked against a result code and text, and the size of the
// engine's registry.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "memory/Pointers.h"
#include "records/sources/FieldValues.h"
#include "records/sources/RecordEngine.h"

namespace enginetest {

struct FetchedValue {
    int16_t status = -99;
    int16_t result = -99;
    std::string text;
    bool none = false;  // no text was handed out
};

inline FetchedValue FetchFieldValue(DataSource* source, LinkFieldRequest request, uint8_t utf8 = 0) {
    FetchedValue value;
    uint8_t* text = nullptr;
    int32_t length = -1;
    value.status = GetFieldValue(source, &request, utf8, &text, &length, &value.result, 0);
    value.none = !text && length == 0;
    if (text) value.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    DisposePtr(text);
    return value;
}

// Status 0, the result code, and the text (null: no text at all).
inline void ExpectFieldValue(const FetchedValue& value, int16_t result, const char* text) {
    EXPECT_EQ(value.status, 0);
    EXPECT_EQ(value.result, result);
    if (text)
        EXPECT_EQ(value.text, text);
    else
        EXPECT_TRUE(value.none);
}

inline int RegistryNodes() {
    int count = 0;
    if (DataSourceNode* head = EngineWork.registry) {
        DataSourceNode* node = head;
        do {
            ++count;
            node = node->next;
        } while (node != head);
    }
    return count;
}

}  // namespace enginetest
