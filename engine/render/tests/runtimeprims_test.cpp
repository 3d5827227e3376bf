// Run-time prims in saved games: the module's fields written and read through the packed
// serializer as a saved game carries them, and damaged values refused.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/render/tests/primtestsupport.h"

#include <functional>

namespace kvntest {
namespace {

// The module's part as an object field.
class SModulePart : public ZSerializable {
public:
    // Wraps a callable as a serializable object, so Save can put either the module's own fields or
    // hand-made ones under the same "Render" field, and Load reads both alike.
    explicit SModulePart(std::function<void(ISerializerStream&)> exchange) : m_Exchange(std::move(exchange)) {}
    void ExchangeObject(ISerializerStream& stream) override { m_Exchange(stream); }

private:
    std::function<void(ISerializerStream&)> m_Exchange;
};

struct SSaved {
    std::string control;
    std::string data;
};

SSaved Save(const std::function<void(ISerializerStream&)>& exchange)
{
    StringOutput control, data;
    {
        // The inner block destroys the output stream before the two strings are copied into the
        // result, so nothing can still write to them.
        ZPackedOutput stream(control, &data, ISerializerStream::TYPE_STRINGTABLE, ISerializerStream::CONTENT_SAVEGAME,
                             false);
        SModulePart part(exchange);
        stream.Exchange("Render", part);
        stream.End();
    }
    return {control.data, data.data};
}

// Mirrors Save: the same "Render" field, read from the control and data strings into the given
// module. A refusal shows up in the global value bLoadGameFailed, which LoadFailed reads, and not
// as a return value.
void Load(const SSaved& saved, ZRenderBaseDll& module)
{
    StringInput controlSource(saved.control), dataSource(saved.data);
    ZInputStream control(controlSource), data(dataSource);
    ZPackedInput stream(control, &data);
    SModulePart part([&module](ISerializerStream& s) { module.ExchangeObject(s); });
    stream.Exchange("Render", part);
    stream.End();
}

// Points g_pGlobalCom at the real store for the length of a test. The failure value is removed
// both before and after, so a refused load in one test cannot show in the next.
class RuntimePrims : public PrimTest {
protected:
    void SetUp() override
    {
        PrimTest::SetUp();
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
    }
    void TearDown() override
    {
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
        g_pGlobalCom = m_pOldStore;
        PrimTest::TearDown();
    }
    static bool LoadFailed()
    {
        bool failed = false;
        // A missing value counts as no failure: GetVal then returns false and the flag is not
        // looked at.
        return g_GlobalCom.GetVal("bLoadGameFailed", &failed) && failed;
    }
    SSaved SaveModule()
    {
        return Save([this](ISerializerStream& s) { m_pModule->ExchangeObject(s); });
    }
    // A second installation of the same file, as a reloaded scene has it.
    void Reinstall()
    {
        // The new module has a buffer of its own, so pointers into the old one are dead after this
        // call; tests that compare across it use offsets from m_pPrimBuffer or handles.
        g_pRenderDll = nullptr;
        delete m_pModule;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = m_pStore = new ZPrimControlSDL();
        g_pRenderDll = m_pModule;
        Install(KitSamplePrims().data);
    }

