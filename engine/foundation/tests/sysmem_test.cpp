// The memory component routes every `new` and `delete` of the process once it exists, so its
// tests run in child processes of this executable (DISABLED_ tests started by RunChildTest).
#include "engine/foundation/allocatornormal.h"
#include "engine/foundation/componentlist.h"
#include "engine/foundation/sysmem.h"
#include "engine/foundation/zmalloc.h"

#include "engine/foundation/tests/childtest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr uint32_t kHeapSize = 4 << 20;
alignas(16) uint8_t g_Heap[kHeapSize];

const std::pair<std::string, std::string> kNoLeakCheck{"ASAN_OPTIONS", "detect_leaks=0"};

void StartSession(uint32_t heapSize)
{
    std::memset(g_Heap, 0x5A, heapSize);  // as the host leaves it
    g_pPelmarkMem = g_Heap;
    g_lPelmarkMemSize = heapSize;
    ZComponentGlobalList::Instance().CreateComponents(1);
}

void EndSession()
{
    ZComponentGlobalList::Instance().DestroyComponents(1);
}

// Keeps the optimiser from dropping an allocation or assuming its contents stay unchanged.
void Escape(void* p)
{
    asm volatile("" : : "g"(p) : "memory");
}

bool InHeap(const void* p)
{
    return p >= g_Heap && p < g_Heap + kHeapSize;
}

// ---- the game heap through the global operators --------------------------------------------

struct SGameHeapResults {
    bool created = false;
    bool heapZeroed = false;
    bool plainInHeap = false;
    bool aligned = false;
    bool typedInHeap = false;
    bool zeroByteDistinct = false;
    uint32_t freeAfterCreate = 0;
    uint32_t freeWhileUsed = 0;
    uint32_t freeAfterDelete = 0;
    uint32_t largest = 0;
    bool resetFreesAll = false;
    bool resetZeroes = false;
    bool cLibraryDeleteIgnored = false;
    bool instanceCleared = false;
};

TEST(FoundationSysMemChild, DISABLED_GameHeap)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    SGameHeapResults r;
    char* before = static_cast<char*>(std::malloc(8));  // a C-library block from before the component
    char* beforeNew = new char[24];

    StartSession(kHeapSize);
    ZSysMem* mem = ZSysMem::Instance();
    r.created = mem != nullptr;
    ZAllocatorBase* main = mem->GetAllocator(eAllocTypeMain);
    r.freeAfterCreate = main->GetFreeTotal();
    r.heapZeroed = true;
    for (uint32_t i = 48; i < kHeapSize - 16; i += 4093)  // all but the headers
        r.heapZeroed = r.heapZeroed && g_Heap[i] == 0;
    int* plain = new int[100];
    r.plainInHeap = InHeap(plain);
    r.aligned = reinterpret_cast<uintptr_t>(plain) % 16 == 0;
    char* typed0 = new (eAllocType0) char[64];
    char* typed5 = new (eAllocType5) char[64];
    r.typedInHeap = InHeap(typed0) && InHeap(typed5);
    char* zero1 = new char[0];
    char* zero2 = new char[0];
    for (void* q : {static_cast<void*>(plain), static_cast<void*>(typed0), static_cast<void*>(typed5),
                    static_cast<void*>(zero1), static_cast<void*>(zero2)})
        Escape(q);
    r.zeroByteDistinct = zero1 && zero2 && zero1 != zero2 && InHeap(zero1);
    r.freeWhileUsed = main->GetFreeTotal();
    delete[] plain;
    delete[] typed0;
    delete[] typed5;
    delete[] zero1;
    delete[] zero2;
    delete[] beforeNew;  // not the game heap's: the C library's
    r.freeAfterDelete = main->GetFreeTotal();

    char* kept = new char[1000];
    std::memset(kept, 0x77, 1000);
    Escape(kept);
    mem->Reset();
    Escape(kept);
    r.resetFreesAll = main->GetFreeTotal() == kHeapSize && main->GetLargestBlock() == kHeapSize - 48;
    r.resetZeroes = kept[0] == 0 && kept[999] == 0;
    r.largest = main->GetLargestBlock();
    char* late = new char[32];
    EndSession();
    r.instanceCleared = ZSysMem::Instance() == nullptr;
    delete[] late;  // a block of the game heap after the component is gone: ignored
    std::free(before);
    r.cLibraryDeleteIgnored = true;

    EXPECT_TRUE(r.created);
    EXPECT_TRUE(r.heapZeroed);
    EXPECT_EQ(r.freeAfterCreate, kHeapSize);  // block bytes minus bytes in use
    EXPECT_TRUE(r.plainInHeap);
    EXPECT_TRUE(r.aligned);
    EXPECT_TRUE(r.typedInHeap);
    EXPECT_TRUE(r.zeroByteDistinct);
    EXPECT_LT(r.freeWhileUsed, r.freeAfterCreate);
    EXPECT_EQ(r.freeAfterDelete, kHeapSize);
    EXPECT_TRUE(r.resetFreesAll);
    EXPECT_TRUE(r.resetZeroes);
    EXPECT_EQ(r.largest, kHeapSize - 64 + 16);
    EXPECT_TRUE(r.instanceCleared);
    EXPECT_TRUE(r.cLibraryDeleteIgnored);
}

