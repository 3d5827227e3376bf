// The ZIP reader on arbitrary bytes, read through an access layer over an exact copy of the
// input (so any read past the archive shows up under AddressSanitizer), with and without the
// overlaid path, and once more opened for writing. Members claiming more than 1 MiB are only
// sized, not extracted.
#include "engine/foundation/fszip.h"
#include "engine/foundation/iofsaccess.h"
#include "engine/foundation/strreftab.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// An in-memory file in place of a native one: the object is its own handle, paths are ignored, and
// all opens share the single position.
class BytesLayer : public IOFSAccessLayer_t {
public:
    BytesLayer(const std::vector<uint8_t>& bytes, bool overlayed) : m_rBytes(bytes), m_bOverlayed(overlayed) {}
    ImpNativeFd_t nativeOpen(const char*, int) override { return this; }
    void nativeClose(ImpNativeFd_t) override {}
    bool nativeFdValid(ImpNativeFd_t) override { return true; }
    int32_t nativeTell(ImpNativeFd_t) override { return m_lPosition; }
    int32_t nativeSeek(ImpNativeFd_t, int32_t offset, int whence) override
    {
        // The sum is made in 64 bits so a large offset can't wrap. With 100 bytes, whence 2 and
        // offset -22 land on 78; 100 itself is allowed as the end, while 101 returns -1 and leaves
        // the position alone.
        int64_t target = whence == 1 ? int64_t(m_lPosition) + offset : whence == 2 ? int64_t(m_rBytes.size()) + offset : offset;
        if (target < 0 || target > int64_t(m_rBytes.size()))
            return -1;
        m_lPosition = static_cast<int32_t>(target);
        return m_lPosition;
    }
    int32_t nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t) override
    {
        int32_t n = Available(length);
        if (n > 0)
            std::memcpy(buffer, m_rBytes.data() + m_lPosition, static_cast<size_t>(n));
        m_lPosition += n;
        return n;
    }
    int32_t nativeWrite(const void*, int32_t, ImpNativeFd_t) override { return 0; }
    bool nativeEof(ImpNativeFd_t) override { return size_t(m_lPosition) >= m_rBytes.size(); }
    bool CanReadOverlayed() override { return m_bOverlayed; }
    int32_t nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t) override
    {
        // Lends a pointer into the vector instead of copying, at most 700 bytes a call, so a
        // reader wanting 1000 bytes must come back for the other 300.
        int32_t n = Available(length < 700 ? length : 700);
        data = m_rBytes.data() + m_lPosition;
        m_lPosition += n;
        return n;
    }

private:
    int32_t Available(int32_t length) const
    {
        // With 100 bytes and the position at 90, a request for 20 gives 10.
        const int64_t left = int64_t(m_rBytes.size()) - m_lPosition;
        return length < left ? length : static_cast<int32_t>(left < 0 ? 0 : left);
    }
    // Held by reference, so the vector has to outlive the layer.
    const std::vector<uint8_t>& m_rBytes;
    bool m_bOverlayed;
    int32_t m_lPosition = 0;
};

void Exercise(FsZip_t& zip)
{
    STRREFTAB names(256, 0);
    zip.GetDirectory(&names);
    std::vector<uint8_t> buffer;
    const int count = names.Count() < 64 ? names.Count() : 64;
    for (int i = 0; i < count; ++i) {
        const char* name = STRREFTAB::Text(names.GetRefPtrNr(i));
        const int32_t size = zip.GetSize(name);
        if (size < 0 || size > (1 << 20))
            continue;
        // The extra 128 bytes keep the 97-byte stream reads below inside the buffer even when the
        // member's size is 0.
        buffer.assign(static_cast<size_t>(size) + 128, 0);
        zip.Load(name, buffer.data(), size, 0);
        // A partial load: for a size of 300 the arguments are 150 and 100, whose sum stays within
        // the size.
        zip.Load(name, buffer.data(), size / 2, size / 3);
        if (IOFSHandle_t* handle = zip.open(name, IOFS_STREAM)) {
            // At most 64 reads, 6208 bytes, so a stream that never reports its end can't hold the
            // loop.
            for (int k = 0; k < 64 && zip.read(handle, buffer.data(), 97) > 0; ++k) {
            }
            zip.eof(handle);
            zip.close(handle);
        }
    }
    zip.Exists("*.*");
    zip.Exists("a/b\\c");
    if (count > 0)
        zip.InvalidateFile(STRREFTAB::Text(names.GetRefPtrNr(0)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    for (bool overlayed : {false, true}) {
        // Locals are destroyed in reverse order, so layers declared ahead of the archives outlive
        // them. The second layer has the opposite mode, so the two archives read the same bytes in
        // different ways.
        BytesLayer layer(bytes, overlayed);
        BytesLayer layer2(bytes, !overlayed);
        FsZip_t zip;
        FsZip_t other;
        zip.SetAccessLayer(&layer);
        other.SetAccessLayer(&layer2);
        if (!zip.initFS("fuzz.zip", IOFS_PHYSICAL))
            return 0;
        Exercise(zip);
        if (other.initFS("other.zip", IOFS_PHYSICAL))
            zip.invalidateRedundantFiles(other);
    }
    // Opened for writing: no name cache, so every lookup that finds something scans.
    BytesLayer layer(bytes, false);
    FsZip_t writer;
    writer.SetAccessLayer(&layer);
    if (writer.initFS("fuzz.zip", IOFS_WRITE))
        Exercise(writer);
    return 0;
}
