// IPMStream: the stream persistent implementations read and write
// themselves through, in their ReadWrite(IPMStream*, ImplementationID).
//
// Contract:
// - One routine serves both directions: every Xfer call writes the value
//   when IsWriting(), and reads into it when IsReading(). An implementation
//   streams its fields in one fixed order.
// - The stream fixes the byte order (big-endian) and the stored form of every
//   value: bool one byte (any non-zero reads as true); reals IEEE 754
//   binary64; host strings a 32-bit count of UTF-16 code units, then the
//   units (read back as plain text, never translated); file references a
//   32-bit byte count, then the UTF-8 path; UIDRefs the UID
//   when the reference is into the streamed object's own database, else 0
//   (a reference into another database is not kept).
// - Reading never runs past the data the object stored. A read that would
//   (or a malformed value) makes the stream fail: it then reads zeros and
//   empty values, and the host refuses the object's data. Strings and file
//   references check their lengths against the data left before allocating.
//   Code that reads a length and then allocates for it must do the same:
//   test the length against GetAvailable() first.
// - The stream lives only for the ReadWrite call; never keep it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "IDFile.h"
#include "IDataBase.h"
#include "PMString.h"
#include "UID.h"
#include "UIDRef.h"

class IPMStream {
public:
    virtual bool IsReading() const = 0;
    virtual bool IsWriting() const = 0;

    virtual void XferByte(uint8_t& value) = 0;
    virtual void XferBool(bool& value) = 0;
    virtual void XferInt16(int16_t& value) = 0;
    virtual void XferUInt16(uint16_t& value) = 0;
    virtual void XferInt32(int32_t& value) = 0;
    virtual void XferUInt32(uint32_t& value) = 0;
    virtual void XferInt64(int64_t& value) = 0;
    virtual void XferReal(double& value) = 0;
    // `count` raw bytes, unchanged.
    virtual void XferBytes(void* bytes, std::size_t count) = 0;
    virtual void XferString(PMString& text) = 0;
    virtual void XferFile(IDFile& file) = 0;
    virtual void XferUID(UID& uid) = 0;
    virtual void XferUIDRef(UIDRef& ref) = 0;

    // Reading: the bytes of the object's data not yet read. Writing: the
    // most that may still be written.
    virtual std::size_t GetAvailable() const = 0;
    // A read ran past the data or met a malformed value.
    virtual bool Failed() const = 0;
    // Marks the stream failed: the implementation found its stored data
    // corrupt (a length that cannot be right). From then on it reads zeros
    // and empty values, and the host refuses the object's data as for any
    // failed read.
    virtual void SetFailed() = 0;
    // The database of the object being streamed.
    virtual IDataBase* GetDataBase() const = 0;

protected:
    ~IPMStream() = default;
};
