// The property reads of the classes, in each class's order and widths: bools one byte (kept
// as bits of useFlags), ints, floats and geoms four bytes, texts an 8-byte pointer to the
// scene's shared copy (possibly empty). Each first calls the base's, which reads nothing.
#include "scripts/library/useable/useable.h"

#include "engine/script/scriptservices.h"

namespace {

// Each reader takes the next value from the script input, so the order of the calls is the data's
// layout. The zero is what comes back if the input leaves v untouched.
int32_t ReadInt()
{
    int32_t v = 0;
    ScriptSF::PortScriptInput(&v, 4);
    return v;
}

float ReadFloat()
{
    float v = 0.0f;
    ScriptSF::PortScriptInput(&v, 4);
    return v;
}

uint32_t ReadGeom()
{
    uint32_t v = 0;
    ScriptSF::PortScriptInput(&v, 4);
    return v;
}

// Only the pointer is kept and the characters are not copied, so the text has to outlive the
// instance that holds it. The fixed width of 8 needs 64-bit pointers.
const char* ReadText()
{
    const char* v = nullptr;
    ScriptSF::PortScriptInput(&v, 8);
    return v;
}

// Any nonzero byte gives the whole mask and zero gives no bits. The result can only add a bit, so
// callers clear the mask in the flags before they OR it in.
uint32_t ReadBit(uint32_t bit)
{
    uint8_t v = 0;
    ScriptSF::PortScriptInput(&v, 1);
    return v ? bit : 0u;
}

template <class V>
V* VarsOf(_ScriptState* root)
{
    return root && root->m_pInstanceVars ? reinterpret_cast<V*>(root->m_pInstanceVars) : nullptr;
}

// The three name/count pairs of the animation players.
template <class V>
void ReadPhases(V& v)
{
    // Name and count alternate in the input, so three phases take 3 * (8 + 4) = 36 bytes; reading
    // all names first would mix texts with counts.
    for (int i = 0; i < 3; ++i) {
        v.m_apAnimName[i] = ReadText();
        v.m_aiAnimCount[i] = ReadInt();
    }
}

// A class's reads go to a local copy, written to the instance only when it has one.
template <class V, class Fn>
void Import(_ScriptState* root, Fn read)
{
    // The base comes first so that anything it read would precede the class's own values.
    Alllevels_Useable_Useable_Object_Imports(root);
    V v{};
    // Starting from the instance's present values keeps the fields and flag bits that the reader
    // does not set; without an instance the copy stays zeroed.
    if (V* own = VarsOf<V>(root))
        v = *own;
    // The reads are made even when there is no instance, so the same number of bytes is asked of
    // the input either way.
    read(v);
    if (V* own = VarsOf<V>(root))
        *own = v;
}

}  // namespace

void Alllevels_Useable_Useable_Object_Imports(_ScriptState* /*root*/) {}

void Alllevels_Useable_Useable_Sitdown_Imports(_ScriptState* root)
{
    Import<SUseSitdownVars>(root, [](SUseSitdownVars& v) {
        v.m_iSitDuration = ReadInt();
        v.m_iSitSide = ReadInt();
        v.m_pSeatedUpperBodyAnimationName = ReadText();
        // All four bits are cleared before the reads, so one set earlier goes off when its byte is
        // 0, while the other bits of the flags stay.
        v.m_lUseFlags &= ~(kSitSimple | kSitHasChair | kSitInstantFirst | kSitRelaxed);
        // One statement for each flag fixes the order of the reads; inside a single OR expression
        // C++ would leave the order of the calls open.
        v.m_lUseFlags |= ReadBit(kSitSimple);
        v.m_lUseFlags |= ReadBit(kSitHasChair);
        v.m_lUseFlags |= ReadBit(kSitInstantFirst);
        v.m_lUseFlags |= ReadBit(kSitRelaxed);
    });
}

void Alllevels_Useable_Useable_Duration_Imports(_ScriptState* root)
{
    Import<SUseDurationVars>(root, [](SUseDurationVars& v) { v.m_iDuration = ReadInt(); });
}