TEST(FoundationSysMem, GameHeapServesEveryNewWhileTheComponentExists)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("FoundationSysMemChild.DISABLED_GameHeap", {kNoLeakCheck});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// ---- host scopes and other threads ---------------------------------------------------------

TEST(FoundationSysMemChild, DISABLED_HostScopesAndOtherThreads)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    StartSession(kHeapSize);
    char* engine = new char[64];
    Escape(engine);
    EXPECT_TRUE(InHeap(engine));
    EXPECT_TRUE(SysMemServesThisThread());
    char* host = nullptr;
    {
        ZSysMemHostScope scope;
        ZSysMemHostScope nested;
        EXPECT_FALSE(SysMemServesThisThread());
        host = new char[64];
        Escape(host);
    }
    EXPECT_TRUE(SysMemServesThisThread());
    EXPECT_FALSE(InHeap(host));
    EXPECT_TRUE(SysMemIsForeignPointer(host));
    EXPECT_FALSE(SysMemIsForeignPointer(engine));
    char* worker = nullptr;
    std::thread([&worker] {
        worker = new char[64];
        Escape(worker);
    }).join();
    EXPECT_FALSE(InHeap(worker));
    // An engine restart empties the game heap; what the scopes and other threads were given
    // lives on.
    std::memset(host, 0x3C, 64);
    std::memset(worker, 0x3D, 64);
    delete[] engine;
    ZSysMem::Instance()->Reset();
    char* reused = new char[64];
    Escape(reused);
    std::memset(reused, 0x11, 64);
    EXPECT_EQ(host[0], 0x3C);
    EXPECT_EQ(host[63], 0x3C);
    EXPECT_EQ(worker[0], 0x3D);
    EXPECT_EQ(worker[63], 0x3D);
    delete[] reused;
    // The C library's blocks go back to it while the game heap exists (the sanitizer would
    // report a wrong or missing free).
    delete[] host;
    delete[] worker;
    EndSession();
}

TEST(FoundationSysMem, HostScopesAndOtherThreadsAllocateFromTheCLibrary)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("FoundationSysMemChild.DISABLED_HostScopesAndOtherThreads");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// ---- out of memory ------------------------------------------------------------------------

TEST(FoundationSysMemChild, DISABLED_OutOfMemory)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    StartSession(65536);
    std::fflush(stdout);
    Escape(new (eAllocType0) char[100000]);  // type 0 has no allocator: served by type 2
    std::printf("not reached\n");
}

