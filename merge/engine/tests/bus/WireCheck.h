// Checks one recorded call against the wire form a stub must send: every
// byte of its first record and argument record, zero where nothing is
// placed, and the bytes behind pointers to the stub's own copies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "StandInControl.h"
#include "bus/ModuleArgsRecord.h"

namespace wire {

struct Expect {
    enum Kind { kRecordBytes, kRecordLocal, kArgPointer, kArgLocal, kArgsBytes } kind;
    uint32_t at;                  // record offset, args offset, or k
    std::vector<uint8_t> bytes;   // placed bytes, or the bytes behind a local
    const void* pointer = nullptr;
};

template <class T>
std::vector<uint8_t> BytesOf(const T& value) {
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// Record offset `at` holds `value`.
template <class T>
Expect R(uint32_t at, const T& value) { return {Expect::kRecordBytes, at, BytesOf(value)}; }
// Record offset `at` points to the stub's copy holding `value`.
template <class T>
Expect RLocal(uint32_t at, const T& value) { return {Expect::kRecordLocal, at, BytesOf(value)}; }
// ak is `pointer`.
inline Expect P(uint32_t k, const void* pointer) { return {Expect::kArgPointer, k, {}, pointer}; }
// ak points to the stub's copy holding `value`.
template <class T>
Expect PLocal(uint32_t k, const T& value) { return {Expect::kArgLocal, k, BytesOf(value)}; }
// Argument-record offset `at` holds `value`.
template <class T>
Expect A(uint32_t at, const T& value) { return {Expect::kArgsBytes, at, BytesOf(value)}; }

struct Form {
    int32_t selector;
    int32_t preset;
    uint32_t recordSize;  // 0: no first record
    bool args;            // an argument record
    std::vector<Expect> expects;
};

inline void Place(std::vector<uint8_t>& into, std::size_t at, const std::vector<uint8_t>& bytes) {
    ASSERT_LE(at + bytes.size(), into.size());
    std::memcpy(into.data() + at, bytes.data(), bytes.size());
}

inline std::vector<uint8_t> PointerBytes(const std::vector<uint8_t>& from, std::size_t at) {
    if (at + 8 > from.size()) return std::vector<uint8_t>(8, 0);
    return std::vector<uint8_t>(from.begin() + long(at), from.begin() + long(at) + 8);
}

inline void Check(const standin::RecordedCall& call, const Form& form) {
    EXPECT_EQ(call.selector, form.selector);
    EXPECT_EQ(call.preset, form.preset);
    EXPECT_EQ(call.recordGiven, form.recordSize != 0);
    EXPECT_EQ(call.argsGiven, form.args);
    std::vector<uint8_t> record(form.recordSize, 0);
    std::vector<uint8_t> args(form.args ? sizeof(ModuleArgsRecord) : 0, 0);
    for (const Expect& e : form.expects) {
        switch (e.kind) {
            case Expect::kRecordBytes: Place(record, e.at, e.bytes); break;
            case Expect::kArgsBytes: Place(args, e.at, e.bytes); break;
            case Expect::kArgPointer: Place(args, ModuleArgOffset(int(e.at)), BytesOf(e.pointer)); break;
            case Expect::kRecordLocal: {
                const auto pointer = PointerBytes(call.record, e.at);
                EXPECT_NE(pointer, std::vector<uint8_t>(8, 0)) << "record pointer at " << e.at;
                Place(record, e.at, pointer);
                auto behind = call.behindRecord.find(e.at);
                ASSERT_NE(behind, call.behindRecord.end()) << "nothing read behind record offset " << e.at;
                EXPECT_EQ(behind->second, e.bytes) << "behind record offset " << e.at;
                break;
            }
            case Expect::kArgLocal: {
                const std::size_t offset = ModuleArgOffset(int(e.at));
                const auto pointer = PointerBytes(call.args, offset);
                EXPECT_NE(pointer, std::vector<uint8_t>(8, 0)) << "a" << e.at;
                Place(args, offset, pointer);
                EXPECT_EQ(call.behindArg[e.at - 1], e.bytes) << "behind a" << e.at;
                break;
            }
        }
    }
    EXPECT_EQ(call.record, record) << "first record of " << form.selector;
    EXPECT_EQ(call.args, args) << "argument record of " << form.selector;
}

}  // namespace wire
