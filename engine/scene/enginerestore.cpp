// Restoring the engine save image: the blocks are read at the start of a scene load and
// applied once the scene's objects and events stand at stage 2. Everything read is outside
// data: each block is bounded, a damaged or over-long block sets "bLoadGameFailed" in the
// global store and the scene starts fresh.
#include "engine/scene/enginesave.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sysmem.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/geom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

namespace {

// Reads one block's content through its CRC frames into `buffer`: its size, or -1 when a frame
// is damaged or cut short, or when the block goes on past `limit` (it could not be restored
// whole).
long ReadSavedBlock(IInputStream& source, uint8_t* buffer, unsigned limit, const char* what)
{
    ZEngineDataCRCInputStream frames(source);
    const long size = frames.Read(buffer, limit);
    if (size < 0) {
        SDL_Log("save: the saved game's %s block is damaged", what);
        return -1;
    }
    uint8_t extra = 0;
    if (static_cast<unsigned long>(size) == limit && frames.Read(&extra, 1) != 0) {
        SDL_Log("save: the saved game's %s block is longer than %u bytes", what, limit);
        return -1;
    }
    return size;
}

void MarkLoadGameFailed()
{
    if (CSharedCom* store = ZEngineDataBase::GetGlobalCom())
        store->SetVal("bLoadGameFailed", true, eCOMTypeBool);
}

}  // namespace

bool ZEngineDataBase::ReadSavedGameBlocks()
{
    ZLoadGameInfoBase* info = ZLoadGameInfoBase::m_Instance;
    if (!info)
        return false;
    IInputStream* control = info->CreateStream(info->m_szControlName);
    IInputStream* data = ZLoadGameInfoBase::m_Instance == info ? info->CreateStream(info->m_szDataName) : nullptr;
    if (!control) {
        delete data;
        return false;
    }
    FreeSavedGameBlocks();
    m_bRestoringGame = true;
    {
        ZAllocHighScope high;
        m_pSavedControl = new uint8_t[kSaveControlLimit];
        m_pSavedData = new uint8_t[kSaveDataLimit];
    }
    const long controlSize = ReadSavedBlock(*control, m_pSavedControl, kSaveControlLimit, "control");
    long dataSize = -1;
    if (data)
        dataSize = ReadSavedBlock(*data, m_pSavedData, kSaveDataLimit, "data");
    else
        SDL_Log("save: the saved game's data block cannot be opened");
    delete control;
    delete data;
    if (controlSize < 0 || dataSize < 0) {
        MarkLoadGameFailed();
        m_bRestoringGame = false;
        FreeSavedGameBlocks();
        return false;
    }
    m_lSavedControlSize = static_cast<uint32_t>(controlSize);
    m_lSavedDataSize = static_cast<uint32_t>(dataSize);
    return true;
}

namespace {

// A growing heap buffer as an output stream, for the scene's own image.
class SImageBytes : public IOutputStream {
public:
    SImageBytes() = default;
    SImageBytes(const SImageBytes&) = delete;
    SImageBytes& operator=(const SImageBytes&) = delete;
    ~SImageBytes() override { delete[] m_pData; }

    void Write(const void* src, unsigned long n) override
    {
        if (!m_bOk || n > kLimit - m_lSize) {
            m_bOk = false;
            return;
        }
        if (m_lSize + n > m_lCapacity) {
            unsigned long capacity = m_lCapacity ? m_lCapacity : 65536;
            while (capacity < m_lSize + n)
                capacity *= 2;
            uint8_t* grown = new (std::nothrow) uint8_t[capacity];
            if (!grown) {
                m_bOk = false;
                return;
            }
            if (m_lSize)
                std::memcpy(grown, m_pData, m_lSize);
            delete[] m_pData;
            m_pData = grown;
            m_lCapacity = capacity;
        }
        std::memcpy(m_pData + m_lSize, src, n);
        m_lSize += n;
    }

