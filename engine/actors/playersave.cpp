// The player body in scene data and saved games: its property list (the player number also in
// scene data), and on save streams the active mode's type and every registered mode, the one
// with the highest id included, ahead of the geom's own data.
#include "engine/actors/player.h"

#include "engine/actors/movementbase.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using P = ZPlayer;

// The list is written from its tail to its head, because each entry holds the address of the next
// one and that must already be declared. Info starts at p1 and the null here ends the chain. A new
// entry must be linked in by the entry before it, or it is never reached.
const RTP::ZPropertyBase p39 = {nullptr, nullptr, kSaveStream, kMember<&P::m_bHoldPosition>};
const RTP::ZPropertyBase p38 = {&p39, nullptr, kSaveStream, kMember<&P::m_fLastAnimPrc>};
const RTP::ZPropertyBase p37 = {&p38, nullptr, kSaveStream, kMember<&P::m_iPushStateDepth>};
const RTP::ZPropertyBase p36 = {&p37, nullptr, kSaveStream, kMember<&P::m_iCollisionDisabled>};
const RTP::ZPropertyBase p35 = {&p36, nullptr, kSaveStream, kMember<&P::m_bDisplayCollisionBounds>};
const RTP::ZPropertyBase p34 = {&p35, nullptr, kSaveStream, kMember<&P::m_bControlsEnabled>};
// This flag and m_iCollisionDisabled belong together: EnableCollision sets the flag only when the
// count falls from 1 to 0. A flag restored as false without its count would stay false through the
// matching enable.
const RTP::ZPropertyBase p33 = {&p34, nullptr, kSaveStream, kMember<&P::m_bCollisionEnabled>};
const RTP::ZPropertyBase p32 = {&p33, nullptr, kSaveStream, kMember<&P::m_bT1Disabled>};
const RTP::ZPropertyBase p31 = {&p32, nullptr, kSaveStream, kMember<&P::m_vPushedPosition>};
const RTP::ZPropertyBase p30 = {&p31, nullptr, kSaveStream, kMember<&P::m_PushedMatrix>};
// The pushed contact, matrix and position form one record. While the contact is set, the other two
// are relative to its root, so PopState would misplace the body if one of them were restored
// without the rest. The push depth is saved too, so that PopState still acts after loading.
const RTP::ZPropertyBase p29 = {&p30, nullptr, kSaveStream, kMember<&P::m_rPushedContact>};
const RTP::ZPropertyBase p28 = {&p29, nullptr, kSaveStream, kMember<&P::m_bPrevPositionValid>};
const RTP::ZPropertyBase p27 = {&p28, nullptr, kSaveStream, kMember<&P::m_vPrevPosition>};
const RTP::ZPropertyBase p26 = {&p27, nullptr, kSaveStream, kMember<&P::m_fExtra4>};
const RTP::ZPropertyBase p25 = {&p26, nullptr, kSaveStream, kMember<&P::m_bPushBox>};
const RTP::ZPropertyBase p24 = {&p25, nullptr, kSaveStream, kMember<&P::m_vPushSize>};
const RTP::ZPropertyBase p23 = {&p24, nullptr, kSaveStream, kMember<&P::m_vPushNewPosition>};
const RTP::ZPropertyBase p22 = {&p23, nullptr, kSaveStream, kMember<&P::m_PushNewMatrix>};
const RTP::ZPropertyBase p21 = {&p22, nullptr, kSaveStream, kMember<&P::m_vPushOldPosition>};
const RTP::ZPropertyBase p20 = {&p21, nullptr, kSaveStream, kMember<&P::m_PushOldMatrix>};
const RTP::ZPropertyBase p19 = {&p20, nullptr, kSaveStream, kMember<&P::m_vPlatformPosition>};
const RTP::ZPropertyBase p18 = {&p19, nullptr, kSaveStream, kMember<&P::m_PlatformMatrix>};
const RTP::ZPropertyBase p17 = {&p18, nullptr, kSaveStream, kMember<&P::m_lHighestMovementId>};
const RTP::ZPropertyBase p16 = {&p17, nullptr, kSaveStream, kMember<&P::m_fExtra3>};
const RTP::ZPropertyBase p15 = {&p16, nullptr, kSaveStream, kMember<&P::m_fExtra2>};
const RTP::ZPropertyBase p14 = {&p15, nullptr, kSaveStream, kMember<&P::m_fExtra1>};
const RTP::ZPropertyBase p13 = {&p14, nullptr, kSaveStream, kMember<&P::m_bExtraFlag>};
const RTP::ZPropertyBase p12 = {&p13, nullptr, kSaveStream, kMember<&P::m_iControlsDisabled>};
const RTP::ZPropertyBase p11 = {&p12, nullptr, kSaveStream, kMember<&P::m_fCenterHeight>};
const RTP::ZPropertyBase p10 = {&p11, nullptr, kSaveStream, kMember<&P::m_fActualSpeed>};
const RTP::ZPropertyBase p9 = {&p10, nullptr, kSaveStream, kMember<&P::m_vMoveSpeed>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kSaveStream, kMember<&P::m_vHalfExtents>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kSaveStream, kMember<&P::m_vGravity>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kSaveStream, kMember<&P::m_bGroundContact>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kSaveStream, kMember<&P::m_fGroundAnimStartTime>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kSceneStream | kSaveStream, kMember<&P::m_iPlayerNumber>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSaveStream, kMember<&P::m_lStatus>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSaveStream, kMember<&P::m_rDraggedBody>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSaveStream, kMember<&P::m_bInitialised>};

