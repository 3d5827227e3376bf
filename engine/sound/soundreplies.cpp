// The synthesizer's replies of the previous frame, read at the start of the engine frame.
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/eventcontroller.h"

#include <cstring>

namespace {

uint32_t ReplyWord(const char* at)
{
    uint8_t b[4];
    std::memcpy(b, at, 4);
    // The word is built byte by byte, low byte first, so the record needs no alignment and the
    // host's byte order does not matter: 01 10 00 00 gives 0x1001.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

void ZDllSound::InitFrame()
{
    if (m_pEventController)
        m_pEventController->FrameInit();
    ProcessSynthCmdArray();
}

void ZDllSound::ProcessSynthCmdArray()
{
    char* replies = GetSynthCmdArray();
    // When the frame is not ready the replies stay unread and the engine is not signalled.
    if (!replies || !FrameReady())
        return;
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
    // The reply run lives in the first 4,096 bytes; a record's size must be at least its header.
    uint32_t at = 0;
    while (at + 8 <= 4096) {
        const char* record = replies + at;
        const uint32_t opcode = ReplyWord(record);
        const uint32_t size = ReplyWord(record + 4);
        if (opcode == kCmdEnd)
            break;
        // A size of 0 would read the same record for ever, and one larger than the bytes left
        // would reach beyond the run. Either ends the walk.
        if (size < 8 || size > 4096 - at)
            break;
        // The ref is the third word, so a record shorter than 12 bytes names no sound and the
        // sound cases below skip it.
        const uint32_t ref = size >= 12 ? ReplyWord(record + 8) : 0;
        ZSoundObject* sound = size >= 12 ? SRefToPtr(ref) : nullptr;
        switch (opcode) {
        case 0x1001:
            if (sound && !(sound->m_lFlags & ZSoundObject::kGroupHeld)) {
                sound->m_fTimeOffset = float(now - sound->m_tStart.secs) / 1024.0f;
                sound->m_lFlags &= ~(ZSoundObject::kGroupHeld | ZSoundObject::kStreamStarting);
                // The 2.0 is the amount that reply 0x1003 adds. With 10 seconds left, an offset of
                // 0.5 and no start delay, 8.5 remain.
                sound->m_fTimeLeft = sound->m_fTimeLeft + sound->m_fTimeOffset - sound->m_fStartDelay - 2.0f;
                sound->NotifyStarted();
                // The sound is looked up again because it may be gone after the notification. A
                // once-only chain is freed and its head zeroed, so that it is not walked again.
                if ((sound = SRefToPtr(ref)) && (sound->m_lFlags & ZSoundObject::kNotifyStartedOnce)) {
                    FreeRefChain(sound->m_lNotifyStarted);
                    sound->m_lNotifyStarted = 0;
                }
            }
            break;
        case 0x1002:
            if (sound && !(sound->m_lFlags & ZSoundObject::kLooping)) {
                bool held = false;
                // Another group member that is still playing holds this sound: it gets kGroupHeld
                // instead of the finished state, and that flag makes a later 0x1001 pass it by.
                m_RefAlloc.Walk(sound->m_lGroup, [&](uint64_t value) {
                    ZSoundObject* member = SRefToPtr(static_cast<uint32_t>(value));
                    held = held || (member && member != sound && member->m_lState == ZSoundObject::eStatePlaying);
                });
                if (held)
                    sound->m_lFlags |= ZSoundObject::kGroupHeld;
                if (sound->m_lState != ZSoundObject::eStateHeld && !held)
                    sound->m_lState = ZSoundObject::eStateFinished;
            }
            break;
        case 0x1003:
            if (sound) {
                sound->m_lFlags |= ZSoundObject::kStreamStarting;
                sound->m_fTimeLeft += 2.0f;
            }
            break;
        case 0x1004:
            if (sound && size >= 16)
                sound->m_cVoice = uint8_t(ReplyWord(record + 12));
            break;
        case 0x1008:
            if (sound && size >= 16) {
                const uint32_t slot = ReplyWord(record + 12);
                // The listeners are told when the sound gets its first link; a later reply just
                // replaces the link. The message lives on the stack, so a receiver must not keep
                // its address.
                const bool first = sound->m_pSourceLink == nullptr;
                sound->m_pSourceLink = GetMetaDataBuffer(slot);
                if (first) {
                    SSourceStarted message = {static_cast<uint32_t>(sound->m_iSoundIdx), ref};
                    m_RefAlloc.Walk(sound->m_lNotifyStarted, [&](uint64_t value) {
                        if (ZGEOM* geom = value ? ZGEOM::RefToPtr(static_cast<unsigned long>(value)) : nullptr)
                            geom->SendCommand(m_msgNotifyMetaStreamReady.Id(), &message, nullptr);
                    });
                    if ((sound = SRefToPtr(ref)))
                        sound->m_lFlags |= ZSoundObject::kMetaReady;
                }
            }
            break;
        // These replies need no work, but must be listed, or they would fall to the default case
        // and could end in the trap.
        case 0x1009:
        case 0x1100:
        case 0x304:
            break;
        default:
            if (!ProcessSynthCmd(record))
                ZFatalTrap("sound: the synthesizer sent an unknown reply %x", opcode);
            break;
        }
        at += size;
    }
    // The breaks above leave the loop, not the function, so the head of the run is rewritten and
    // the engine signalled even after a malformed record.
    std::memcpy(replies, "\0\0\1\0", 4);
    SignalSoundEngineReady();
}
