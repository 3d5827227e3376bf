/*
 * Keeps a list of weapons left in a box and lays them out on a grid of cells. Init announces the
 * storage to the level control, Init2 adds the action, the map icon and the cell sizes, and
 * PostLoad rebuilds the layout after a load. The weapon array and its two counters are the record;
 * the grid's occupancy is wiped and worked out from them again by RepositionWeapons.
 * CanAddWeaponToStorage answers whether a weapon may go in, PlaceWeaponInStorage puts it there,
 * and UpdateStorage drops those that have left.
 */
#include "game/actors/teskerweaponstorage.h"

#include "engine/events/action.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZTeskerWeaponStorage> s_TeskerStorageRegistration("ZGEOM_ZTeskerWeaponStorage",
                                                                             "ZTeskerWeaponStorage", "ZGEOM", 0);

using RTP::kEnum;
using RTP::kMember;
using TS = ZTeskerWeaponStorage;

// The items are linked backwards, so the enum info points to the last one; a new item has to
// become the new head.
const ZEnumItem kTeskerBoxTypes[] = {{nullptr, TS::NORMAL, "NORMAL"}, {&kTeskerBoxTypes[0], TS::SMUGGLE, "SMUGGLE"}};
const ZEnumInfo s_TeskerBoxTypeInfo = {&kTeskerBoxTypes[1], "eBoxType", 4};

const RTP::ZPropertyBase s_TsNext = {nullptr, nullptr, RTP::kSaveStream, kMember<&TS::m_fNextUpdate>};
const RTP::ZPropertyBase s_TsWeapons = {&s_TsNext, nullptr, RTP::kSaveStream, kMember<&TS::m_apWeapons>};
const RTP::ZPropertyBase s_TsOthers = {&s_TsWeapons, nullptr, RTP::kSaveStream, kMember<&TS::m_iOthers>};
const RTP::ZPropertyBase s_TsLong = {&s_TsOthers, nullptr, RTP::kSaveStream, kMember<&TS::m_iLongGuns>};
const RTP::ZPropertyBase s_TsBox = {&s_TsLong, nullptr, RTP::kSceneStream, kEnum<&TS::m_eBoxType, s_TeskerBoxTypeInfo>};