    static constexpr unsigned long kLimit = 0x40000000ul;
    uint8_t* m_pData = nullptr;
    unsigned long m_lSize = 0;
    unsigned long m_lCapacity = 0;
    bool m_bOk = true;
};

// The scene's own image as a saved game holds it (control content, zlib-compressed values),
// without CRC frames. False when it could not be written whole.
bool WriteSceneImage(ZEngineDataBase& database, SImageBytes& control, SImageBytes& data)
{
    bool compressedWhole;
    {
        ZCompressedOutputStream compressed(data);
        database.m_bSaving = true;
        if (database.m_pRoot)
            database.m_pRoot->PreSaveGame();
        {
            ZPackedOutput stream(control, &compressed, ISerializerStream::TYPE_STRINGTABLE,
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            stream.Exchange("EngineDataBase", database);
            stream.End();
        }
        database.m_bSaving = false;
        compressedWhole = compressed.IsOpen();
    }
    return compressedWhole && control.m_bOk && data.m_bOk;
}

enum class EApply { Refused, Applied, Broken };

// Exchanges one image into the scene: Refused when its header and tables do not read (the scene
// is untouched), Broken when the values failed partway (the scene is partly changed).
EApply ApplyImage(ZEngineDataBase& database, const uint8_t* controlData, uint32_t controlSize, const uint8_t* valueData,
                  uint32_t valueSize)
{
    ZMemoryInputStream controlBytes(controlData, controlSize);
    ZMemoryInputStream dataBytes(valueData, valueSize);
    ZCompressedInputStream inflated(dataBytes);
    ZInputStream control(controlBytes, false);
    ZInputStream values(inflated, false);
    ZPackedInput stream(control, &values);
    // The header and tables are checked before the scene is touched.
    if (stream.IsFailed() || stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return EApply::Refused;
    EngineGeomControl.UpdateMovedGeoms();
    EngineGeomControl.m_bEnabled = false;
    stream.Exchange("EngineDataBase", database);
    stream.End();
    EngineGeomControl.m_bEnabled = true;
    const bool failed = stream.IsFailed();
    if (ZGEOM* root = database.m_pRoot) {
        const ZBaseGeom* cursor = root->m_pBaseGeom;
        for (ZBaseGeom* r = root->m_pBaseGeom; r; r = root->RecurGetNext(&cursor)) {
            if (std::strcmp(r->DisplayName(), "MOVETOCREATION") != 0)
                r->UpdateMovedGeom();
        }
    }
    return failed ? EApply::Broken : EApply::Applied;
}

}  // namespace

// A saved game's values are read in exchange order and cannot be checked before they are
// applied. The scene's own image is written first, so that an image that fails partway is
// followed by that one: the scene is then as the load made it, and "bLoadGameFailed" says so.
bool ZEngineDataBase::ApplySavedGame()
{
    if (!m_pSavedControl || !m_pSavedData)
        return false;
    ZSaveMemoryManagerFake memory;
    ISaveMemoryManager* previous = IDynamicSingleton<ISaveMemoryManager>::m_Instance;
    IDynamicSingleton<ISaveMemoryManager>::m_Instance = &memory;
    EApply result = EApply::Refused;
    {
        SImageBytes freshControl, freshData;
        if (!WriteSceneImage(*this, freshControl, freshData)) {
            SDL_Log("save: the scene's own image could not be kept; the saved game is not applied");
        } else {
            result = ApplyImage(*this, m_pSavedControl, m_lSavedControlSize, m_pSavedData, m_lSavedDataSize);
            if (result == EApply::Refused) {
                SDL_Log("save: the saved game's control block is damaged; the scene starts fresh");
            } else if (result == EApply::Broken) {
                const bool back = ApplyImage(*this, freshControl.m_pData, static_cast<uint32_t>(freshControl.m_lSize),
                                             freshData.m_pData, static_cast<uint32_t>(freshData.m_lSize)) ==
                                  EApply::Applied;
                SDL_Log(back ? "save: the saved game's data ended early or is damaged; the scene starts fresh"
                             : "save: the saved game's data ended early or is damaged, and the scene could not be "
                               "put back as loaded");
            }
        }
    }
    FreeSavedGameBlocks();
    IDynamicSingleton<ISaveMemoryManager>::m_Instance = previous;
    if (result != EApply::Applied) {
        MarkLoadGameFailed();
        m_bRestoringGame = false;
    } else {
        // The saved frame count was taken in a drawn frame; the first frames after this load are
        // not drawn, yet they are frames of the restored game.
        m_bCountUndrawnFrames = m_iNoDrawFrames > 0;
    }
    return result == EApply::Applied;
}

void ZEngineDataBase::FreeSavedGameBlocks()
{
    delete[] m_pSavedControl;
    delete[] m_pSavedData;
    m_pSavedControl = nullptr;
    m_pSavedData = nullptr;
    m_lSavedControlSize = 0;
    m_lSavedDataSize = 0;
}

void* ZSaveMemoryManagerFake::AllocMemory(int size)
{
    if (size < 0)
        return nullptr;
    return ::operator new(static_cast<size_t>(size), std::nothrow);
}

void ZSaveMemoryManagerFake::FreeMemory(void* block)
{
    if (block)
        ::operator delete(block);
}
