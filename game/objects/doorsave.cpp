// The door's saved record: after the property list, its named values in a fixed order. A record
// that no door can be in is read as the closed door.
#include "game/objects/door.h"
#include "game/objects/doorparts.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgeomref.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <initializer_list>

namespace {

bool SaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// The same field list serves both ways: save picks the exchanger's Save or Load, and T picks which
// exchanger handles the value.
template <class T>
void Value(ISerializerStream& stream, bool save, const char* name, T& value)
{
    if (save)
        RTP::Exchanger<T>::Save(stream, name, value);
    else
        RTP::Exchanger<T>::Load(stream, name, value);
}

// The reference travels as a ZGEOMREF, so the exchanger is the one for references and not for
// plain integers. The copy back is what gives the member its new value on a load.
void Ref(ISerializerStream& stream, bool save, const char* name, uint64_t& ref)
{
    ZGEOMREF value(static_cast<unsigned long>(ref));
    Value(stream, save, name, value);
    ref = value;
}

// A flag is one bit of a shared word and has no address of its own, so a bool stands in for it
// during the exchange.
void Bit(ISerializerStream& stream, bool save, const char* name, CDoorBase& door, uint16_t bit)
{
    bool value = door.Flag(bit);
    Value(stream, save, name, value);
    door.SetFlag(bit, value);
}

// There is no save argument because ExchangeEnum is the same call in both directions. The cast
// back is unchecked, so a loaded number outside the enum reaches ExchangeRecord, which must
// range-check it.
template <class E>
void Enum(ISerializerStream& stream, const char* name, E& value, const ZEnumInfo& info)
{
    int32_t raw = value;
    stream.ExchangeEnum(stream.GetToken(name), &raw, 1, info);
    value = static_cast<E>(raw);
}

}  // namespace

// The base part goes first, and LoadObject must keep the same order. Content other than a savegame
// carries no door record at all.
void CDoorBase::SaveObject(IOutputSerializerStream& stream)
{
    ZOpeningBase::SaveObject(stream);
    if (SaveGame(stream))
        ExchangeRecord(stream, true);
}

void CDoorBase::LoadObject(IInputSerializerStream& stream)
{
    ZOpeningBase::LoadObject(stream);
    if (SaveGame(stream))
        ExchangeRecord(stream, false);
}

