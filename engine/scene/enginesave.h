// The engine save image: the whole state of the loaded scene as two blocks, a control block
// (the packed stream's header and tables) and a zlib-compressed data block (the values), each
// in CRC-32 frames. ZEngineDataBase::SaveGame writes them; a saved game is restored inside the
// reload of its scene: the load sequence reads the blocks of the registered provider early
// (ZEngineDataBase::ReadSavedGameBlocks) and applies them once the scene's objects and events
// are raised to stage 2 (ZEngineDataBase::ApplySavedGame).
//
// Content, in exchange order, of the object field "EngineDataBase": the system object's fields,
// "Sound" (only with a sound module), "GeomBuffer", the render module's part, "Root" (the object
// tree), game data.
#pragma once

#include "engine/foundation/bytestream.h"
#include "engine/foundation/crcframe.h"
#include "engine/foundation/savemem.h"

// The provider of a saved game to restore: the code that wants one restored makes it just
// before it asks for the reload (ZEngineDataBase::LoadGame); that load consumes it. Only one is
// registered at a time (the newest).
//
// The load runs the provider's destructor (DestroyInstance) but never frees its storage: the
// maker keeps the storage (it must outlive the engine restart of the reload, so it lies outside
// the game heap) and does not destroy the object a second time.
class ZLoadGameInfoBase {
public:
    static constexpr unsigned kNameSize = 256;

    // Empty names; registers itself.
    ZLoadGameInfoBase();
    // Unregisters itself.
    virtual ~ZLoadGameInfoBase();
    ZLoadGameInfoBase(const ZLoadGameInfoBase&) = delete;
    ZLoadGameInfoBase& operator=(const ZLoadGameInfoBase&) = delete;

    // Opens the named block; null when it cannot. The caller deletes the stream.
    virtual IInputStream* CreateStream(const char* name) = 0;

    // Copies both block names. A name of more than 255 characters is refused (logged): that
    // name becomes empty.
    void SetFilenames(const char* control, const char* data);

    // Runs the registered provider's destructor (which unregisters it); nothing without one.
    static void DestroyInstance();

    char m_szControlName[kNameSize];
    char m_szDataName[kNameSize];

    static ZLoadGameInfoBase* m_Instance;
};

// The CRC-framed reader over one saved block.
class ZEngineDataCRCInputStream : public ZCRCInputStream {
public:
    explicit ZEngineDataCRCInputStream(IInputStream& source) : ZCRCInputStream(source) {}
};

// Serves zlib's working memory from the heap while a saved game is read. A negative size is
// taken as the largest request, which fails.
class ZSaveMemoryManagerFake final : public ISaveMemoryManager {
public:
    void* AllocMemory(int size) override;
    void FreeMemory(void* block) override;
};

// Limits on the blocks read back, counted in content bytes delivered by the CRC frames.
constexpr unsigned kSaveControlLimit = 25600;
constexpr unsigned kSaveDataLimit = 0xA8400;   // 689,152