void Alllevels_Useable_Useable_Liedown_Imports(_ScriptState* root)
{
    // Lie-down shares the duration variables and adds one flag byte after the count.
    Import<SUseDurationVars>(root, [](SUseDurationVars& v) {
        v.m_iDuration = ReadInt();
        v.m_lUseFlags = (v.m_lUseFlags & ~kLieDownFlag) | ReadBit(kLieDownFlag);
    });
}

void Alllevels_Useable_Useable_Playanim_Imports(_ScriptState* root)
{
    Import<SUsePlayanimVars>(root, [](SUsePlayanimVars& v) {
        ReadPhases(v);
        v.m_rHeldItem = ReadGeom();
        // The hold-off bit is cleared here with the others although its byte comes last, after the
        // distance.
        v.m_lUseFlags &= ~(kPlaySkipGun | kPlayCheckTesker | kPlayHoldOff);
        v.m_lUseFlags |= ReadBit(kPlaySkipGun);
        v.m_lUseFlags |= ReadBit(kPlayCheckTesker);
        v.m_fTeskerNearDistance = ReadFloat();
        v.m_lUseFlags |= ReadBit(kPlayHoldOff);
    });
}

void Alllevels_Useable_Useable_Riflestandguard_Imports(_ScriptState* root)
{
    Import<SUseRiflestandguardVars>(root, [](SUseRiflestandguardVars& v) {
        v.m_iStandCount = ReadInt();
        v.m_lUseFlags &= ~(kRifleStandGuard | kRifleCheckTesker);
        v.m_lUseFlags |= ReadBit(kRifleStandGuard);
        v.m_lUseFlags |= ReadBit(kRifleCheckTesker);
        // Here the distance follows both flag bytes, unlike in Playanim, where it stands before
        // the last one.
        v.m_fTeskerNearDistance = ReadFloat();
    });
}

void Alllevels_Useable_Useable_Playubanim_Imports(_ScriptState* root)
{
    Import<SUsePlayubanimVars>(root, [](SUsePlayubanimVars& v) {
        ReadPhases(v);
        v.m_rHeldItem = ReadGeom();
        v.m_lUseFlags = (v.m_lUseFlags & ~kUbUpperBodyOnly) | ReadBit(kUbUpperBodyOnly);
    });
}

void Alllevels_Useable_Useable_Playanim_Pickup_Imports(_ScriptState* root)
{
    Import<SUsePickupVars>(root, [](SUsePickupVars& v) {
        ReadPhases(v);
        // Both are plain four-byte geoms, so swapping these two lines would go unnoticed by the
        // reader and exchange item and target.
        v.m_rPickupItem = ReadGeom();
        v.m_rPlaceTarget = ReadGeom();
    });
}

void Alllevels_Useable_Useable_Wait_Imports(_ScriptState* root)
{
    Import<SUseWaitVars>(root, [](SUseWaitVars& v) {
        v.m_fWaitDuration = ReadFloat();
        // ReadPhases does not fit here: the second value of each pair is a float, and ReadInt
        // would take its bits as a whole number.
        for (int i = 0; i < 3; ++i) {
            v.m_apAnimName[i] = ReadText();
            v.m_afAnimChance[i] = ReadFloat();
        }
    });
}

void Alllevels_Useable_Useable_Ambientub_Imports(_ScriptState* root)
{
    Import<SUseFlagsVars>(root, [](SUseFlagsVars& v) {
        v.m_lUseFlags = (v.m_lUseFlags & ~kTurnToPoint) | ReadBit(kTurnToPoint);
    });
}

void Alllevels_Useable_Useable_Lookaround_Imports(_ScriptState* root)
{
    Import<SUseLookaroundVars>(root, [](SUseLookaroundVars& v) {
        v.m_iLookCount = ReadInt();
        v.m_lUseFlags = (v.m_lUseFlags & ~kTurnToPoint) | ReadBit(kTurnToPoint);
    });
}

void Alllevels_Useable_Useable_Waypointnotify_Imports(_ScriptState* root)
{
    Import<SUseWaypointnotifyVars>(root, [](SUseWaypointnotifyVars& v) { v.m_iNotifyCode = ReadInt(); });
}