// Saving and loading walk this one list, so a field added here is both written and read. A save
// ends after the list; a load goes on to check what it read before the door runs on it.
void CDoorBase::ExchangeRecord(ISerializerStream& stream, bool save)
{
    Value(stream, save, "m_fPercentOpen", m_fPercentOpen);
    Value(stream, save, "m_fOpenTime", m_fOpenTime);
    Value(stream, save, "m_fNormalOpenTime", m_fNormalOpenTime);
    Value(stream, save, "m_fSlowOpenTime", m_fSlowOpenTime);
    Value(stream, save, "m_fSwingStartTime", m_fSwingStartTime);
    Value(stream, save, "m_fPickLockProgress", m_fPickLockProgress);
    Value(stream, save, "m_fPauseEnd", m_fPauseEnd);
    Ref(stream, save, "m_rFirstSound", m_rFirstSound);
    Ref(stream, save, "m_rSecondSound", m_rSecondSound);
    Ref(stream, save, "m_rThirdSound", m_rThirdSound);
    Bit(stream, save, "m_bBeingLockpicked", *this, kBeingLockpicked);
    Bit(stream, save, "m_bTeskerOperator", *this, kTeskerOperator);
    Bit(stream, save, "m_bLocked", *this, kLocked);
    Bit(stream, save, "m_bIgnoreBlockingObject", *this, kIgnoreBlockingObject);
    Bit(stream, save, "m_bOpenedByShot", *this, kOpenedByShot);
    Bit(stream, save, "m_bOpenSlow", *this, kOpenSlow);
    Bit(stream, save, "m_bTeskerSneaking", *this, kTeskerSneaking);
    Bit(stream, save, "m_bAutoClose", *this, kAutoClose);
    // Kept wide until it has been checked. Narrowed to int8_t at once, a damaged 257 would become
    // 1 and pass as a valid direction.
    int32_t direction = m_lOpenedDirection;
    Value(stream, save, "m_lOpenedDirection", direction);
    Enum(stream, "m_eDoorState", m_eDoorState, g_DoorStateInfo);
    Enum(stream, "m_eSoundState", m_eSoundState, g_SoundStateInfo);
    Enum(stream, "m_eLockPickable", m_eLockPickable, g_LockPickableInfo);
    // Empty slots are exchanged too, so the number of values in the record does not depend on how
    // many users are queued.
    for (SNearbyUser& user : m_aUsers) {
        Value(stream, save, "time", user.m_tTime);
        Ref(stream, save, "actor", user.m_rActor);
        Value(stream, save, "direction", user.m_bDirection);
        Value(stream, save, "keepDoorOpen", user.m_bKeepDoorOpen);
    }
    if (save)
        return;
    const char* name = m_pGeom ? m_pGeom->m_pBaseGeom->DisplayName() : "<NONAME>";
    // This is a test of the range between two enumerators, so a new state must lie between them or
    // a load will close the door.
    const bool knownState = m_eDoorState >= DS_OPEN && m_eDoorState <= DS_SHOTBOUNCE;
    if ((direction != 1 && direction != -1) || !knownState) {
        SDL_Log("doors: %s: saved direction %d or state %d impossible, the door is closed", name, int(direction),
                int(m_eDoorState));
        direction = 1;
        m_eDoorState = DS_CLOSED;
        m_eSoundState = SSDEFAULT;
        m_fPercentOpen = 0.0f;
        m_fPauseEnd = 0.0f;
    }
    m_lOpenedDirection = static_cast<int8_t>(direction);
    // Written as a negated range so that NaN is caught as well, since every comparison with NaN is
    // false. Openness is signed: -0.4 is kept, while 1.5 closes the door.
    if (!(m_fPercentOpen >= -1.0f && m_fPercentOpen <= 1.0f)) {
        SDL_Log("doors: %s: saved openness out of range, the door is closed", name);
        m_eDoorState = DS_CLOSED;
        m_fPercentOpen = 0.0f;
    }
    // A user registered after the loaded time is a damaged record: it would never expire.
    for (SNearbyUser& user : m_aUsers)
        if (user.m_rActor && user.m_tTime > Now())
            user = SNearbyUser{};
    if (m_eLockPickable < IMPOSSIBLE || m_eLockPickable > EASY)
        m_eLockPickable = IMPOSSIBLE;
    if (m_eSoundState < SERIAL || m_eSoundState > SSDEFAULT)
        m_eSoundState = SSDEFAULT;
    // Infinity or NaN would carry through later arithmetic, so each of these is zeroed on its own.
    // Finite values stay, negative ones too.
    for (float* value : {&m_fPauseEnd, &m_fSwingStartTime, &m_fPickLockProgress})
        if (!std::isfinite(*value))
            *value = 0.0f;
    // The three times stand or fall together: 0.5, 0 and 0.8 become 0.1, 0.1 and 0.2, because one
    // bad value discards the other two.
    const bool timesSound = m_fOpenTime > 0.0f && m_fNormalOpenTime > 0.0f && m_fSlowOpenTime > 0.0f &&
                            std::isfinite(m_fOpenTime) && std::isfinite(m_fNormalOpenTime) &&
                            std::isfinite(m_fSlowOpenTime);
    if (!timesSound) {
        SDL_Log("doors: %s: saved open times impossible, 0.1 s taken", name);
        m_fOpenTime = m_fNormalOpenTime = 0.1f;
        m_fSlowOpenTime = 0.2f;
    }
    // Comes last, because it acts on the state and openness that the checks above may have
    // replaced.
    Restored();
}

void CDoorBase::Restored()
{
    // The loaded state runs on: a moving or waiting door updates, its parts stand at the loaded
    // openness, and its exit is closed only while the door is.
    if (m_eDoorState == DS_OPEN || m_eDoorState == DS_CLOSED)
        DeactivateFrameUpdate();
    else
        ActivateFrameUpdate(false);
    // PartAnim may give null for a part, which is then skipped.
    for (int i = 0; i < m_Parts.Count(); ++i)
        if (CDoorAnim* anim = PartAnim(i))
            anim->Animate(m_fPercentOpen);
    if (m_eDoorState == DS_CLOSED)
        CloseGates(m_fSoundOpenness);
    else
        OpenGates();
    AdjustOpenness(m_fPercentOpen, m_fSoundOpenness);
}
