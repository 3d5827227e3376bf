// The profile and save steps of the menus read from arbitrary attributes and run against a save
// device whose answers come from the input, with the boot check's text made from arbitrary
// formats and the slot list's window pair split from arbitrary names. The input's first byte picks
// the element, the next eight are the device's answers and switches; the rest is split at zero
// bytes into texts, taken in pairs: an attribute name (a known name for a text of one byte, the
// text itself otherwise) and its value. Every value is also a boot-check format.
#include "fuzz/savefuzzscene.h"
#include "game/campaign/saves/deviceelements.h"
#include "game/campaign/saves/gamesteps.h"
#include "game/campaign/saves/profilenameentry.h"
#include "game/campaign/saves/profilesteps.h"
#include "game/campaign/saves/savedevice.h"
#include "game/campaign/saves/savelists.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void QuietMenuStepLog(void*, int, SDL_LogPriority, const char*) {}

// Answers from the input: one status for each kind of operation.
class SFuzzStepDevice : public ZTK3SavePS2 {
public:
    explicit SFuzzStepDevice(ZTK3GameData* game) : ZTK3SavePS2(game) {}
    int At(int i) const { return int(m_aAnswers[i] % 16); }
    int GetStatus() override { return At(0); }
    bool CheckSaveDevice() override { return (m_aAnswers[7] & 1) != 0; }
    bool ProfileOnSaveDevice() override { return (m_aAnswers[7] & 2) != 0; }
    bool SaveDeviceChangeSinceLastSave() override { return (m_aAnswers[7] & 4) != 0; }
    int DoSaveDeviceCheck() override { return At(1); }
    int CreateNewProfile(bool) override { return At(2); }
    int LoadProfile(bool) override { return At(3); }
    int SaveProfile(bool) override { return At(4); }
    int DeleteProfile(bool) override { return At(5); }
    int SaveGame(bool) override { return At(6); }
    int LoadGame(bool) override { return At(6); }
    int EnumerateGames(bool) override { return At(5); }
    int Format(bool check) override { return check ? At(4) : At(3); }
    int BootCheck() override { return At(1); }
    uint8_t m_aAnswers[8] = {};
};

const char* const kMenuStepNames[] = {
    "Window", "Scene", "ReplayScene", "CheckMessage", "ActionMessage", "CompleteMessage", "PushOnStack",
    "MCNotAvailableMenu", "MCUnformattedMenu", "NoSaveDataMenu", "LoadErrorMenu", "CorruptDataMenu",
    "NewProfile", "EnumerateSaveGames", "NoMCMessage", "InsufficientSpaceMessage", "NextWindow", "OnRemoval",
    "RecheckMenu", "TextLimit", "NextMenu", "EmptyProfileNameMenu", "CreateProfileMenu", "FormatSuccessMenu"};
constexpr size_t kMenuStepNameCount = sizeof kMenuStepNames / sizeof *kMenuStepNames;

IGUIElement* MakeMenuStepElement(uint8_t kind)
{
    switch (kind % 14) {
    case 0: return new ZEnumerateProfiles();
    case 1: return new ZNewProfileCheck();
    case 2: return new ZSaveProfile();
    case 3: return new ZLoadProfile();
    case 4: return new ZDeleteProfile();
    case 5: return new ZSaveCheck();
    case 6: return new ZGUISaveGame();
    case 7: return new ZLoadGameCheck();
    case 8: return new ZGUILoadGame();
    case 9: return new ZFormatMC();
    case 10: return new ZBootCheck();
    case 11: return new ZOnMCChange();
    case 12: return new ZEnterProfileNameConsole();
    default: return new ZEnterProfileName();
    }
}

struct SMenuStepWorld {
    kvnfuzz::SSaveFuzzScene m_Scene;
    ZTK3GameData m_Game;
    SFuzzStepDevice* m_pDevice = nullptr;
    SMenuStepWorld()
    {
        g_pGameData = &m_Game;
        m_Game.m_LevelLinking.Init(0, "Fuzz", true);
        m_pDevice = new SFuzzStepDevice(&m_Game);
        delete m_Game.m_pSaveDevice;
        m_Game.m_pSaveDevice = m_pDevice;
        m_Scene.m_pSys->m_fActualTimeDelta = 0.5f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9 || size > 4096)
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietMenuStepLog, nullptr), true);
    (void)quiet;
    static SMenuStepWorld* s_pWorld = new SMenuStepWorld;
    for (int i = 0; i < 8; ++i)
        s_pWorld->m_pDevice->m_aAnswers[i] = data[1 + i];

    const std::vector<std::string> texts = kvnfuzz::SplitAtZeroBytes(data, size, 9);
    std::vector<std::string> names;
    std::vector<const char*> attributes;
    for (size_t i = 0; i + 1 < texts.size() && names.size() < 24; i += 2)
        names.push_back(texts[i].size() == 1 ? kMenuStepNames[uint8_t(texts[i][0]) % kMenuStepNameCount] : texts[i]);
    for (size_t i = 0; i < names.size(); ++i) {
        attributes.push_back(names[i].c_str());
        attributes.push_back(texts[2 * i + 1].c_str());
    }
    attributes.push_back(nullptr);

    std::unique_ptr<IGUIElement> element(MakeMenuStepElement(data[0]));
    element->readParams(attributes.data(), nullptr);
    element->Setup(nullptr, nullptr, nullptr);
    for (int frame = 0; frame < 12; ++frame)
        element->Update(false);
    element->Invalidate();
    element->ReleaseResources(nullptr);

    ZSaveGameList slots;
    for (const std::string& text : texts) {
        zstring shown;
        BootCheckText(shown, text.c_str(), int(data[1]) - 64);
        slots.SetWindow(text.c_str());
    }
    return 0;
}