ZTK3GameData* TeskerStorageGame()
{
    // Gives null when there is no game data or it is of another class, so callers test the result.
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

float TeskerStorageNow()
{
    // The counter runs at 1024 to the second: 2560 gives 2.5.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

uint32_t CellMask(int n)
{
    // Three cells give binary 111. The full word is a case of its own because shifting a 32-bit
    // value by 32 is undefined.
    if (n < 2)
        return 1u;
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

}  // namespace

const RTP::ZPropertyInfo ZTeskerWeaponStorage::Info = {&s_TsBox, &ZBaseConRout::Info, "ZTeskerWeaponStorage"};

void ZTeskerWeaponStorage::sStorageGrid::InitializeSlotSize(const float* halfSize)
{
    // With the half size 68, 15, 25 set by ReadTransform this gives 8, 7.5 and 4.625. Eight cells
    // of width 16 then take 128 of the 136 units, leaving 4 free at each end.
    m_fCellHalfWidth = (halfSize[0] - 4.0f) / 8.0f;
    m_fCellHalfHeight = halfSize[1] / 2.0f;
    m_fRowPitchHalf = (halfSize[2] - 6.5f) / 4.0f;
}

void ZTeskerWeaponStorage::sStorageGrid::OccupySlots(int layer, int start, int n)
{
    // Keeps the shift below 32. The end of the run is not tested against the end of its row; that
    // rests on passing a start found by FindConsecutiveFreeSlots for the same n.
    if (layer < 0 || layer >= kLayers || start < 0 || start >= kRows * kCells)
        return;
    m_alOccupied[layer] |= CellMask(n) << start;
}

bool ZTeskerWeaponStorage::sStorageGrid::FindConsecutiveFreeSlots(int n, int& layer, int& start) const
{
    layer = start = -1;
    if (n > kCells)
        return false;
    const uint32_t mask = CellMask(n);
    // A run of 3 has six starting columns, 0 to 5, so its last cell is at most column 7 and it
    // does not spill into the next row.
    const int positions = 9 - n > 1 ? 9 - n : 1;
    for (int l = 0; l < kLayers; ++l)
        for (int row = 0; row < kRows; ++row)
            for (int p = 0; p < positions; ++p) {
                const int bit = row * kCells + p;
                if (((m_alOccupied[l] >> bit) & mask) == 0) {
                    layer = l;
                    start = bit;
                    return true;
                }
            }
    return false;
}

void ZTeskerWeaponStorage::sStorageGrid::CalculateLocalSlotCenterPosition(int layer, int start, int n,
                                                                          float* out) const
{
    const int row = start / kCells, column = start % kCells;
    // Measured from the middle of the box: three cells from column 2 give 2 * 2 + 3 - 8 = -1, so
    // with a half width of 8 the centre is at -8. Row 0 has the largest z, and the rows go down
    // from there.
    out[0] = m_fCellHalfWidth * float(2 * column + n - 8);
    out[1] = m_fCellHalfHeight * float(2 * layer + 1);
    out[2] = 2.5f + m_fRowPitchHalf * float(3 - 2 * row);
}

ZTeskerWeaponStorage::ZTeskerWeaponStorage()
{
    m_Grid.ResetStorage();
}

ZTeskerWeaponStorage::~ZTeskerWeaponStorage()
{
    // Init gave the level control a pointer to this object, which must not outlive it.
    if (ZTK3GameData* game = TeskerStorageGame())
        if (ZTK3LevelControl* level = game->GetLevelControl())
            level->ForgetTeskerWeaponStorage(this);
}

void ZTeskerWeaponStorage::ReadTransform()
{
    // Without a geom the matrix is reset and the position stays as it was. The half size is fixed,
    // not measured from the geom.
    if (m_pGeom)
        m_pGeom->GetRootTM(m_mStorage, m_vStoragePos);
    else
        mreset(m_mStorage);
    m_vHalfSize[0] = 68.0f;
    m_vHalfSize[1] = 15.0f;
    m_vHalfSize[2] = 25.0f;
}

void ZTeskerWeaponStorage::Init()
{
    for (ZTK3ItemWeapon*& weapon : m_apWeapons)
        weapon = nullptr;
    ReadTransform();
    if (ZTK3GameData* game = TeskerStorageGame())
        if (ZTK3LevelControl* level = game->GetLevelControl())
            level->SetTeskerWeaponStorage(this);
}

void ZTeskerWeaponStorage::Init2()
{
    ZTK3GameData* game = TeskerStorageGame();
    if (m_pGeom) {
        if (auto* action = dynamic_cast<ZAction*>(m_pGeom->AddEvent("ZGEOM_Action"))) {
            ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
            // If no text is found, the resource key itself is shown as the action's label.
            const char* text = texts ? texts->GetResourceText("", kActionText) : nullptr;
            action->Initialize(text ? text : kActionText, nullptr, EActionType(kActionType), 0,
                               game ? game->m_rTesker : 0, 100, 0, 0);
        }
        if (game && game->m_pIngameMap) {
            SIconInstance icon;
            icon.m_rGeom = m_pGeom->GetRef();
            icon.m_bVisible = 1;
            icon.m_eType = m_eBoxType == NORMAL ? kIconNormal : kIconSmuggle;
            // A NORMAL box gets its icon at every difficulty, a SMUGGLE box only up to difficulty
            // 1.
            if (m_eBoxType == NORMAL || game->GetDifficulty() <= 1)
                game->m_pIngameMap->AddIcon(&icon, false);
        }
    }
    m_Grid.InitializeSlotSize(m_vHalfSize);
}

bool ZTeskerWeaponStorage::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The transform and the cell sizes are not among the saved properties, so they are worked out
    // again before the layout that needs them.
    ReadTransform();
    m_Grid.InitializeSlotSize(m_vHalfSize);
    WeaponStorageRepair(m_apWeapons, m_iLongGuns, m_iOthers, "weapon storage");
    // A comparison with NaN is false and nothing is later than infinity, so such a time would keep
    // CanAddWeaponToStorage from ever refreshing the list.
    if (!std::isfinite(m_fNextUpdate))
        m_fNextUpdate = 0.0f;
    RepositionWeapons();
    return ok;
}

float ZTeskerWeaponStorage::WeaponExtent(ZTK3ItemWeapon* weapon)
{
    float centre[3] = {}, size[3] = {};
    ZTK3ItemTool::GetCenSize(weapon, centre, size);
    float e = 0.0f;
    for (float s : size)
        if (std::fabs(s) > e)
            e = std::fabs(s);
    return e;
}

// More than a query: it may drop weapons that have gone and lay out the rest.
bool ZTeskerWeaponStorage::CanAddWeaponToStorage(ZTK3ItemWeapon* weapon)
{
    if (!weapon)
        return false;
    ZTK3GameData* game = TeskerStorageGame();
    if (game && game->m_pTesker && game->m_pTesker->IsDualWeaponsEquipped())
        return false;
    const ETK3ItemType kind = WeaponStorageKind(weapon);
    // Custom weapons do not need to be among the campaign's allowed items.
    if (!ZTK3ItemTool::IsCustomWeapon(kind) && !ZLevelLinking::IsItemAllowedAvailable(int(kind)))
        return false;
    const float now = TeskerStorageNow();
    // The list is refreshed here at most once a second; calls in between judge by the list as it
    // stands.
    if (now > m_fNextUpdate) {
        UpdateStorage();
        m_fNextUpdate = now + 1.0f;
    }
    // One weapon of each kind is taken; a second of the same kind is refused.
    for (int i = 0; i < NrOfWeapons(); ++i)
        if (m_apWeapons[i] && WeaponStorageKind(m_apWeapons[i]) == kind)
            return false;
    if (!(m_Grid.m_fRowPitchHalf > 0.0f))
        return false;
    const float cells = WeaponExtent(weapon) / m_Grid.m_fRowPitchHalf + 0.5f;
    // The cap comes before the conversion, as a float too large for an int has no defined result.
    const int n = cells >= 8.0f ? 8 : int(cells);
    int layer = -1, start = -1;
    // The place found is not reserved: RepositionWeapons picks the cells afresh.
    return m_Grid.FindConsecutiveFreeSlots(n, layer, start);
}

void ZTeskerWeaponStorage::PlaceWeaponInStorage(ZTK3ItemWeapon* weapon)
{
    if (!weapon)
        return;
    if (ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->RemoveSeeableItem(weapon);
    // Weapons that have gone are dropped first, so that they do not take up places in the list.
    // The checks of CanAddWeaponToStorage are not repeated here.
    UpdateStorage();
    if (!AddWeapon(weapon))
        return;
    RepositionWeapons();
}

bool ZTeskerWeaponStorage::AddWeapon(ZTK3ItemWeapon* weapon)
{
    return WeaponStorageAdd(m_apWeapons, m_iLongGuns, m_iOthers, weapon);
}

bool ZTeskerWeaponStorage::RemoveWeapon(ZTK3ItemWeapon* weapon)
{
    return WeaponStorageRemove(m_apWeapons, m_iLongGuns, m_iOthers, weapon);
}

void ZTeskerWeaponStorage::UpdateStorage()
{
    bool removed = false;
    // The count is read again at each turn because RemoveWeapon changes it during the walk.
    for (int i = 0; i < NrOfWeapons(); ++i) {
        ZTK3ItemWeapon* weapon = m_apWeapons[i];
        if (!weapon)
            continue;
        bool gone = weapon->GetItemOwner() != nullptr ||
                    (weapon->m_pBaseGeom && (weapon->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden));
        if (!gone) {
            float centre[3] = {}, size[3] = {};
            ZTK3ItemTool::GetCenSize(weapon, centre, size);
            float offset[3] = {centre[0] - m_vStoragePos[0], centre[1] - m_vStoragePos[1],
                               centre[2] - m_vStoragePos[2]};
            float local[3];
            vmtmul(local, offset, m_mStorage);
            // The offset is now in the storage's own frame, so the test holds for a turned box.
            // With the fixed half size the limits are 69 on x and 26 on z; height does not count.
            gone = std::fabs(local[0]) > m_vHalfSize[0] + 1.0f || std::fabs(local[2]) > m_vHalfSize[2] + 1.0f;
        }
        // The weapon moved into this place is not looked at again in this walk.
        if (gone && RemoveWeapon(weapon))
            removed = true;
    }
    // One layout after the walk serves however many weapons were dropped.
    if (removed)
        RepositionWeapons();
}

void ZTeskerWeaponStorage::RepositionWeapons()
{
    m_Grid.ResetStorage();
    // The weapons' x axis is the storage's -x, their y its -z, their z its -y; then tilted by
    // -120 degrees about the storage's x axis.
    const float* sx = m_mStorage + 6;
    // The matrix holds its axes in the order z, y, x, three floats each, and upright is filled in
    // the same order.
    const float* sy = m_mStorage + 3;
    const float* sz = m_mStorage + 0;
    float upright[9];
    for (int k = 0; k < 3; ++k) {
        upright[6 + k] = -sx[k];
        upright[3 + k] = -sz[k];
        upright[0 + k] = -sy[k];
    }
    float tilt[9], orientation[9];
    mrotaxis(-120.0f, sx[0], sx[1], sx[2], tilt);
    mmmul(orientation, upright, tilt);
    // Avoids a division by zero when the cell sizes are not set yet; the grid is then empty and no
    // weapon is moved.
    if (!(m_Grid.m_fCellHalfWidth > 0.0f))
        return;
    // Weapons take the first free run in list order, so removing one can shift those listed after
    // it.
    for (int i = 0; i < NrOfWeapons(); ++i) {
        ZTK3ItemWeapon* weapon = m_apWeapons[i];
        if (!weapon)
            continue;
        const float cells = WeaponExtent(weapon) / m_Grid.m_fCellHalfWidth + 0.9f;
        // The extent is a half length, as is the cell width it is divided by: 20 / 8 + 0.9 = 3.4
        // gives 3 cells, enough for 2.5 cells of weapon. Longer ones are held to a full row.
        const int n = cells >= 8.0f ? 8 : int(cells);
        int layer = -1, start = -1;
        if (!m_Grid.FindConsecutiveFreeSlots(n, layer, start))
            continue;  // stays where it lies, takes no cells
        float local[3], cell[3];
        m_Grid.CalculateLocalSlotCenterPosition(layer, start, n, local);
        m_Grid.OccupySlots(layer, start, n);
        vmmul(cell, local, m_mStorage);
        for (int k = 0; k < 3; ++k)
            cell[k] += m_vStoragePos[k];
        // This first placing gives the weapon its final orientation, so that the offset of its
        // bounds' centre can be measured below. Without a main geom it stays here.
        weapon->Place(orientation, cell);
        // Centred: the bounds' centre lands on the cell's.
        ZGEOM* main = weapon->GetMain();
        if (!main)
            continue;
        float offset[3], size[3], m[9], p[3], centre[3];
        ZTK3ItemTool::GetBBOffsetSize(weapon, offset, size);
        main->GetRootTM(m, p);
        vmmul(centre, offset, m);
        float at[3];
        // The root is moved back by as much as the centre missed the cell: for a cell at 100 and a
        // centre that landed at 106, the weapon goes to 94.
        for (int k = 0; k < 3; ++k)
            at[k] = 2.0f * cell[k] - (centre[k] + p[k]);
        weapon->Place(orientation, at);
    }
}

void ZTeskerWeaponStorage::EmptyStorage(ZLevelLinking& linking)
{
    for (int i = 0; i < NrOfWeapons(); ++i)
        if (m_apWeapons[i])
            linking.AddAvailableItem(m_apWeapons[i], false);
}

int ZTeskerWeaponStorage::NrOfCustomWeaponsInStorage() const
{
    int n = 0;
    // Each test adds 0 or 1, and an empty place stops before its kind is asked for.
    for (int i = 0; i < NrOfWeapons(); ++i)
        n += m_apWeapons[i] && ZTK3ItemTool::IsCustomWeapon(WeaponStorageKind(m_apWeapons[i]));
    return n;
}
