// ZGameData: the engine's hook object for the game. One instance per loaded scene, made by the
// game-data factory when the scene starts loading and reached through g_pGameData; the scene
// database calls its hooks at fixed points of the load and of every frame. It also keeps a few
// services of game scope: registered players, a ref table for the game, the strip table, the
// game statistics and the icon substitution in texts. The game derives from it; the class is
// abstract (GetAmmoEnumId is pure).
#pragma once

class ISerializerStream;
class REFTAB;
class ZGameStats;
class ZGEOM;
class ZEventBase;
class ZCheckPointBuffer;
class ZBoidSystem;
class ZMenuElements;
class ZPlayer;
class ZSDOwner;
class ZActor;
class ZItem;
class ZLIST;
class zstring;

// One strip of the strip table: an owned buffer.
struct SStripEntry {
    unsigned char* m_pBuffer = nullptr;
};

// The global strip table: a count and an array of owned entries.
struct SStripDB {
    int m_nCount = 0;
    SStripEntry** m_ppEntries = nullptr;
};

class ZGameData {
public:
    static constexpr int kPlayers = 4;

    ZGameData();
    virtual ~ZGameData();
    ZGameData(const ZGameData&) = delete;
    ZGameData& operator=(const ZGameData&) = delete;

    virtual void LoadSave(ISerializerStream& stream, bool flag);
    virtual void Init();
    virtual void Init2() {}
    virtual void RemapRefs(unsigned* /*refs*/, unsigned /*count*/) {}
    virtual void OnLevelChangeBegin();
    virtual void OnLevelChangeLoadDone() const {}
    virtual void OnLevelChangeFinish() const {}
    virtual void PreFrameUpdate();
    virtual void PostFrameUpdate() {}
    virtual void AddGeomToCheckPoint(ZGEOM*) {}
    virtual void AddEventToCheckPoint(ZEventBase*) {}
    virtual void AddItemOnGround(ZItem*) {}
    virtual void RemoveItemOnGround(ZItem*) {}
    virtual void CheckPointSave(ZCheckPointBuffer&) {}
    virtual void CheckPointLoad(ZCheckPointBuffer&) {}
    virtual int GetAmmoEnumId(const char* name) = 0;
    virtual bool IsFrontEnd() const { return true; }
    virtual ZGameStats* GetStats();
    // The game must override these four; the engine's versions are fatal.
    virtual void InitExcludedAnimNames(unsigned* names);
    virtual unsigned* GetAnimExclude();
    // The weapon prim tables: the `size` bytes from the header's weapon-handle offset to the end
    // of the static buffer.
    virtual void InitWeaponHandles(const unsigned char* handles, unsigned size);
    virtual int GetTotalWeaponPrimsCount() { return 0; }
    virtual unsigned* GetTotalWeaponPrims() { return nullptr; }
    virtual int GetUsedWeaponPrimsCount() { return 0; }
    virtual unsigned* GetUsedWeaponPrims() { return nullptr; }
    virtual int GetBigWeaponPrimsCount() { return 0; }
    virtual unsigned* GetBigWeaponPrims() { return nullptr; }
    virtual void OnDecalRemoval(unsigned) const {}
    virtual void GetSuitcaseWeaponPrims(int& count, unsigned* prims) const;
    virtual bool IsInCutsequence() { return false; }
    // The ref of the registered elevator nearest to a geom within a distance, 0 when none (the
    // engine keeps no elevators; the game does).
    virtual unsigned long FindClosestElevator(unsigned long /*geom*/, float /*distance*/) const { return 0; }
    // Elevator cars register themselves here (the engine keeps none).
    virtual void AddElevator(unsigned long /*ref*/) {}
    virtual void RemoveElevator(unsigned long /*ref*/) {}
    // The scene to load when a saved game fails: the scene database's current scene.
    virtual const char* LoadGameFailureScene();
    // Appends the icon text of the name; nothing when it has none.
    virtual void AddIconToText(zstring& out, const char* name, bool flag);

    // Stores the player in slot 0-3 unless the slot is taken.
    void SetPlayer(ZPlayer* player, int index);
    ZPlayer* GetPlayer(int index) const;
    void SetAudioOSDInterface(ZSDOwner* owner);
    // Copies the text into out, each name in braces replaced by its icon text.
    void InsertIconsInText(zstring& out, const char* source, bool flag);
    // The icon text of a name, or null when it has none.
    static const char* GetIcon(const char* name, bool flag);
    // Appends the UTF-8 text upper-cased: ASCII letters always, and with the pc_fixes setting
    // on the small letters U+00E0-U+00FE except U+00F7 as well.
    static void ZStringToUpper(zstring& out, const char* text);

    ZBoidSystem* m_pBoidSystem = nullptr;
    ZMenuElements* m_pMenuElements = nullptr;
    REFTAB* m_pRefs = nullptr;
    ZPlayer* m_apPlayers[kPlayers] = {};
    // The scene's characters, whom passing bullets warn (the characters do not register yet).
    ZActor** m_ppActors = nullptr;
    int m_nActors = 0;
    ZGameStats* m_pStats = nullptr;
    ZSDOwner* m_pAudioOSD = nullptr;
    // The scene's general sound-definition set (filled by the first "Audio_Definitions").
    ZSDOwner* m_pSoundDefinitions = nullptr;
    bool m_bLoading = false;
    // The scene's tracking list of link objects ("TrackLinkObjects"), published by the first body
    // that joins it; null before then and once the list is gone.
    ZLIST* m_pTrackLinkObjects = nullptr;
};

extern ZGameData* g_pGameData;
extern SStripDB* g_pSTRIPDB;