    CGlobalCom* m_pOldStore = nullptr;
};

TEST_F(RuntimePrims, NoPersistentPrimsWriteALengthOfZeroAndNoRawBlock)
{
    Install(KitSamplePrims().data);
    m_pStore->AddPrimDataUnique("temp", 4, false);   // temporary prims are not saved
    const SSaved saved = SaveModule();
    // Length, first handle and handle count, 3 × 4 = 12 bytes. With a count of zero no offsets
    // follow.
    EXPECT_EQ(saved.data.size(), 12u) << "three 32-bit fields";
    Reinstall();
    unsigned char* dataEnd = m_pModule->m_pRunTimeFront;
    Load(saved, *m_pModule);
    EXPECT_FALSE(LoadFailed());
    EXPECT_EQ(m_pModule->m_pRunTimeFront, dataEnd);
    EXPECT_EQ(g_lPrimHandleToPointerFreeFront, g_lPrimHandleToPointerCount);
}

TEST_F(RuntimePrims, SaveAndLoadRestoreTheFrontHandlesAndBytes)
{
    Install(KitSamplePrims().data);
    const uint32_t a = m_pStore->AddPrimDataUnique("first prim", 11, true);
    const uint32_t light = m_pStore->CreateUserLight(LIGHT_OMNI);
    m_pStore->AddPrimDataUnique("temporary", 10, false);
    const ptrdiff_t front = m_pModule->m_pRunTimeFront - m_pModule->m_pPrimBuffer;
    const SSaved saved = SaveModule();
    // 12 bytes of fixed fields, 11 for "first prim" with its closing zero, 64 for the light, and a
    // 4-byte offset for each of the two persistent prims: 95 in all. The temporary prim adds
    // neither bytes nor an offset.
    EXPECT_EQ(saved.data.size(), 12u + 11 + 64 + 2 * 4);

    Reinstall();
    // Fills the area with something else first, so the checks below show that loading replaces the
    // run-time prims and does not append to them.
    m_pStore->AddPrimDataUnique("made by the fresh scene", 24, true);
    Load(saved, *m_pModule);
    EXPECT_FALSE(LoadFailed());
    EXPECT_EQ(m_pModule->m_pRunTimeFront - m_pModule->m_pPrimBuffer, front);
    EXPECT_EQ(g_lPrimHandleToPointerFreeFront, light + 1);
    EXPECT_STREQ(reinterpret_cast<char*>(m_pStore->GetPrimData(a)), "first prim");
    EXPECT_EQ(m_pStore->GetPrimType(light), 12u);
    EXPECT_EQ(m_pStore->GetPrimData(0x9FFF), nullptr) << "temporary prims are not restored";
    EXPECT_EQ(SaveModule().data, saved.data) << "saving again writes the same fields";
}

TEST_F(RuntimePrims, ValuesOutsideTheRunTimeAreaMarkTheSavedGameDamaged)
{
    Install(KitSamplePrims().data);
    const uint32_t n = g_lPrimHandleToPointerCount;
    const unsigned long dataEnd = static_cast<unsigned long>(m_pModule->m_pRunTimeFront - m_pModule->m_pPrimBuffer);
    // Each case spoils one value. With 16 saved bytes the offsets that fit run from dataEnd to
    // dataEnd + 15, so dataEnd - 1 and dataEnd + 16 are the nearest wrong ones on either side. A
    // first handle of 0 stands for the right one, n.
    struct {
        const char* what;
        unsigned length;
        unsigned count;
        unsigned long offset;
        unsigned first = 0;
    } cases[] = {
        {"length past the area", kPrimRunTimeArea + 1, 0, 0},
        {"count past the temporary handles", 16, 0x9FFF, dataEnd},
        {"offset below the data end", 16, 1, dataEnd - 1},
        {"offset past the saved prims", 16, 1, dataEnd + 16},
        {"first handle of another prim file", 16, 1, dataEnd, n + 1},
        {"first handle inside the file's handles", 16, 1, dataEnd, n - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_GlobalCom.RemoveVal("bLoadGameFailed", 0);
        // Writes the fields by hand in the order the module exchanges them: length, raw bytes,
        // first handle, count, offsets.
        const SSaved saved = Save([&](ISerializerStream& s) {
            unsigned length = c.length, first = c.first ? c.first : n, count = c.count;
            s.Exchange("lRunTimePrimsLength", length);
            // The length past the area gets no raw block at all, so that case carries only the bad
            // number.
            std::string bytes(length <= kPrimRunTimeArea ? length : 0, 'x');
            if (!bytes.empty())
                s.ExchangeRaw(s.GetToken("RunTimePrims"), bytes.data(), length);
            s.Exchange("firstHandle", first);
            s.Exchange("handleCount", count);
            // At most four offsets are written; the case with 0x9FFF handles does not need them
            // all to be refused.
            for (unsigned i = 0; i < count && i < 4; ++i) {
                unsigned long offset = c.offset;
                s.Exchange("offset", offset);
            }
        });
        unsigned char* front = m_pModule->m_pRunTimeFront;
        Load(saved, *m_pModule);
        EXPECT_TRUE(LoadFailed());
        // A refused load leaves the front and the handles as they were, which also lets the next
        // case start from the same state without a new installation.
        EXPECT_EQ(m_pModule->m_pRunTimeFront, front);
        EXPECT_EQ(g_lPrimHandleToPointerFreeFront, n);
    }
}

}  // namespace
}  // namespace kvntest
