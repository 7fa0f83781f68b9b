// The typed save stream: class banners, typed arrays and the tagged binary file form.
#include "engine/core/SerialStream.h"

#include "platform/Paths.h"
#include "platform/WideText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Elements encoded or decoded per buffered file call in the array items.
constexpr uint32_t kChunk = 256;

// Little-endian, low byte first. Every multi-byte payload in the file is stored this way.
void StoreU16(uint8_t* b, uint16_t v)
{
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

void StoreU32(uint8_t* b, uint32_t v)
{
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}

uint16_t LoadU16(const uint8_t* b)
{
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Each byte is widened to uint32_t before shifting, so the top byte shifts in unsigned arithmetic.
uint32_t LoadU32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

// Negative counts become 0, so an array item with a negative count is stored and read as empty.
uint32_t ClampCount(int32_t count)
{
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// SerialStream

SerialStream::~SerialStream() = default;

// A null class name gives the banner "Class name : " with nothing after it. The size follows as an
// Int item.
void SerialStream::WriteClassHeader(const char* className, int32_t size)
{
    std::string banner = "Class name : ";
    banner += className ? className : "";
    WriteHeader(banner.c_str());
    WriteInt("sizeof", size);
}

bool SerialStream::ReadClassHeader(char* buffer, uint32_t capacity, int32_t* size)
{
    bool ok = ReadHeader(buffer, capacity);
    int32_t stored = 0;
    // ReadInt comes first in the && so it is still called after a failed banner read. On a failed
    // stream it yields 0, so `*size` is 0.
    ok = ReadInt(&stored) && ok;
    if (size)
        *size = stored;
    return ok;
}

// The floats' bits are copied into words unchanged. A null `values` leaves the words zeroed, so
// zeros are written.
void SerialStream::WriteArray(const char* name, const float* values, int32_t count)
{
    std::vector<uint32_t> bits(ClampCount(count));
    if (values && !bits.empty())
        std::memcpy(bits.data(), values, bits.size() * sizeof(uint32_t));
    WriteUIntArray(name, bits.data(), count);
}

bool SerialStream::ReadArray(float* values, int32_t count)
{
    std::vector<uint32_t> bits(ClampCount(count));
    // When the read fails, ReadUIntArray has zeroed `bits`, so the floats come back as 0.0f.
    bool ok = ReadUIntArray(bits.data(), count);
    if (values && !bits.empty())
        std::memcpy(values, bits.data(), bits.size() * sizeof(float));
    return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// BinarySerialStream: opening and closing

BinarySerialStream::BinarySerialStream(bool writing, const char* fileName) : SerialStream(writing)
{
    // A null name opens nothing. The stream is then closed and failed, as with a file that does
    // not open.
    if (!fileName)
        m_pFile = nullptr;
    else if (writing)
        m_pFile = m_output.Open(fileName) ? m_output.Get() : nullptr;
    else
        m_pFile = platform::OpenFile(fileName, "rb");
    if (!m_pFile)
    {
        m_bFailed = true;
        return;
    }
    m_bOpen = true;
    // The banner is the first item of every stream. A banner that cannot be read fails the stream,
    // and every later read then fails.
    if (writing)
        WriteHeader(kStreamName);
    else
        ReadHeader(m_szBanner, kBannerSize);
}

// The memory writer has no file. Put appends to m_Memory, and the banner becomes its first bytes.
BinarySerialStream::BinarySerialStream(InMemory) : SerialStream(true), m_bMemory(true)
{
    m_bOpen = true;
    WriteHeader(kStreamName);
}

// The memory reader consumes `bytes` from position 0, banner first.
BinarySerialStream::BinarySerialStream(InMemory, std::vector<uint8_t> bytes)
    : SerialStream(false), m_bMemory(true), m_Memory(std::move(bytes))
{
    m_bOpen = true;
    ReadHeader(m_szBanner, kBannerSize);
}

BinarySerialStream::~BinarySerialStream()
{
    Close();
}

// Only a memory writer hands over bytes; any other stream returns an empty vector. After the swap
// m_Memory is empty, so later writes start over without a banner.
std::vector<uint8_t> BinarySerialStream::TakeBytes()
{
    std::vector<uint8_t> bytes;
    if (m_bMemory && m_bWriting)
        bytes.swap(m_Memory);
    return bytes;
}

bool BinarySerialStream::Close()
{
    // Memory streams have nothing to flush or close; only the flag is reported.
    if (m_bMemory)
        return !m_bFailed;
    if (m_pFile && m_bWriting)
    {
        // Commit is told whether the save succeeded; a failed commit also fails the stream.
        if (!m_output.Commit(!m_bFailed))
            m_bFailed = true;
    }
    else if (m_pFile)
        std::fclose(m_pFile);
    // Clearing the file makes a second Close, such as the destructor's, return only the flag.
    m_pFile = nullptr;
    return !m_bFailed;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

void BinarySerialStream::Put(const void* bytes, size_t size)
{
    // Once the stream has failed, every later write is dropped, so one failure leaves the rest of
    // the save unwritten.
    if (m_bFailed || size == 0)
        return;
    if (m_bMemory && m_bWriting)
    {
        const auto* from = static_cast<const uint8_t*>(bytes);
        m_Memory.insert(m_Memory.end(), from, from + size);
        return;
    }
    // A short fwrite, or writing to a reading stream, fails the stream.
    if (!m_pFile || !m_bWriting || std::fwrite(bytes, 1, size, m_pFile) != size)
        Fail();
}

// The payload may be at most 4 bytes: the tag plus a 32-bit value fills the 5-byte item.
void BinarySerialStream::PutItem(uint8_t tag, const void* payload, size_t size)
{
    uint8_t item[1 + 4];
    item[0] = tag;
    std::memcpy(item + 1, payload, size);
    Put(item, 1 + size);
}

// The tag and a 4-byte count. The caller puts the elements after it.
void BinarySerialStream::PutCounted(uint8_t tag, uint32_t count)
{
    uint8_t head[4];
    StoreU32(head, count);
    PutItem(tag, head, 4);
}

// Each element is cast to a 32-bit word, so the int -1 is stored as FF FF FF FF. A null `values`
// writes zeros. Elements go out 256 at a time (1024 bytes per Put), and the loop stops once the
// stream fails.
template <typename T> void BinarySerialStream::PutWordArray(uint8_t tag, const T* values, int32_t count)
{
    uint32_t n = ClampCount(count);
    PutCounted(tag, n);
    uint8_t chunk[kChunk * 4];
    for (uint32_t done = 0; done < n && !m_bFailed;)
    {
        uint32_t step = std::min(kChunk, n - done);
        for (uint32_t i = 0; i < step; ++i)
            StoreU32(chunk + i * 4, values ? static_cast<uint32_t>(values[done + i]) : 0);
        Put(chunk, step * 4);
        done += step;
    }
}

void BinarySerialStream::WriteUShort(const char*, uint16_t value)
{
    uint8_t b[2];
    StoreU16(b, value);
    PutItem(kTagUShort, b, 2);
}

void BinarySerialStream::WriteUInt(const char*, uint32_t value)
{
    uint8_t b[4];
    StoreU32(b, value);
    PutItem(kTagUInt, b, 4);
}

void BinarySerialStream::WriteUIntArray(const char*, const uint32_t* values, int32_t count)
{
    PutWordArray(kTagUIntArray, values, count);
}

// A null `values` writes `n` zero bytes, 256 per Put.
void BinarySerialStream::WriteByteArray(const char*, const uint8_t* values, int32_t count)
{
    uint32_t n = ClampCount(count);
    PutCounted(kTagByteArray, n);
    if (values)
    {
        Put(values, n);
        return;
    }
    uint8_t zeros[kChunk] = {};
    for (uint32_t done = 0; done < n && !m_bFailed;)
    {
        uint32_t step = std::min(kChunk, n - done);
        Put(zeros, step);
        done += step;
    }
}

void BinarySerialStream::WriteByte(const char*, uint8_t value)
{
    PutItem(kTagByte, &value, 1);
}

// The count is the number of 16-bit units before the terminator, not a byte count. The terminator
// is not stored.
void BinarySerialStream::WriteWideString(const char*, const char16_t* text)
{
    uint32_t n = 0;
    if (text)
        while (text[n])
            ++n;
    PutCounted(kTagWideString, n);
    uint8_t chunk[kChunk * 2];
    for (uint32_t done = 0; done < n && !m_bFailed;)
    {
        uint32_t step = std::min(kChunk, n - done);
        for (uint32_t i = 0; i < step; ++i)
            StoreU16(chunk + i * 2, static_cast<uint16_t>(text[done + i]));
        Put(chunk, step * 2);
        done += step;
    }
}

void BinarySerialStream::WriteIntArray(const char*, const int32_t* values, int32_t count)
{
    PutWordArray(kTagIntArray, values, count);
}

void BinarySerialStream::WriteInt(const char*, int32_t value)
{
    uint8_t b[4];
    StoreU32(b, static_cast<uint32_t>(value));
    PutItem(kTagInt, b, 4);
}

void BinarySerialStream::WriteShort(const char*, int16_t value)
{
    uint8_t b[2];
    StoreU16(b, static_cast<uint16_t>(value));
    PutItem(kTagShort, b, 2);
}

void BinarySerialStream::WriteFloat(const char*, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t b[4];
    StoreU32(b, bits);
    PutItem(kTagFloat, b, 4);
}

void BinarySerialStream::WriteBool(const char*, bool value)
{
    uint8_t b = value ? 1 : 0;
    PutItem(kTagBool, &b, 1);
}

// No terminator is stored. A null text writes a count of 0, and Put returns at once for size 0.
void BinarySerialStream::WriteString(const char*, const char* text)
{
    uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    PutCounted(kTagString, n);
    Put(text, n);
}

void BinarySerialStream::WriteHeader(const char* text)
{
    uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    PutCounted(kTagHeader, n);
    Put(text, n);
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

BinarySerialStream::Shape BinarySerialStream::ShapeOf(uint8_t tag)
{
    switch (tag)
    {
    case kTagHeader:
    case kTagString:
        return Shape::Text;
    case kTagBool:
    case kTagByte:
        return Shape::Byte;
    case kTagShort:
    case kTagUShort:
        return Shape::Half;
    case kTagFloat:
    case kTagInt:
    case kTagUInt:
        return Shape::Word;
    case kTagIntArray:
    case kTagUIntArray:
        return Shape::WordArray;
    case kTagByteArray:
        return Shape::ByteArray;
    case kTagWideString:
        return Shape::WideText;
    default:
        return Shape::Unknown;
    }
}

// Reading needs `size` bytes in full. A short read fails the stream, and every later Get then
// returns false.
bool BinarySerialStream::Get(void* bytes, size_t size)
{
    if (m_bFailed)
        return false;
    if (size == 0)
        return true;
    // `m_uMemoryPos` never passes `m_Memory.size()`, so the subtraction cannot wrap.
    if (m_bMemory && !m_bWriting && size <= m_Memory.size() - m_uMemoryPos)
    {
        std::memcpy(bytes, m_Memory.data() + m_uMemoryPos, size);
        m_uMemoryPos += size;
        return true;
    }
    // A memory read with too few bytes left falls through to here and fails, as does a read on a
    // writing stream.
    if (m_bMemory || !m_pFile || m_bWriting || std::fread(bytes, 1, size, m_pFile) != size)
    {
        Fail();
        return false;
    }
    return true;
}

// Walks the items in a byte block without a stream and stops at the first item that cannot be
// whole; `faultAt` gets that item's offset.
BinarySerialStream::Items BinarySerialStream::CheckItems(const uint8_t* bytes, size_t size, size_t* faultAt)
{
    size_t at = 0;
    const auto fault = [&](Items what)
    {
        if (faultAt)
            *faultAt = at;
        return what;
    };
    while (at < size)
    {
        // The payload's length, after the tag (and its count, for the items that have one).
        uint64_t payload = 0;
        size_t head = 1;
        uint64_t unit = 0;
        switch (ShapeOf(bytes[at]))
        {
        case Shape::Byte:
            payload = 1;
            break;
        case Shape::Half:
            payload = 2;
            break;
        case Shape::Word:
            payload = 4;
            break;
        case Shape::Text:
        case Shape::ByteArray:
            unit = 1;
            break;
        case Shape::WideText:
            unit = 2;
            break;
        case Shape::WordArray:
            unit = 4;
            break;
        case Shape::Unknown:
            return fault(Items::UnknownItem);
        }
        // Counted items need a tag and a 4-byte count before their payload can be sized.
        if (unit != 0)
        {
            if (size - at < 5)
                return fault(Items::CutItem);
            head = 5;
            // The product is taken in 64 bits, so a count of 0xFFFFFFFF with 4-byte units does not
            // wrap.
            payload = unit * LoadU32(bytes + at + 1);
        }
        // The payload is compared against the bytes left, never added to `at`, so a huge count
        // cannot overflow the offset. Take 05 xx xx xx xx 01 03 00 00 00 'a' 'b' 'c': the Int item
        // moves `at` to 5, the String item (head 5, payload 3) moves it to 13, which equals
        // `size`, so the block is Whole.
        if (size - at < head || payload > size - at - head)
            return fault(Items::CutItem);
        at += head + static_cast<size_t>(payload);
    }
    return Items::Whole;
}

bool BinarySerialStream::Discard(uint64_t size)
{
    // Read through rather than seek, so a count that runs past the end of the file fails here.
    uint8_t scratch[1024];
    // Steps of at most 1024 bytes; the loop stops at the first failed Get.
    while (size > 0 && !m_bFailed)
    {
        size_t step = static_cast<size_t>(std::min<uint64_t>(size, sizeof scratch));
        Get(scratch, step);
        size -= step;
    }
    return !m_bFailed;
}

bool BinarySerialStream::Expect(Shape shape)
{
    uint8_t tag = 0;
    // A failed Get has already failed the stream.
    if (!Get(&tag, 1))
        return false;
    if (ShapeOf(tag) != shape)
    {
        Fail();
        return false;
    }
    return true;
}

bool BinarySerialStream::GetU32(uint32_t* value)
{
    uint8_t b[4] = {};
    bool ok = Get(b, 4);
    *value = ok ? LoadU32(b) : 0;
    return ok;
}

bool BinarySerialStream::ReadValue(Shape shape, void* out, size_t width)
{
    // A shape mismatch fails before any payload byte is read.
    bool ok = Expect(shape) && Get(out, width);
    if (!ok)
        std::memset(out, 0, width); // a short read may have filled part of the value
    return ok;
}

bool BinarySerialStream::ReadText(char* buffer, uint32_t capacity)
{
    // The buffer reads as empty from the start, so every early return leaves it empty.
    if (buffer && capacity > 0)
        buffer[0] = 0;
    uint32_t n = 0;
    if (!Expect(Shape::Text) || !GetU32(&n))
        return false;
    // With capacity 8 and a stored count of 20, 7 characters are kept and 13 skipped. A null
    // buffer keeps 0 and skips the whole text.
    uint32_t keep = (buffer && capacity > 0) ? std::min(n, capacity - 1) : 0;
    if (keep > 0 && Get(buffer, keep))
        buffer[keep] = 0;
    if (!Discard(static_cast<uint64_t>(n) - keep))
    {
        if (buffer && capacity > 0)
            buffer[0] = 0;
        return false;
    }
    return true;
}

template <typename T> bool BinarySerialStream::ReadWordArray(T* values, int32_t count)
{
    // A null `values` means nothing is wanted, so every stored element is skipped.
    uint32_t wanted = values ? ClampCount(count) : 0;
    if (wanted)
        std::memset(values, 0, wanted * sizeof(T));
    uint32_t stored = 0;
    if (!Expect(Shape::WordArray) || !GetU32(&stored))
        return false;
    // If 10 are stored and 4 wanted, 4 are read and 24 bytes skipped. If 2 are stored and 4
    // wanted, the last 2 stay zero from the memset.
    uint32_t keep = std::min(stored, wanted);
    uint8_t chunk[kChunk * 4];
    for (uint32_t done = 0; done < keep;)
    {
        uint32_t step = std::min(kChunk, keep - done);
        if (!Get(chunk, step * 4))
            break;
        for (uint32_t i = 0; i < step; ++i)
            values[done + i] = static_cast<T>(LoadU32(chunk + i * 4));
        done += step;
    }
    // The subtraction cannot wrap because `keep` is at most `stored`; it is widened before the
    // multiply by 4.
    if (!m_bFailed)
        Discard(static_cast<uint64_t>(stored - keep) * 4);
    // A failure part way through zeroes the whole array rather than leaving a partial one.
    if (m_bFailed && wanted)
        std::memset(values, 0, wanted * sizeof(T));
    return !m_bFailed;
}

bool BinarySerialStream::ReadFloatIfNext(float* value)
{
    // Only a file being read can look ahead. Memory streams have no file, so they always return
    // false here.
    if (m_bFailed || !m_pFile || m_bWriting)
        return false;
    const int tag = std::fgetc(m_pFile);
    if (tag == EOF)
    {
        // Clearing the end-of-file flag leaves the stream as it was before the call.
        std::clearerr(m_pFile);
        return false;
    }
    if (tag != kTagFloat)
    {
        // The tag is pushed back so the next read sees it.
        std::ungetc(tag, m_pFile);
        return false;
    }
    uint8_t b[4] = {};
    // Once the tag is consumed, a short payload fails the stream like any other read.
    if (!Get(b, 4))
    {
        *value = 0.0f;
        return false;
    }
    const uint32_t bits = LoadU32(b);
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

bool BinarySerialStream::ReadHeader(char* buffer, uint32_t capacity)
{
    return ReadText(buffer, capacity);
}

bool BinarySerialStream::ReadUShort(uint16_t* value)
{
    uint8_t b[2];
    bool ok = ReadValue(Shape::Half, b, 2);
    // On failure ReadValue has zeroed `b`, so `*value` becomes 0.
    if (value)
        *value = LoadU16(b);
    return ok;
}

bool BinarySerialStream::ReadUInt(uint32_t* value)
{
    uint8_t b[4];
    bool ok = ReadValue(Shape::Word, b, 4);
    if (value)
        *value = LoadU32(b);
    return ok;
}

bool BinarySerialStream::ReadUIntArray(uint32_t* values, int32_t count)
{
    return ReadWordArray(values, count);
}

bool BinarySerialStream::ReadByteArray(uint8_t* values, int32_t count)
{
    uint32_t wanted = values ? ClampCount(count) : 0;
    if (wanted)
        std::memset(values, 0, wanted);
    uint32_t stored = 0;
    if (!Expect(Shape::ByteArray) || !GetU32(&stored))
        return false;
    uint32_t keep = std::min(stored, wanted);
    // With a null `values`, `keep` is 0 and Get returns true for size 0, so all stored bytes are
    // skipped.
    if (Get(values, keep))
        Discard(stored - keep);
    if (m_bFailed && wanted)
        std::memset(values, 0, wanted);
    return !m_bFailed;
}

bool BinarySerialStream::ReadByte(uint8_t* value)
{
    uint8_t b;
    bool ok = ReadValue(Shape::Byte, &b, 1);
    if (value)
        *value = b;
    return ok;
}

bool BinarySerialStream::ReadWideString(char16_t* buffer, uint32_t capacity)
{
    bool room = buffer && capacity > 0;
    if (room)
        buffer[0] = 0;
    uint32_t n = 0;
    if (!Expect(Shape::WideText) || !GetU32(&n))
        return false;
    // `capacity` counts 16-bit units including the terminator, so at most `capacity - 1` units are
    // kept.
    uint32_t keep = room ? std::min(n, capacity - 1) : 0;
    uint8_t chunk[kChunk * 2];
    for (uint32_t done = 0; done < keep;)
    {
        uint32_t step = std::min(kChunk, keep - done);
        if (!Get(chunk, step * 2))
            break;
        for (uint32_t i = 0; i < step; ++i)
            buffer[done + i] = static_cast<char16_t>(LoadU16(chunk + i * 2));
        done += step;
    }
    // The units not kept, still to be skipped so the stream stays in step with the next item.
    uint64_t left = static_cast<uint64_t>(n) - keep;
    if (room && keep > 0 && left > 0 && !m_bFailed)
    {
        // A text cut to the buffer keeps a character beyond U+FFFF whole or leaves it out whole.
        uint8_t next[2];
        // The unit after the cut is read only to judge the edge, and is taken off what is left to
        // skip. With capacity 4 and 10 units: 3 kept, 1 read here, 6 skipped. If the edge unit is
        // dropped, `keep` becomes 2, yet all 20 bytes are still consumed.
        if (Get(next, 2))
        {
            --left;
            const char16_t edge[2] = {buffer[keep - 1], static_cast<char16_t>(LoadU16(next))};
            if (platform::WholeCharacterCut(edge, 1) == 0)
                --keep;
        }
    }
    if (room)
        buffer[keep] = 0;
    if (!m_bFailed)
        Discard(left * 2);
    if (m_bFailed && room)
        buffer[0] = 0;
    return !m_bFailed;
}

bool BinarySerialStream::ReadWideText(std::u16string* text, uint32_t limit)
{
    if (text)
        text->clear();
    uint32_t n = 0;
    if (!Expect(Shape::WideText) || !GetU32(&n))
        return false;
    // The limit is checked before any unit is read, so an oversized count costs nothing.
    if (n > limit)
    {
        Fail();
        return false;
    }
    if (!text)
        return Discard(static_cast<uint64_t>(n) * 2);
    // The text grows as its units are read, so a count that runs past the end of the file takes no more room than
    // the file holds.
    std::u16string read;
    uint8_t chunk[kChunk * 2];
    for (uint32_t done = 0; done < n;)
    {
        uint32_t step = std::min(kChunk, n - done);
        // On a failed read `text` stays cleared; `read` is only moved into it whole.
        if (!Get(chunk, step * 2))
            return false;
        for (uint32_t i = 0; i < step; ++i)
            read.push_back(static_cast<char16_t>(LoadU16(chunk + i * 2)));
        done += step;
    }
    *text = std::move(read);
    return true;
}

bool BinarySerialStream::ReadIntArray(int32_t* values, int32_t count)
{
    return ReadWordArray(values, count);
}

bool BinarySerialStream::ReadShort(int16_t* value)
{
    uint8_t b[2];
    bool ok = ReadValue(Shape::Half, b, 2);
    // The 16 bits are taken as signed: FF FF reads as -1.
    if (value)
        *value = static_cast<int16_t>(LoadU16(b));
    return ok;
}

bool BinarySerialStream::ReadInt(int32_t* value)
{
    uint8_t b[4];
    bool ok = ReadValue(Shape::Word, b, 4);
    if (value)
        *value = static_cast<int32_t>(LoadU32(b));
    return ok;
}

bool BinarySerialStream::ReadString(char* buffer, uint32_t capacity)
{
    return ReadText(buffer, capacity);
}

bool BinarySerialStream::ReadFloat(float* value)
{
    uint8_t b[4];
    // Any 4-byte tag is accepted, so an Int or UInt item yields its bits taken as a float.
    bool ok = ReadValue(Shape::Word, b, 4);
    if (value)
    {
        uint32_t bits = LoadU32(b);
        std::memcpy(value, &bits, sizeof bits);
    }
    return ok;
}

bool BinarySerialStream::ReadBool(bool* value)
{
    uint8_t b;
    bool ok = ReadValue(Shape::Byte, &b, 1);
    // Any nonzero byte, including a Byte item's, reads as true.
    if (value)
        *value = b != 0;
    return ok;
}
