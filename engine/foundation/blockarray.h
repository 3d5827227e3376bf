// ZBlockArrayBase: an array kept in blocks of 2^shift elements, so that growing never moves an
// element. Element i lives in block i >> shift at byte (i & mask) * element size. The block
// table doubles when it runs out. ZBlockArrayBase2 supplies construction, destruction and copy
// for one element type and cleans up on destruction.
#pragma once

#include <new>

class ZBlockArrayBase {
public:
    ZBlockArrayBase(unsigned elementSize, unsigned shift);
    virtual ~ZBlockArrayBase() {}
    virtual void Construct(void* element) const = 0;
    virtual void Destruct(void* element) const = 0;
    virtual void Copy(void* dst, const void* src) const = 0;

    ZBlockArrayBase(const ZBlockArrayBase&) = delete;
    ZBlockArrayBase& operator=(const ZBlockArrayBase&) = delete;

    // On an empty array: allocates the blocks for count elements (and constructs them).
    void Setup(unsigned count);
    void SetupWithoutInit(unsigned count);
    void Resize(unsigned count);
    void ConstructItems(unsigned first, unsigned last);   // first .. last - 1
    void DestructItems(unsigned last, unsigned first);    // last - 1 down to first
    void Cleanup();

    void* Item(unsigned i) const
    {
        return m_ppBlocks[i >> m_uShift] + (i & m_uMask) * m_uElementSize;
    }
    unsigned Count() const { return m_uCount; }
    unsigned TableCapacity() const { return m_uTableCapacity; }
    char* Block(unsigned b) const { return b < m_uTableCapacity ? m_ppBlocks[b] : nullptr; }
    unsigned BlocksFor(unsigned count) const { return (count + m_uMask) >> m_uShift; }

protected:
    void AllocateBlocks(unsigned count);

    unsigned m_uElementSize;
    unsigned m_uShift;
    unsigned m_uMask;
    unsigned m_uTableCapacity = 0;
    char** m_ppBlocks = nullptr;
    unsigned m_uCount = 0;
};

template <class T>
class ZBlockArrayBase2 : public ZBlockArrayBase {
public:
    explicit ZBlockArrayBase2(unsigned shift) : ZBlockArrayBase(sizeof(T), shift) {}
    ~ZBlockArrayBase2() override { Cleanup(); }

    void Construct(void* element) const override { new (element) T(); }
    void Destruct(void* element) const override { static_cast<T*>(element)->~T(); }
    void Copy(void* dst, const void* src) const override { *static_cast<T*>(dst) = *static_cast<const T*>(src); }

    T& operator[](unsigned i) const { return *static_cast<T*>(Item(i)); }
};
