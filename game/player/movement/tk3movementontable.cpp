// The player on the table: he lies across it unseen until the level control lets him get up; the
// level is told when he stirs and when the human shield follows, and weapon use comes back at the
// end.
#include "game/player/movement/tk3movementontable.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"
#include "game/player/tk3weaponscontrol.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void TableLevelMessage(const char* name)
{
    ZTK3LevelControl* level = TeskerLevelControl();
    if (level && g_pEngineData)
        level->Command(g_pEngineData->RegisterZMsg(name, 0, nullptr, 0), nullptr);
}

}  // namespace

ZTK3MovementOnTable::ZTK3MovementOnTable(ZPlayer* owner) : ZTK3MovementBaseMove(owner, ZTesker3::kMoveOnTable) {}

void ZTK3MovementOnTable::GetAnims()
{
    m_WakeUp.SetAnimHandle(m_pOwner, FindAnimHandle("/_Special/Wake_Up"));
    m_DoNothing.SetAnimHandle(m_pOwner, FindAnimHandle("/Movement/Ambient/Do_Nothing"));
}

void ZTK3MovementOnTable::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_iLevelCheck", m_iLevelCheck);
    stream.Exchange("m_bDone", m_bDone);
    stream.Exchange("m_bGettingUp", m_bGettingUp);
    stream.Exchange("m_bMadeVisible", m_bMadeVisible);
    stream.Exchange("m_bHumanShieldAfter", m_bHumanShieldAfter);
    if (saving)
        return;
    // The facing comes back with the table's on the next move; his next input turns it.
    m_bHeadingSet = false;
    m_bWeaponUseTaken = false;
    const bool knownCheck =
        m_iLevelCheck == kLevelUntested || m_iLevelCheck == kLevelOther || m_iLevelCheck == kLevelTable;
    // A progress that never reaches the end would hold him in the getting-up animation for good.
    const bool progressOk = std::isfinite(m_fAnimPrc) && m_fAnimPrc >= 0.0f && m_fAnimPrc <= 1.0f;
    if (knownCheck && progressOk)
        return;
    if (!knownCheck)
        SDL_Log("movement: table level check %d in the save is unknown; left inactive", int(m_iLevelCheck));
    else
        SDL_Log("movement: table animation progress %g in the save is out of range; left inactive", double(m_fAnimPrc));
    m_iLevelCheck = kLevelOther;
    m_fAnimPrc = 0.0f;
    m_bGettingUp = m_bMadeVisible = m_bHumanShieldAfter = false;
}

ZGEOM* ZTK3MovementOnTable::SceneValueGeom(const char* name)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(name, &ref) || ref == 0)
        return nullptr;
    return ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(ref)));
}

ZGEOM* ZTK3MovementOnTable::Table() const
{
    return SceneValueGeom("M13Table");
}

bool ZTK3MovementOnTable::WantControl(const float*, const float*, const float*)
{
    if (m_bDone)
        return false;
    if (m_iLevelCheck == kLevelUntested) {
        const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
        m_iLevelCheck = scene && stristr(scene, "M13") ? kLevelTable : kLevelOther;
    }
    const bool wants = m_iLevelCheck == kLevelTable && Table() != nullptr;
    // Only while the table wants him (it may appear after the first frame) is he unarmed and
    // unseen; without the table weapon use and being seen stay as they are. Given back here, not
    // on losing control: he can be wanted while another state (a fall) keeps control.
    if (wants && !m_bWeaponUseTaken)
        TakeWeaponUse();
    else if (!wants)
        GiveBackWeaponUse();
    return wants;
}

void ZTK3MovementOnTable::TakeWeaponUse()
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    m_bWeaponUseTaken = true;
    static_cast<ZTK3WeaponsControl*>(player)->m_lFlags &= static_cast<uint16_t>(~ZTK3WeaponsControl::kWeaponUseEnabled);
    ZCheckVisible* visible = ZCheckVisible::m_pCheckVisible;
    if (visible && !m_bMadeVisible)
        visible->RemoveSeeableActor(player);
}

void ZTK3MovementOnTable::GiveBackWeaponUse()
{
    ZTesker3* player = Tesker();
    if (!m_bWeaponUseTaken || !player)
        return;
    m_bWeaponUseTaken = false;
    static_cast<ZTK3WeaponsControl*>(player)->m_lFlags |= ZTK3WeaponsControl::kWeaponUseEnabled;
    // Seen again, but he has not stirred: back on the table he is hidden again.
    ZCheckVisible* visible = ZCheckVisible::m_pCheckVisible;
    if (visible && !m_bMadeVisible)
        visible->AddSeeableActor(player, ZCheckVisible::kPlayer);
}