// SaveObject and LoadObject both ask this, so the movement data is written and read for the same
// kind of stream.
bool SaveStream(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

}  // namespace

const RTP::ZPropertyInfo ZPlayer::Info = {&p1, &ZLNKWHANDS::Info, "ZPlayer"};

// Writes the active type, then the modes in table order, then the base class's data, and
// LoadObject reads in that same order. Nothing is written for an empty slot, so the stream does
// not tell which slots were filled.
void ZPlayer::SaveObject(IOutputSerializerStream& stream)
{
    if (SaveStream(stream)) {
        int type = int(GetActiveMovementType());
        stream.Exchange("ActiveMovementType", type);
        // The highest id is itself a valid slot, hence the inclusive loop. An id at or past
        // kMovements is cut to the last slot, which keeps the loop inside the table.
        const unsigned last = m_lHighestMovementId < kMovements ? m_lHighestMovementId : kMovements - 1;
        for (unsigned i = 0; i <= last; ++i)
            if (ZMovementBase* mode = m_apMovements[i])
                mode->SaveObject(stream);
    }
    ZLNKWHANDS::SaveObject(stream);
}

// Restores a body in three stages: its modes, the choice of the active one, and the base class's
// data. Only then is the highest movement id checked against the table.
void ZPlayer::LoadObject(IInputSerializerStream& stream)
{
    if (SaveStream(stream)) {
        // A body made again from the saved object table has no modes yet: it reads into its
        // own default set.
        if (!m_pActiveMovement && m_lHighestMovementId == 0)
            CreateMovements();
        int type = 0;
        stream.Exchange("ActiveMovementType", type);
        // The bound comes from the body's table as it stands before the base class loads. A mode
        // that was saved but is not registered here gets no read of its own, so the default set
        // must exist before this loop.
        const unsigned last = m_lHighestMovementId < kMovements ? m_lHighestMovementId : kMovements - 1;
        for (unsigned i = 0; i <= last; ++i) {
            ZMovementBase* mode = m_apMovements[i];
            if (!mode)
                continue;
            mode->LoadObject(stream);
            // A mode keeps the id of its place in the table, whatever the stream said.
            if (mode->m_lTypeId != i) {
                SDL_Log("actors: %s: saved movement mode %u read as id %u, kept as %u", m_pBaseGeom->DisplayName(),
                        i, mode->m_lTypeId, i);
                mode->m_lTypeId = i;
            }
        }
        // The negative test comes first, because the conversion to unsigned would hide the sign.
        // An id inside the table must also have a mode registered, and the choice is made only
        // after the registered modes have read their data.
        if (type >= 0 && unsigned(type) < kMovements && GetMovement(unsigned(type)))
            SetActiveMovement(unsigned(type));
        else
            SDL_Log("actors: %s: saved active movement mode %d unknown, the active mode stays",
                    m_pBaseGeom->DisplayName(), type);
    }
    ZLNKWHANDS::LoadObject(stream);
    // The highest id stays inside the table and is never below a registered mode's.
    uint32_t registered = 0;
    // Ends with the index of the last filled slot, or 0 when the table is empty.
    for (unsigned i = 0; i < kMovements; ++i)
        if (m_apMovements[i])
            registered = i;
    // With modes registered up to 5, a loaded id of 3 becomes 5, since the loops over the table
    // would otherwise miss modes 4 and 5. A larger id that still fits the table is kept.
    if (m_lHighestMovementId >= kMovements || m_lHighestMovementId < registered) {
        SDL_Log("actors: %s: saved highest movement id %u does not fit the table, %u kept",
                m_pBaseGeom->DisplayName(), unsigned(m_lHighestMovementId), unsigned(registered));
        m_lHighestMovementId = registered;
    }
}

// One routine serves both directions, chosen by save. Unlike SaveObject and LoadObject, it handles
// the base class first, does not look at the stream's content type, and neither passes on the
// active type nor checks the ids.
void ZPlayer::LoadSave(ISerializerStream& stream, bool save)
{
    ZLNKWHANDS::LoadSave(stream, save);
    const unsigned last = m_lHighestMovementId < kMovements ? m_lHighestMovementId : kMovements - 1;
    for (unsigned i = 0; i <= last; ++i)
        if (ZMovementBase* mode = m_apMovements[i])
            mode->LoadSave(stream, save);
}