// line1-4, randomLine, interruptSpeech, characterSpeech, volume, speakChance.
void Alllevels_Useable_Useable_Playoneliner_Imports(_ScriptState* root)
{
    Import<SUsePlayonelinerVars>(root, [](SUsePlayonelinerVars& v) {
        // The loop variable is a reference to the array's slot, so the texts land in the copy;
        // LineFill later leaves out the unnamed ones.
        for (const char*& line : v.m_apLine)
            line = ReadText();
        v.m_lUseFlags &= ~(kLineRandom | kLineInterruptSpeech | kLineCharacterSpeech);
        v.m_lUseFlags |= ReadBit(kLineRandom);
        v.m_lUseFlags |= ReadBit(kLineInterruptSpeech);
        v.m_lUseFlags |= ReadBit(kLineCharacterSpeech);
        // The value is stored unchecked: -1 or 101 is kept as read, and IsVolumeInRange turns it
        // down when the line is played, so no volume is set.
        v.m_iVolume = ReadInt();
        v.m_iSpeakChance = ReadInt();
    });
}

// wantLightOn, one byte.
void Alllevels_Useable_Useable_Lightswitch_Imports(_ScriptState* root)
{
    Import<SUseLightswitchVars>(root, [](SUseLightswitchVars& v) {
        // This class keeps its flags in a single byte, so the mask has to lie in the low eight
        // bits or the cast would drop it.
        v.m_nUseFlags = static_cast<uint8_t>((v.m_nUseFlags & ~kLightWantOn) | ReadBit(kLightWantOn));
    });
}

// puffCount, cigaretteSource, idleTimeRange, useRightHand, holdAnimationsOff.
void Alllevels_Useable_Useable_Smoking_Imports(_ScriptState* root)
{
    Import<SUseSmokingVars>(root, [](SUseSmokingVars& v) {
        v.m_iPuffCount = ReadInt();
        v.m_rCigaretteSource = ReadGeom();
        v.m_iIdleTimeRange = ReadInt();
        v.m_lUseFlags &= ~(kSmokeUseRightHand | kSmokeHoldOff);
        v.m_lUseFlags |= ReadBit(kSmokeUseRightHand);
        v.m_lUseFlags |= ReadBit(kSmokeHoldOff);
    });
}

// consumedItem, biteCount, biteInterval, consumeAnimationName, itemPlace, returnItemOnAbort.
void Alllevels_Useable_Useable_Consumeobject_Imports(_ScriptState* root)
{
    Import<SUseConsumeobjectVars>(root, [](SUseConsumeobjectVars& v) {
        v.m_rConsumedItem = ReadGeom();
        v.m_iBiteCount = ReadInt();
        v.m_iBiteInterval = ReadInt();
        v.m_pConsumeAnimationName = ReadText();
        v.m_rItemPlace = ReadGeom();
        // ReleaseConsumedObject tests this bit: set, an item still in the user's hand goes back to
        // the item place; clear, it slips from the hand.
        v.m_lUseFlags = (v.m_lUseFlags & ~kConsumeReturnOnAbort) | ReadBit(kConsumeReturnOnAbort);
    });
}

// streamCount.
void Alllevels_Useable_Useable_Piss_Imports(_ScriptState* root)
{
    // A count of 0 or less skips the start segments in UseObject, but the stop segment is still
    // played.
    Import<SUsePissVars>(root, [](SUsePissVars& v) { v.m_iStreamCount = ReadInt(); });
}

// dialogueKey, firstPartner, secondPartner, firstPartnerLines, secondPartnerLines, talkDuration,
// partnerPoint.
void Alllevels_Useable_Useable_Talk_Imports(_ScriptState* root)
{
    Import<SUseTalkVars>(root, [](SUseTalkVars& v) {
        v.m_pDialogueKey = ReadText();
        // The values are not grouped by partner: both geoms come before both line texts, so the
        // pairs must not be read together.
        v.m_rFirstPartner = ReadGeom();
        v.m_rSecondPartner = ReadGeom();
        v.m_pFirstPartnerLines = ReadText();
        v.m_pSecondPartnerLines = ReadText();
        v.m_fTalkDuration = ReadFloat();
        v.m_rPartnerPoint = ReadGeom();
    });
}

void Alllevels_Useable_Useable_Barguest_Imports(_ScriptState* root)
{
    Import<SUseBarguestVars>(root, [](SUseBarguestVars& v) { v.m_rBartender = ReadGeom(); });
}