bool ZTK3MovementOnTable::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    speed[0] = speed[1] = speed[2] = 0.0f;
    if (m_bGettingUp) {
        float delta[3];
        GetGroundMovement(m_WakeUp.m_pHeader, mat, pos, newMat, newPos, delta, false);
        return true;
    }
    ZGEOM* table = Table();
    if (!table) {
        std::memcpy(newMat, mat, 9 * sizeof(float));
        std::memcpy(newPos, pos, 3 * sizeof(float));
        return true;
    }
    float m[9];
    table->GetRootTM(m, newPos);
    newPos[1] += 100.0f;
    // Across the table: x and z swapped, the new x turned round (rows stored z, y, x).
    for (int i = 0; i < 3; ++i) {
        newMat[6 + i] = -m[i];
        newMat[3 + i] = m[3 + i];
        newMat[i] = m[6 + i];
    }
    TurnHeading(newMat);
    return true;
}

void ZTK3MovementOnTable::TurnHeading(const float* tableFacing)
{
    if (!m_bHeadingSet) {
        std::memcpy(m_vHeading, tableFacing, sizeof m_vHeading);
        m_bHeadingSet = true;
    }
    ZTesker3* player = Tesker();
    if (!player)
        return;
    // Where his movement input points (the move vector is the input turned into the camera's
    // frame), while he gives any.
    const float* move = player->m_vMoveVector;
    const float flat = std::sqrt(move[0] * move[0] + move[2] * move[2]);
    if (flat > 0.001f) {
        m_vHeading[0] = move[0] / flat;
        m_vHeading[1] = 0.0f;
        m_vHeading[2] = move[2] / flat;
    }
    // The turn input turns it about the vertical (the turn speed's measure: a hundredth of a
    // radian per unit).
    const float angle = player->m_vTurn[0] * 0.01f;
    if (angle != 0.0f) {
        const float c = std::cos(angle), s = std::sin(angle);
        const float x = m_vHeading[0], z = m_vHeading[2];
        m_vHeading[0] = c * x + s * z;
        m_vHeading[2] = -s * x + c * z;
    }
}

void ZTK3MovementOnTable::StartGetUp()
{
    // Once he is up (or getting up) a further call would restart the ground movement mid-way.
    if (m_bGettingUp || m_bDone)
        return;
    m_bGettingUp = true;
    m_bHumanShieldAfter = IsPriestInPositionForHumanShield();
    InitAnimGroundMovement(m_WakeUp.m_pHeader, 0.0f);
}

bool ZTK3MovementOnTable::IsPriestInPositionForHumanShield()
{
    ZGEOM* priest = SceneValueGeom("M13Priest");
    ZTesker3* player = Tesker();
    if (!priest || !player)
        return false;
    float pm[9], pp[3], m[9], p[3];
    priest->GetRootTM(pm, pp);
    player->GetRootTM(m, p);
    // The priest's position and his z row (stored first) in the player's frame.
    const float d[3] = {pp[0] - p[0], pp[1] - p[1], pp[2] - p[2]};
    float local[3], facing[3];
    vmtmul(local, d, m);
    vmtmul(facing, pm, m);
    return local[2] > -150.0f && local[2] < -60.0f && local[0] > 70.0f && local[0] < 120.0f && facing[2] > 0.8f;
}

void ZTK3MovementOnTable::MakeVisible(const char* message)
{
    ZTesker3* player = Tesker();
    if (m_bMadeVisible || !player)
        return;
    m_bMadeVisible = true;
    if (ZCheckVisible* visible = ZCheckVisible::m_pCheckVisible)
        visible->AddSeeableActor(player, ZCheckVisible::kPlayer);
    if (message)
        TableLevelMessage(message);
}

float ZTK3MovementOnTable::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*,
                                         const float*, int& variant)
{
    variant = 0;
    *out = m_WakeUp.m_pHeader;
    ZTesker3* player = Tesker();
    if (!player)
        return m_fAnimPrc;
    if (player->IsDoingLinkActions() || (static_cast<ZTK3WeaponsControl*>(player)->m_lFlags & ZTK3WeaponsControl::kFireHeld))
        MakeVisible("TeskerGetUp");
    if (!m_bGettingUp)
        return m_fAnimPrc;
    m_fAnimPrc += DeltaTime() * 25.0f / GuideFrames::Span(*out);
    if (m_fAnimPrc > 0.4f && !m_bHumanShieldAfter)
        MakeVisible(nullptr);
    if (m_fAnimPrc >= 1.0f) {
        m_fAnimPrc = 1.0f;
        m_bDone = true;
        m_bGettingUp = false;
        player->m_bCameraModeSwitchAllowed = true;
        *out = m_DoNothing.m_pHeader;
        // Weapon use was taken away while he lay there; the state is over, so it comes back.
        m_bWeaponUseTaken = false;
        static_cast<ZTK3WeaponsControl*>(player)->m_lFlags |= ZTK3WeaponsControl::kWeaponUseEnabled;
        if (m_bHumanShieldAfter) {
            MakeVisible(nullptr);
            TableLevelMessage("TriggerHumanShield");
        }
    }
    return m_fAnimPrc;
}
