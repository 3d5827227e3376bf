// A player body's saved game on arbitrary bytes: patches (offset high, offset low, value) of the
// saved game of a small scene whose player has its default movement modes, one of them active
// and the guide mode holding a guide. The patched save is loaded over a fresh scene; the
// movement table must stay within its 32 entries, every mode must keep the id of its place, the
// active mode must be one of the table's, and the body must move on through its modes.
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"
#include "engine/actors/movementguide.h"
#include "engine/actors/player.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/zshape.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void QuietPlayerLog(void*, int, SDL_LogPriority, const char*) {}

struct SPlayerScene : kvnfuzz::SFuzzScene {
    SPlayerScene()
    {
        auto* group = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hero", ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = group ? group->CreateGeom("Player", ZPlayer::kClass, false) : nullptr;
        ZGEOM* shape = m_pRoot->CreateGeom("Ladder", ZSHAPE::m_OldClassInfo.m_lKey, false);
        if (!geom || !geom->IsA<ZPlayer>())
            return;
        m_rGroup = group->GetRef();
        m_rPlayer = geom->GetRef();
        auto* player = static_cast<ZPlayer*>(geom);
        player->CreateMovements();
        if (auto* guide = static_cast<ZMovementGuide*>(player->GetMovement(ZMovementBase::kGuide)))
            guide->SetCurrentGuide(shape && shape->IsA<ZSHAPE>() ? static_cast<ZSHAPE*>(shape) : nullptr);
    }
    ~SPlayerScene()
    {
        if (ZGEOM* group = ZGEOM::RefToPtr(m_rGroup))
            group->Delete();
    }
    ZPlayer* Player() const
    {
        ZGEOM* geom = ZGEOM::RefToPtr(m_rPlayer);
        return geom && geom->IsA<ZPlayer>() ? static_cast<ZPlayer*>(geom) : nullptr;
    }
    unsigned long m_rGroup = 0;
    unsigned long m_rPlayer = 0;
};

void Check(ZPlayer& player)
{
    if (player.m_lHighestMovementId >= ZPlayer::kMovements)
        std::abort();
    bool activeFound = player.GetActiveMovement() == nullptr;
    for (unsigned id = 0; id < ZPlayer::kMovements; ++id) {
        ZMovementBase* mode = player.m_apMovements[id];
        if (!mode)
            continue;
        if (mode->TypeId() != id || mode->Owner() != &player)
            std::abort();
        activeFound |= mode == player.GetActiveMovement();
    }
    if (!activeFound)
        std::abort();
}

void Walk(ZPlayer& player)
{
    for (int frame = 0; frame < 3; ++frame) {
        float mat[9], pos[3], newMat[9], newPos[3];
        player.GetCenterMatPos(mat, pos);
        player.MovementControl(mat, pos, newMat, newPos);
        player.CalcBonesFromMotion(mat, pos, newMat, newPos);
        Check(player);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietPlayerLog, nullptr), true);
    (void)quiet;
    static auto* s_pSys = new kvntest::TestSysInterface();
    s_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    if (size < 1)
        return 0;
    const unsigned active = (data[0] & 3) == 0 ? 2u : (data[0] & 3) == 1 ? 3u : (data[0] & 3) == 2 ? 5u : 1u;
    ++data, --size;

    std::string saved;
    {
        SPlayerScene scene;
        ZPlayer* player = scene.Player();
        if (!player)
            return 0;
        player->SetActiveMovement(active);
        player->m_lStatus |= ZPlayer::kStatusWalking;
        Walk(*player);
        saved = scene.SaveGame();
    }
    for (size_t i = 0; i + 2 < size && !saved.empty(); i += 3) {
        const size_t at = (size_t(data[i]) << 8 | size_t(data[i + 1])) % saved.size();
        saved[at] = char(data[i + 2]);
    }
    {
        SPlayerScene scene;
        scene.LoadGame(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        if (ZPlayer* player = scene.Player()) {
            Check(*player);
            Walk(*player);
        }
    }
    return 0;
}
