#include "engine/scene/chunkfile.h"

namespace {
// The bytes of the parent that children may use: its own length, at most what the caller has.
uint32_t Limit(const CHUNKFILE* parent, uint32_t available)
{
    uint32_t length = parent->Length();
    return length < available ? length : available;
}

// True when a child header of 8 bytes at `offset` and its whole length lie within `limit`.
bool ChildFits(const CHUNKFILE* parent, uint32_t limit, uint64_t offset)
{
    if (offset + 8 > limit)
        return false;
    const CHUNKFILE* child = reinterpret_cast<const CHUNKFILE*>(parent->Bytes() + offset);
    uint32_t length = child->Length();
    return length >= 8 && offset + length <= limit;
}
}  // namespace

uint32_t CHUNKFILE::HeaderSize() const
{
    switch (SizeWord() >> 30) {
    case 0:
        return 8;
    case 3:
        return 20;
    default:
        return 16;
    }
}

const CHUNKFILE* CHUNKFILE::Bounded(const void* bytes, uint64_t available)
{
    if (!bytes || available < 8)
        return nullptr;
    const CHUNKFILE* chunk = static_cast<const CHUNKFILE*>(bytes);
    const uint32_t length = chunk->Length();
    if (length < 8 || length > available)
        return nullptr;
    return chunk;
}

CHUNKFILE* CHUNKFILE::Bounded(void* bytes, uint64_t available)
{
    return const_cast<CHUNKFILE*>(Bounded(static_cast<const void*>(bytes), available));
}

const CHUNKFILE* CHUNKFILE::FirstChild(uint32_t available) const
{
    const uint32_t limit = Limit(this, available);
    if (!IsContainer() || limit < HeaderSize())
        return nullptr;
    if (static_cast<int32_t>(ChildCount()) < 1)
        return nullptr;
    const uint64_t offset = ChildOffset();
    if (!ChildFits(this, limit, offset))
        return nullptr;
    return reinterpret_cast<const CHUNKFILE*>(Bytes() + offset);
}

const CHUNKFILE* CHUNKFILE::NextChild(const CHUNKFILE* parent, uint32_t available, const CHUNKFILE* child)
{
    const uint32_t limit = Limit(parent, available);
    const uint64_t offset = uint64_t(child->Bytes() - parent->Bytes()) + child->Length();
    if (!ChildFits(parent, limit, offset))
        return nullptr;
    return reinterpret_cast<const CHUNKFILE*>(parent->Bytes() + offset);
}

const CHUNKFILE* CHUNKFILE::FindChild(int id) const
{
    const uint32_t length = Length();
    const CHUNKFILE* child = FirstChild(length);
    const uint32_t count = child ? ChildCount() : 0;
    for (uint32_t i = 0; child && i < count; ++i) {
        if (static_cast<int>(child->Id()) == id)
            return child;
        child = NextChild(this, length, child);
    }
    return nullptr;
}

CHUNKFILE* CHUNKFILE::FindChild(int id)
{
    return const_cast<CHUNKFILE*>(static_cast<const CHUNKFILE*>(this)->FindChild(id));
}

unsigned CHUNKFILE::CountData() const
{
    const uint32_t length = Length();
    if (length < HeaderSize())
        return 0;
    const uint32_t top = SizeWord() >> 30;
    if (top == 0)
        return length == 8 ? 0 : 1;
    if (static_cast<int32_t>(Word(2)) == static_cast<int32_t>(length))
        return 0;
    switch (top) {
    case 1:
        return Word(3);
    case 3:
        return Word(4);
    default:
        return 1;
    }
}

const uint8_t* CHUNKFILE::Data() const
{
    const uint32_t length = Length();
    const uint32_t header = HeaderSize();
    if (length < header)
        return nullptr;
    // Decided on the size word's highest byte alone, as the chunk writers do.
    if ((SizeWord() >> 24) < 0x40)
        return Bytes() + 8;
    const int32_t offset = static_cast<int32_t>(Word(2));
    if (offset < static_cast<int32_t>(header) || static_cast<uint32_t>(offset) > length)
        return nullptr;
    return Bytes() + offset;
}

uint32_t CHUNKFILE::DataSize() const
{
    const uint8_t* data = Data();
    return data ? Length() - static_cast<uint32_t>(data - Bytes()) : 0;
}

const void* CHUNKFILE::GetData(int id, unsigned* count) const
{
    const CHUNKFILE* child = FindChild(id);
    if (!child)
        return nullptr;
    const uint8_t* data = child->Data();
    if (!data)
        return nullptr;
    if (count) {
        switch (child->SizeWord() >> 30) {
        case 1:
            *count = child->Word(3);
            break;
        case 3:
            *count = child->Word(4);
            break;
        default:
            *count = 1;
            break;
        }
    }
    return data;
}

void* CHUNKFILE::GetData(int id, unsigned* count)
{
    return const_cast<void*>(static_cast<const CHUNKFILE*>(this)->GetData(id, count));
}
