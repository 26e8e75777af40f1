// The host's IPMStream over bytes in memory: a writer that appends an
// object's streamed state to a buffer, and a reader over one stored record
// that never reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostExport.h"
#include "IPMStream.h"

namespace host {

class HOST_API WriteStream final : public IPMStream {
public:
    WriteStream(IDataBase* db, std::vector<uint8_t>& out) : db_(db), out_(out) {}

    bool IsReading() const override { return false; }
    bool IsWriting() const override { return true; }
    void XferByte(uint8_t& value) override;
    void XferBool(bool& value) override;
    void XferInt16(int16_t& value) override;
    void XferUInt16(uint16_t& value) override;
    void XferInt32(int32_t& value) override;
    void XferUInt32(uint32_t& value) override;
    void XferInt64(int64_t& value) override;
    void XferReal(double& value) override;
    void XferBytes(void* bytes, std::size_t count) override;
    void XferString(PMString& text) override;
    void XferFile(IDFile& file) override;
    void XferUID(UID& uid) override;
    void XferUIDRef(UIDRef& ref) override;
    std::size_t GetAvailable() const override;
    bool Failed() const override { return failed_; }
    void SetFailed() override { failed_ = true; }
    IDataBase* GetDataBase() const override { return db_; }

private:
    void Put(uint64_t value, int bytes);

    IDataBase* db_;
    std::vector<uint8_t>& out_;
    bool failed_ = false;
};

class HOST_API ReadStream final : public IPMStream {
public:
    ReadStream(IDataBase* db, const uint8_t* data, std::size_t size) : db_(db), data_(data), size_(size) {}

    bool IsReading() const override { return true; }
    bool IsWriting() const override { return false; }
    void XferByte(uint8_t& value) override;
    void XferBool(bool& value) override;
    void XferInt16(int16_t& value) override;
    void XferUInt16(uint16_t& value) override;
    void XferInt32(int32_t& value) override;
    void XferUInt32(uint32_t& value) override;
    void XferInt64(int64_t& value) override;
    void XferReal(double& value) override;
    void XferBytes(void* bytes, std::size_t count) override;
    void XferString(PMString& text) override;
    void XferFile(IDFile& file) override;
    void XferUID(UID& uid) override;
    void XferUIDRef(UIDRef& ref) override;
    std::size_t GetAvailable() const override { return failed_ ? 0 : size_ - pos_; }
    bool Failed() const override { return failed_; }
    void SetFailed() override { failed_ = true; }
    IDataBase* GetDataBase() const override { return db_; }

    std::size_t Position() const { return pos_; }
    // Every UID read (also inside UIDRefs) goes through `map` first: copies
    // of objects read their references to other copied objects as the
    // copies' UIDs.
    void SetUIDMap(const std::function<UID(UID)>* map) { map_ = map; }
    // The map set, or null.
    const std::function<UID(UID)>* GetUIDMap() const { return map_; }

private:
    // Reads `bytes` big-endian bytes; 0 and failure when they are not there.
    uint64_t Take(int bytes);
    UID Mapped(UID uid) const { return map_ && uid.IsValid() ? (*map_)(uid) : uid; }

    IDataBase* db_;
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    const std::function<UID(UID)>* map_ = nullptr;
};

}  // namespace host
