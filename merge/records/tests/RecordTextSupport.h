// Helpers for the record-definition tests: a host session for the memory
// service, texts in and out of handles, and length-prefixed test strings.
//
// The records are packed, so their fields may stand at odd addresses: the
// tests compare them as values (`+d->dataType`), never bind references.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "files/FileCalls.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "memory/Pools.h"
#include "strings/PStr255.h"
#include "records/definitions/RecordDefinitionText.h"

namespace recordtest {

inline std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

template <std::size_t N>
void Set(uint8_t (&field)[N], const std::string& text) {
    ASSERT_LT(text.size(), N);
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

template <std::size_t N>
void SetC(char (&field)[N], const std::string& text) {
    ASSERT_LT(text.size(), N);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

// A length-prefixed copy of a text, for calls that take one.
struct P {
    explicit P(const std::string& text) {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    operator const uint8_t*() const { return bytes; }
    operator uint8_t*() { return bytes; }
    uint8_t bytes[256] = {};
};

inline std::string Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(RECORDS_FIXTURE_DIR) / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline MemHandle HandleFrom(const std::string& text) {
    MemHandle handle = NewHandle(static_cast<int32_t>(text.size()));
    if (handle && !text.empty()) std::memcpy(*handle, text.data(), text.size());
    return handle;
}

inline std::string TextOf(MemHandle handle) {
    return handle ? std::string(*handle, static_cast<std::size_t>(GetHandleSize(handle))) : std::string();
}

// A test with a host session and an empty set to read into.
class RecordText : public ::testing::Test {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::TestPlugInFolder("core"), {})};
    RecordDefinitionSet* set = AllocateRecordDefinitionSet(P("Record Definitions"));
    RecordDefinitionTokenState tokens{};

    ~RecordText() override { ReleaseRecordDefinitionSet(set); }

    int16_t Read(const std::string& text, RecordDefinitionSet* into = nullptr) {
        MemHandle handle = HandleFrom(text);
        const int16_t status = ReadRecordDefinitionStream(0, handle, into ? into : set, &tokens, 0);
        DisposeHandle(handle);
        return status;
    }

    static std::string Write(const RecordDefinition* definition, int16_t* status) {
        MemHandle handle = NewHandle(0);
        *status = WriteRecordDefinition(definition, 0, handle, 0);
        std::string text = TextOf(handle);
        DisposeHandle(handle);
        return text;
    }

    RecordDefinition* First() const { return set && set->head ? set->head->definition : nullptr; }

    RecordDefinition* Add(const std::string& name, RecordDefinitionSet* into = nullptr) {
        RecordDefinition* definition = nullptr;
        EXPECT_EQ(InsertNewRecordDefinition(into ? into : set, P(name), &definition, 0), 0);
        return definition;
    }

    template <class Entry>
    Entry* NewEntry(RecordDefinitionSet* owner = nullptr) {
        auto* entry = static_cast<Entry*>(NewPoolPtr(sizeof(Entry), &(owner ? owner : set)->pool));
        std::memset(entry, 0, sizeof(Entry));
        return entry;
    }
};

}  // namespace recordtest
