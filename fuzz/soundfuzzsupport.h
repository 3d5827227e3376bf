// Shared by the sound fuzz targets: a seeded system object with a sound module whose
// synthesizer always answers ready, and a walk over every lookup of an installed snd block.
#pragma once

#include "engine/objects/soundobject.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "engine/foundation/zstring.h"
#include "tests/support/testsysinterface.h"

#include <cstdint>

namespace kvnfuzz {

class SFuzzSound : public ZDllSound {
public:
    bool InstallSynthesizer() override { return true; }
};

// The system object is told of the sound module before Initialize and PushScene run; the
// destructor pops the scene first and unhooks the module last.
struct SSoundWorld {
    SSoundWorld()
    {
        // A fixed seed, so that random choices during playback repeat and a failing input fails
        // again when replayed.
        m_System.SRand(7, nullptr, 0);
        m_System.m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("fuzz");
    }
    ~SSoundWorld()
    {
        m_Sound.PopScene();
        // Cleared while both members are still alive: m_Sound is destroyed before m_System, which
        // would otherwise hold a pointer to a dead module.
        m_System.m_pSoundModule = nullptr;
    }
    kvntest::TestSysInterface m_System;
    SFuzzSound m_Sound;
};

// Every lookup, over the records of each type and a stride of raw offsets.
inline void WalkLookups(ZDllSound& sound)
{
    const uint32_t size = sound.m_PackedData.Size();
    zstring name;
    sound.GetStreamFilename(name);
    // Keeps the walk to roughly 512 offsets whatever the block's size: 400 bytes give stride 1 and
    // every offset from 0 to 404, 5120 bytes give stride 11 and 466 rounds.
    const uint32_t stride = size / 512 + 1;
    for (uint32_t at = 0; at <= size + 4; at += stride) {
        if (ZAudioTypeBase::ZPackedBase* record = sound.GetPackedObject(at)) {
            (void)record->GetResourceName();
            for (uint8_t i = 0; i < record->GetControllerCount() && i < 8; ++i)
                (void)record->GetControllerAtIndex(i);
        }
        (void)sound.GetPackedController(at);
        (void)sound.GetPackedDataFromIndex(at);
        (void)sound.GetWaveDuration(static_cast<int>(at));
        (void)sound.IsPlayingMono(at);
        (void)sound.GetPlayableSound(static_cast<int>(at), nullptr);
    }
    for (uint32_t type = 0; type < 26; ++type) {
        const uint32_t count = sound.GetPackedObjectTypeCount(type);
        // At most 64 records of a type, so that a block claiming a huge count cannot stall the
        // run.
        for (uint32_t i = 0; i < count && i < 64; ++i) {
            ZAudioTypeBase::ZPackedBase* record = sound.GetPackedObjectTypeAt(type, i);
            if (!record)
                continue;
            const uint32_t index = record->AsIndex();
            switch (record->GetType()) {
            case ZAudioTypes::eContainer:
                for (int k = 0; k < 4; ++k)
                    (void)static_cast<ZAudioType<2>::ZPacked*>(record)->GetNextEntry();
                break;
            case ZAudioTypes::eEnumeratedSet: {
                ZSDOwner owner;
                owner.m_lSet = index;
                owner.m_bMode = 1;
                for (int v = 0; v < 3; ++v) {
                    (void)owner.GetSoundFromEnumIndex(v);
                    (void)owner.PlaySound(v);
                    // Stopped before the next value is played, so one owner goes through starting
                    // and stopping three times.
                    owner.StopCurrentSound();
                }
                (void)owner.GetEnumSize();
                break;
            }
            // The default group set here outlasts the switch: it holds for the AddSound2d below
            // and for later records, until another group replaces it.
            case ZAudioTypes::eGroup: {
                auto* group = static_cast<ZAudioType<23>::ZPacked*>(record);
                group->RecalculateValues();
                // The sounds played from here on register with it.
                sound.m_lDefaultGroup = index;
                (void)group->GetName();
                (void)group->GetMaster();
                break;
            }
            case ZAudioTypes::eMapA:
            case ZAudioTypes::eMapB:
                // Pairs this map with up to eight eMapB records, then with itself, so that equal
                // sides are covered too.
                for (uint32_t j = 0; j < 8; ++j) {
                    if (ZAudioTypeBase::ZPackedBase* other = sound.GetPackedObjectTypeAt(ZAudioTypes::eMapB, j))
                        (void)sound.GetMapping(index, other->AsIndex());
                }
                (void)sound.GetMapping(index, index);
                break;
            default:
                break;
            }
            // Playing it: sounds register with groups, containers resolve, and the frame runs.
            if (uint32_t ref = sound.AddSound2d(static_cast<int>(index))) {
                if (ZSoundObject* object = sound.SRefToPtr(ref)) {
                    object->Update();
                    // Resolved afresh because Update may have ended the sound; the earlier pointer
                    // must not be relied on after it.
                    if (ZSoundObject* again = sound.SRefToPtr(ref))
                        again->SetFadeOut(0.0f, 0.0f, 0.0f);
                }
            }
        }
    }
    sound.RenderFrame();
}

}  // namespace kvnfuzz