TEST(FoundationSysMem, OutOfMemoryPrintsOneLineAndAborts)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("FoundationSysMemChild.DISABLED_OutOfMemory", {kNoLeakCheck});
    EXPECT_EQ(r.signal, SIGABRT) << r.out << r.err;
    // Everything after the child's gtest header is the one line.
    size_t run = r.out.find("[ RUN      ] FoundationSysMemChild.DISABLED_OutOfMemory\n");
    ASSERT_NE(run, std::string::npos) << r.out;
    std::string tail = r.out.substr(run + std::strlen("[ RUN      ] FoundationSysMemChild.DISABLED_OutOfMemory\n"));
    EXPECT_EQ(tail, "out of game memory: allocator 2, 100000 bytes requested, 65536 free, largest block 65488\n");
}

TEST(FoundationSysMemChild, DISABLED_LargestRequestIsPassedOn)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    StartSession(65536);
    std::fflush(stdout);
    Escape(::operator new(0x40000000));
}

TEST(FoundationSysMemChild, DISABLED_LargerRequestTraps)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    std::fflush(stdout);
    Escape(::operator new(0x40000001));
}

TEST(FoundationSysMem, RequestsAbove1GiBTrap)
{
    kvntest::SProcessResult passed =
        kvntest::RunChildTest("FoundationSysMemChild.DISABLED_LargestRequestIsPassedOn", {kNoLeakCheck});
    EXPECT_EQ(passed.signal, SIGABRT);
    EXPECT_NE(passed.out.find("out of game memory: allocator 2, 1073741824 bytes requested, 65536 free"),
              std::string::npos)
        << passed.out;
    kvntest::SProcessResult trapped =
        kvntest::RunChildTest("FoundationSysMemChild.DISABLED_LargerRequestTraps", {kNoLeakCheck});
    EXPECT_EQ(trapped.signal, SIGABRT);
    EXPECT_NE(trapped.err.find("request of 1073741825 bytes is larger than 1 GiB"), std::string::npos)
        << trapped.err;
}

// ---- the C-library allocator, debug handlers and the allocator table -----------------------

struct SHandlerLog {
    char text[512];
    size_t length;
    void Add(const char* s)
    {
        size_t n = std::strlen(s);
        if (length + n < sizeof text) {
            std::memcpy(text + length, s, n + 1);
            length += n;
        }
    }
};
SHandlerLog g_HandlerLog;
constexpr size_t kMarkedSize = 777;
void* g_pMarked = nullptr;

// Logs only the traffic of the marked request, so that other allocations don't interfere.
class LoggingHandler : public ZSysmemDebugHandler {
public:
    explicit LoggingHandler(char tag) : m_cTag(tag) {}
    void AdjustAllocSize(size_t& size) override { Log(size == kMarkedSize, "S"); }
    void AdjustAllocResult(void*&, size_t& size) override { Log(size == kMarkedSize, "R"); }
    void NotifyAlloc(void* p, size_t size, uint8_t*, uint8_t*) override
    {
        if (size == kMarkedSize)
            g_pMarked = p;
        Log(size == kMarkedSize, "A");
    }
    void NotifyFree(void* p) override { Log(p == g_pMarked, "F"); }
    void AdjustFreePointer(void*& p) override { Log(p == g_pMarked, "P"); }
    void AdjustShrink(void*& p, size_t&) override { Log(p == g_pMarked, "K"); }
    void NotifyReset() override { Log(true, "Z"); }

private:
    void Log(bool marked, const char* what)
    {
        if (!marked)
            return;
        char s[3] = {what[0], m_cTag, 0};
        g_HandlerLog.Add(s);
    }
    char m_cTag;
};

// Counts the calls it gets and serves memory from the C library.
class CountingAllocator : public ZAllocatorBase {
public:
    int SetAllocDirection(int direction) override
    {
        ++m_iDirections;
        return direction;
    }
    void* Alloc(size_t size, uint8_t*& bs, uint8_t*& be) override
    {
        ++m_iAllocs;
        return m_bFail ? nullptr : m_System.Alloc(size, bs, be);
    }
    bool Free(void* p) override
    {
        ++m_iFrees;
        if (!m_bOwnsAll)
            return false;
        std::free(p);
        return true;
    }
    bool Shrink(void*, size_t) override
    {
        ++m_iShrinks;
        return m_bOwnsAll;
    }
    void Reset() override { ++m_iResets; }
    uint32_t GetFreeTotal() override { return 1; }
    uint32_t GetLargestBlock() override { return 1; }
    bool ReturnNullOnAllocFail() override { return true; }

