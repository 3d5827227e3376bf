// Access layers: how an archive reads its one backing file. The physical layer goes through the
// console SDK's file calls, the memory layer reads a whole disc file into memory, and the
// asynchronous layer streams 2,048-byte sectors from the emulated disc through two 32 KiB
// buffers filled ahead of the reader (AsyncFd_PS2). Layers keep no state: all of it lives in
// the handle.
#pragma once

#include "engine/foundation/iofilesystem.h"

#include <cstdint>

class IOFSAccessLayer_t {
public:
    virtual ~IOFSAccessLayer_t() = default;
    virtual ImpNativeFd_t nativeOpen(const char* name, int mode) = 0;
    virtual void nativeClose(ImpNativeFd_t handle) = 0;
    virtual bool nativeFdValid(ImpNativeFd_t handle) = 0;
    virtual int32_t nativeTell(ImpNativeFd_t handle) = 0;
    virtual int32_t nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence) = 0;
    virtual int32_t nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle) = 0;
    virtual int32_t nativeWrite(const void* buffer, int32_t length, ImpNativeFd_t handle) = 0;
    virtual bool nativeEof(ImpNativeFd_t handle) = 0;
    virtual bool CanReadOverlayed() = 0;
    // Points `data` into the layer's buffer at the position; the bytes available there.
    virtual int32_t nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t handle) = 0;
};

// Through sceOpen/sceRead/...: the handle holds the SDK descriptor + 1 (0: the open failed).
class IOFSPhysicalAccess_t : public IOFSAccessLayer_t {
public:
    ImpNativeFd_t nativeOpen(const char* name, int mode) override;
    void nativeClose(ImpNativeFd_t handle) override;
    bool nativeFdValid(ImpNativeFd_t handle) override;
    int32_t nativeTell(ImpNativeFd_t handle) override;
    int32_t nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence) override;
    int32_t nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle) override;
    int32_t nativeWrite(const void* buffer, int32_t length, ImpNativeFd_t handle) override;
    bool nativeEof(ImpNativeFd_t handle) override;
    bool CanReadOverlayed() override { return false; }
    int32_t nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t handle) override;
};

// One disc file at a time, read whole into memory; the handle is the layer's own record.
class IOFSMemoryAccess_t : public IOFSAccessLayer_t {
public:
    ~IOFSMemoryAccess_t() override;
    ImpNativeFd_t nativeOpen(const char* name, int mode) override;
    void nativeClose(ImpNativeFd_t handle) override;
    bool nativeFdValid(ImpNativeFd_t handle) override;
    int32_t nativeTell(ImpNativeFd_t handle) override;
    int32_t nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence) override;
    int32_t nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle) override;
    int32_t nativeWrite(const void* buffer, int32_t length, ImpNativeFd_t handle) override;
    bool nativeEof(ImpNativeFd_t handle) override;
    bool CanReadOverlayed() override { return false; }
    int32_t nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t handle) override;

    struct SRecord {
        uint8_t* m_pBuffer = nullptr;
        int32_t m_lPosition = 0;
        int32_t m_lSize = 0;
    };
    SRecord m_Record;

private:
    SRecord* Checked(ImpNativeFd_t handle);
};

// The sector reader's base: every operation does nothing.
class AsyncFd {
public:
    virtual ~AsyncFd() = default;
    virtual bool IsValid() { return false; }
    virtual void Wait() {}
    virtual bool GetStatus() { return true; }
    virtual void BeginReading(int bufferIndex, uint32_t sector) { (void)bufferIndex, (void)sector; }
    virtual bool OpenHandle(const char* name) { (void)name; return false; }
    virtual void CloseHandle() {}
};

class AsyncFd_PS2 : public AsyncFd {
public:
    enum : uint32_t { kSectorSize = 2048, kBufferSize = 32768, kRawSize = 67584 };

    AsyncFd_PS2() = default;
    ~AsyncFd_PS2() override;

    bool IsValid() override { return m_lFirstSector != 0; }
    void Wait() override;
    bool GetStatus() override;
    void BeginReading(int bufferIndex, uint32_t sector) override;
    bool OpenHandle(const char* name) override;
    void CloseHandle() override;

    int32_t Seek(int32_t offset, int whence);
    int32_t ReadTo(void* buffer, int32_t length);
    int32_t ReadOverlayed(const uint8_t*& data, int32_t length);

    struct SBuffer {
        uint8_t* m_pData = nullptr;
        uint32_t m_lValid = 0;
        uint32_t m_lFirstSector = 0;
    };
    SBuffer m_aBuffers[2];
    uint8_t* m_pRaw = nullptr;
    uint32_t m_lSectorSize = kSectorSize;
    uint32_t m_lPosition = 0;
    uint32_t m_lFileSize = 0;
    uint32_t m_lPending = 0;         // index of the buffer being filled + 1; 0 none
    uint32_t m_lCurrent = 0;
    uint32_t m_lNextSector = 0;
    uint32_t m_lPendingSectors = 0;
    uint32_t m_lFirstSector = 0;     // the file's first disc sector; 0 invalid
    uint32_t m_lDiscReads = 0;       // disc reads started (for the statistics)

private:
    uint32_t SectorOf(uint32_t position) const { return position / m_lSectorSize; }
    bool InBuffer(int index, uint32_t position) const;
    // Makes sure the position lies in the current buffer; false at the end or on a failure.
    bool Fill();
    void RetireIfUsed();
    void ReadAhead();
    bool m_bFailed = false;
};

class IOFSAsyncAccess_t : public IOFSAccessLayer_t {
public:
    ImpNativeFd_t nativeOpen(const char* name, int mode) override;
    void nativeClose(ImpNativeFd_t handle) override;
    bool nativeFdValid(ImpNativeFd_t handle) override;
    int32_t nativeTell(ImpNativeFd_t handle) override;
    int32_t nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence) override;
    int32_t nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle) override;
    int32_t nativeWrite(const void* buffer, int32_t length, ImpNativeFd_t handle) override;
    bool nativeEof(ImpNativeFd_t handle) override;
    bool CanReadOverlayed() override { return true; }
    int32_t nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t handle) override;
};

extern IOFSPhysicalAccess_t DefaultIOFSPhysicalAccess;