    ZAllocatorSystem m_System;
    bool m_bOwnsAll = true;
    bool m_bFail = false;
    int m_iAllocs = 0, m_iFrees = 0, m_iShrinks = 0, m_iResets = 0, m_iDirections = 0;
};

TEST(FoundationSysMemChild, DISABLED_SystemHeapHandlersAndTable)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    StartSession(0);  // no game heap: KELVANE_SYSTEM_HEAP is set
    ZSysMem* mem = ZSysMem::Instance();
    ASSERT_NE(mem, nullptr);
    ZAllocatorBase* main = mem->GetAllocator(eAllocTypeMain);
    EXPECT_EQ(main->GetFreeTotal(), 2147483647u);
    EXPECT_EQ(main->GetLargestBlock(), 2147483647u);
    EXPECT_EQ(mem->GetAllocator(eAllocType0), nullptr);
    EXPECT_EQ(mem->GetAllocator(eAllocType5), main);

    // Zero-filled memory from the C heap.
    unsigned char* block = new unsigned char[4096];
    bool zero = true;
    for (int i = 0; i < 4096; ++i)
        zero = zero && block[i] == 0;
    EXPECT_TRUE(zero);
    delete[] block;

    // Handlers: sizes adjusted first-registered first, results and notices last first; frees
    // in registration order.
    LoggingHandler a('a'), b('b'), c('c');
    mem->AddDebugHandler(&a);
    mem->AddDebugHandler(&b);
    g_HandlerLog.length = 0;
    g_HandlerLog.text[0] = 0;
    void* p = mem->New(eAllocTypeMain, kMarkedSize);
    mem->Shrink(p, 100);
    mem->Delete(p);
    mem->Reset();
    EXPECT_STREQ(g_HandlerLog.text, "SaSbRbRaAbAaKaKbFaFbPaPbZaZb");
    LoggingHandler extra[7] = {LoggingHandler('1'), LoggingHandler('2'), LoggingHandler('3'), LoggingHandler('4'),
                               LoggingHandler('5'), LoggingHandler('6'), LoggingHandler('7')};
    for (auto& h : extra)
        mem->AddDebugHandler(&h);
    EXPECT_EQ(mem->m_nDebugHandlers, 8u);  // the ninth was not registered
    EXPECT_EQ(mem->m_pDebugHandlers[7], &extra[5]);
    mem->RemoveDebugHandler(&a);
    EXPECT_EQ(mem->m_nDebugHandlers, 7u);
    EXPECT_EQ(mem->m_pDebugHandlers[0], &extra[5]);  // the last moved into its place
    mem->RemoveDebugHandler(&c);                    // unknown: nothing changes
    EXPECT_EQ(mem->m_nDebugHandlers, 7u);
    for (auto& h : extra)
        mem->RemoveDebugHandler(&h);
    mem->RemoveDebugHandler(&b);
    EXPECT_EQ(mem->m_nDebugHandlers, 0u);

    // The table: type 0 gets its own allocator; delete asks 0..5 in order, shrink 2..5 only.
    CountingAllocator zero0;
    mem->SetAllocator(eAllocType0, &zero0);
    void* q = ::operator new(64, eAllocType0);
    EXPECT_EQ(zero0.m_iAllocs, 1);
    mem->Shrink(q, 8);
    EXPECT_EQ(zero0.m_iShrinks, 0);
    mem->Delete(q);
    EXPECT_EQ(zero0.m_iFrees, 1);
    zero0.m_bOwnsAll = false;
    void* r = ::operator new(64, eAllocType1);  // no allocator for type 1: type 2
    EXPECT_EQ(zero0.m_iAllocs, 1);
    mem->Delete(r);  // type 0 is asked first and declines; type 2 releases it
    EXPECT_EQ(zero0.m_iFrees, 2);
    mem->SetAllocDirection(1);
    EXPECT_EQ(zero0.m_iDirections, 1);
    mem->Reset();
    EXPECT_EQ(zero0.m_iResets, 1);
    // A type whose allocator may fail returns null instead of stopping the program.
    CountingAllocator failing;
    failing.m_bOwnsAll = false;
    failing.m_bFail = true;
    mem->SetAllocator(eAllocType3, &failing);
    EXPECT_EQ(mem->New(eAllocType3, 16), nullptr);
    EXPECT_EQ(failing.m_iAllocs, 1);
    mem->SetAllocator(eAllocType0, nullptr);
    mem->SetAllocator(eAllocType3, main);

    const char* file = "x";
    int line = 5;
    mem->GetFileLine(file, line);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(line, 0);
    EndSession();
    EXPECT_EQ(ZSysMem::Instance(), nullptr);
}

TEST(FoundationSysMem, SystemHeapHandlersAndAllocatorTable)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("FoundationSysMemChild.DISABLED_SystemHeapHandlersAndTable",
                                                      {kNoLeakCheck, {"KELVANE_SYSTEM_HEAP", "1"}});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// ---- an engine restart with arrays still alive ----------------------------------------------

struct SWithDestructor {
    ~SWithDestructor() { Escape(this); }
    int m_iValue = 0;
};

TEST(FoundationSysMemChild, DISABLED_ArrayAliveAtReset)
{
    if (!kvntest::InChildTest())
        GTEST_SKIP();
    StartSession(kHeapSize);
    // new[] of a type with a destructor keeps the element count in front of the array; the
    // restart drops the array without a delete, and the heap hands its memory out again.
    SWithDestructor* kept = new SWithDestructor[4];
    Escape(kept);
    ZSysMem::Instance()->Reset();
    for (int i = 0; i < 64; ++i) {
        char* p = new char[64];
        std::memset(p, 1, 64);
        Escape(p);
    }
    EndSession();
    std::fputs("restart done\n", stdout);
}

TEST(FoundationSysMem, ArraysAliveAtARestartLeaveNoMarkBehind)
{
    kvntest::SProcessResult r = kvntest::RunChildTest("FoundationSysMemChild.DISABLED_ArrayAliveAtReset", {kNoLeakCheck});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("restart done"), std::string::npos) << r.out << r.err;
}

// ---- the game heap allocator on its own ----------------------------------------------------

TEST(FoundationAllocatorNormal, OwnsOnlyItsBlockAndResetsToOneChunk)
{
    // The allocator is not installed in a memory component here; it only manages the buffer.
    alignas(16) static uint8_t block[8192];
    std::memset(block, 0x5A, sizeof block);
    ZAllocatorNormal a(block, sizeof block);
    EXPECT_EQ(block[100], 0);
    EXPECT_EQ(a.GetFreeTotal(), 8192u);
    EXPECT_EQ(a.GetLargestBlock(), 8192u - 48);
    uint8_t* bs = nullptr;
    uint8_t* be = nullptr;
    void* p = a.Alloc(100, bs, be);
    EXPECT_EQ(bs, block + 32);
    EXPECT_EQ(be, block + 32 + 16 + 112);
    EXPECT_EQ(a.GetFreeTotal(), 8192u - 128);
    int local;
    EXPECT_FALSE(a.Free(&local));
    EXPECT_FALSE(a.Shrink(&local, 4));
    EXPECT_EQ(a.SetAllocDirection(1), 0);
    void* high = a.Alloc(100, bs, be);
    EXPECT_EQ(be, block + 8192 - 16);  // taken from the top of the free chunk
    EXPECT_TRUE(a.Free(high));
    std::memset(p, 0x33, 100);
    a.Reset();
    EXPECT_EQ(static_cast<uint8_t*>(p)[0], 0);
    EXPECT_EQ(a.GetFreeTotal(), 8192u);
    EXPECT_FALSE(a.ReturnNullOnAllocFail());
}

}  // namespace
