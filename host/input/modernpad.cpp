/*
 * Turns physical pad presses into console buttons and GUI requests, once per Step. Step first
 * drops held state when no menu or play flag is set, then walks the 16 slots, where Takes decides
 * between passing a press through and handing it to Press, the long-press checks and Release.
 * Those write requests straight to the output but leave buttons behind as slot outputs, pulses,
 * aim hold, repeat or toggle. The end of Step merges these sources into the button array, so
 * whatever changes state must run before that. Times are subtracted unsigned, so the caller's
 * clock must not run backwards.
 */
#include "host/input/modernpad.h"

#include <algorithm>
#include <cstring>

namespace {

using C = SModernPadContextSDL;

enum : int {
    kLeft2 = 0, kRight2, kLeft1, kRight1, kTriangle, kCircle, kCross, kSquare, kSelect,
    kLeftStick, kRightStick, kStart, kUp, kRight, kDown, kLeft
};

constexpr uint64_t kLongPressMs = 300;
constexpr uint64_t kLongSelectMs = 350;
constexpr uint64_t kAimHoldMs = 750;
constexpr uint64_t kRepeatMs = 200;

// Console "right2" and "right1" change places between the physical pad and the console pad.
int Swap13(int button)
{
    return button == kRight2 ? kRight1 : button == kRight1 ? kRight2 : button;
}

bool AnyMenuOrPlay(const C& c)
{
    return c.m_abFlag[C::eInPlay] || c.m_abFlag[C::eInventory] || c.m_abFlag[C::ePickupOrAction] ||
           c.m_abFlag[C::eContainer] || c.m_abFlag[C::eMap];
}

// Whether the layout takes a newly pressed button (otherwise it passes through).
bool Takes(int i, const C& c)
{
    const bool* f = c.m_abFlag;
    switch (i) {
    case kRight2:
    case kLeftStick:
    case kStart:
        return false;
    case kCircle:
        return AnyMenuOrPlay(c);
    case kCross:
        return f[C::eInPlay] || f[C::eInventory];
    case kSelect:
        return f[C::eInPlay] || f[C::eMap];
    case kRight:
    case kLeft:
        return f[C::eInPlay] && !f[C::eScope] && !f[C::eBinoculars];
    default:
        return f[C::eInPlay];
    }
}

}  // namespace

void SModernPadSDL::Clear()
{
    // The struct is plain data, so zeroing it is enough except for the button fields: 0 is
    // "left2", so "none" has to be -1.
    std::memset(this, 0, sizeof *this);
    for (SSlot& s : m_aSlots)
        s.m_iOutput = -1;
    m_iRepeatButton = -1;
}

void SModernPadSDL::ClearPulses()
{
    std::memset(m_alPulseStart, 0, sizeof m_alPulseStart);
    std::memset(m_alPulseEnd, 0, sizeof m_alPulseEnd);
    std::memset(m_abPulseActive, 0, sizeof m_abPulseActive);
    std::memset(m_alQueuedStart, 0, sizeof m_alQueuedStart);
    std::memset(m_alQueuedEnd, 0, sizeof m_alQueuedEnd);
}

// A pulse starts now or, while one of the same button runs or waits, one millisecond after the
// later of its end and now; "left2" and "right2" never overlap. A pulse that must wait for a
// running one is queued, so that both keep their full length.
void SModernPadSDL::Pulse(int b, uint64_t now, uint64_t length)
{
    if (b < 0 || b >= 16)
        return;
    auto lastEnd = [&](int k) { return m_alQueuedEnd[k] ? m_alQueuedEnd[k] : m_alPulseEnd[k]; };
    uint64_t start = now;
    // Example: a 50 ms pulse runs from 1000 to 1050 and a second one is asked for at 1020; it
    // starts at 1051 and ends at 1101. The gap keeps the two from touching.
    if (m_abPulseActive[b] || lastEnd(b) > now)
        start = std::max(lastEnd(b), now) + 1;
    const int other = b == kLeft2 ? kRight2 : b == kRight2 ? kLeft2 : -1;
    // No extra millisecond is needed here: a pulse is no longer active at its end time, so the
    // other trigger may start on it.
    if (other >= 0 && lastEnd(other) > start)
        start = lastEnd(other);
    const bool running = m_alPulseStart[b] <= now && now < m_alPulseEnd[b];
    if (running) {
        m_alQueuedStart[b] = start;
        m_alQueuedEnd[b] = start + length;
    } else {
        m_alPulseStart[b] = start;
        m_alPulseEnd[b] = start + length;
        m_alQueuedStart[b] = 0;
        m_alQueuedEnd[b] = 0;
    }
}

// Runs once on the edge of a press that Takes accepted. Setting m_bLongDone here marks the press
// as finished, so that neither the long-press check nor Release acts on it again.
void SModernPadSDL::Press(int i, const C& c, uint64_t now, SModernPadOutputSDL* out)
{
    const bool* f = c.m_abFlag;
    SSlot& slot = m_aSlots[i];
    switch (i) {
    case kLeft2:
        if (f[C::eSniperWeapon] && !f[C::eScope])
            out->m_lRequests |= kModernRequestScope;
        break;
    case kCircle:
        if (f[C::eInventory]) {
            // The first press hands a running aim hold over to the repeat: "square" stays down
            // while the close request is repeated, and later presses keep that button.
            if (!m_nRepeat)
                m_iRepeatButton = m_nAimHold ? kSquare : -1;
            m_nRepeat = 1;
            m_nAimHold = 0;
            m_lRepeatTime = now;
            out->m_lRequests |= kModernRequestCloseMenu;
            slot.m_bLongDone = 1;
        } else if (f[C::ePickupOrAction] || f[C::eContainer]) {
            SSlot& cross = m_aSlots[kCross];
            // A "cross" still held from before keeps its console button down through the repeat,
            // while its own slot is cancelled so that it emits nothing itself.
            if (!m_nRepeat)
                m_iRepeatButton = (cross.m_bDown && cross.m_nPhase == ePhaseTaken) ? cross.m_iOutput : -1;
            if (cross.m_nPhase == ePhaseTaken)
                cross.m_nPhase = ePhaseCancelled;
            m_nRepeat = 2;
            m_lRepeatTime = now;
            out->m_lRequests |= kModernRequestCloseMenu;
            slot.m_bLongDone = 1;
        } else if (f[C::eMap]) {
            Pulse(kTriangle, now);
            slot.m_bLongDone = 1;
        }
        break;
    case kCross:
        if (f[C::eInventory]) {
            // Here "cross" first ends whatever holds "square" down, the aim hold or the repeat;
            // only when neither does, it pulses "square".
            if (m_nAimHold) {
                m_nAimHold = 0;
            } else if (m_nRepeat == 1 && m_iRepeatButton == kSquare) {
                m_nRepeat = 0;
                m_iRepeatButton = -1;
            } else {
                Pulse(kSquare, now);
            }
            slot.m_bLongDone = 1;
        } else {
            // The choice is fixed at the press, so flags that change while the button is held do
            // not switch its output.
            slot.m_iOutput = (!f[C::eSeveralActions] && f[C::ePickupChoice]) ? kCircle : kCross;
        }
        break;
    case kRightStick:
        m_bToggle = m_bToggle ? 0 : 1;
        break;
    case kUp:
    case kDown:
        if (f[C::eScope] || f[C::eBinoculars])
            slot.m_iOutput = i;
        else
            Pulse(i == kUp ? kSquare : kTriangle, now);
        break;
    case kRight:
    case kLeft:
        if (!m_nAimHold) {
            m_nAimHold = 1;
            m_lAimStart = now;
        }
        break;
    default:
        break;
    }
}

void SModernPadSDL::Release(int i, const C& c, uint64_t now, SModernPadOutputSDL* out)
{
    const bool* f = c.m_abFlag;
    if (i != kLeft2 && m_aSlots[i].m_bLongDone)
        return;
    const bool play = f[C::eInPlay];
    switch (i) {
    case kLeft2:
        if (f[C::eScope])
            out->m_lRequests |= kModernRequestLeaveScope;
        break;
    case kRight1:
        if (play)
            Pulse(kRight2, now);
        break;
    case kCircle:
        if (!play)
            break;
        // The order decides when several flags are set: scope wins over binoculars, then keyhole,
        // then dragging.
        if (f[C::eScope])
            out->m_lRequests |= kModernRequestLeaveScope;
        else if (f[C::eBinoculars])
            Pulse(kSquare, now);
        else if (f[C::eKeyhole])
            Pulse(kCross, now);
        else if (f[C::eDragOrShield])
            Pulse(kTriangle, now);
        break;
    case kSquare:
        if (!play)
            break;
        if (f[C::eAttackAction])
            out->m_lRequests |= kModernRequestAttack;
        else if (!f[C::eFiresProjectiles])
            Pulse(kRight1, now, 100);
        break;
    case kSelect:
        if (play || f[C::eMap])
            Pulse(kLeft2, now);
        break;
    default:
        break;
    }
}

void SModernPadSDL::Step(const bool* physical, const C& c, uint64_t now, SModernPadOutputSDL* out)
{
    std::memset(out, 0, sizeof *out);
    const bool* f = c.m_abFlag;
    const bool play = f[C::eInPlay];
    // Held taken buttons become cancelled, not idle, so they stay silent until they are released
    // and pressed again. Passed buttons keep working.
    if (!AnyMenuOrPlay(c)) {
        for (SSlot& s : m_aSlots) {
            if (s.m_nPhase == ePhaseTaken)
                s.m_nPhase = ePhaseCancelled;
        }
        m_nRepeat = 0;
        m_iRepeatButton = -1;
        m_bToggle = 0;
        m_nAimHold = 0;
        ClearPulses();
    }

    for (int i = 0; i < 16; ++i) {
        SSlot& s = m_aSlots[i];
        const bool down = physical && physical[i];
        if (down && !s.m_bDown) {
            s.m_bDown = 1;
            s.m_lPressTime = now;
            s.m_bLongDone = 0;
            s.m_iOutput = -1;
            if (Takes(i, c)) {
                s.m_nPhase = ePhaseTaken;
                Press(i, c, now, out);
            } else {
                s.m_nPhase = ePhasePassed;
            }
        } else if (down) {
            if (s.m_nPhase == ePhaseTaken && !s.m_bLongDone) {
                // Pressed at 1000, "right1" is long from 1300 on: it then gives instinct, and its
                // release gives no "right2" pulse.
                const uint64_t d = now - s.m_lPressTime;
                if (i == kRight1 && d >= kLongPressMs) {
                    s.m_bLongDone = 1;
                } else if ((i == kTriangle || i == kCircle || i == kSquare) && d >= kLongPressMs) {
                    if (play)
                        out->m_lRequests |= i == kTriangle ? kModernRequestChangeClothes
                                            : i == kCircle ? kModernRequestDragBody
                                                           : kModernRequestPlaceRetrieve;
                    s.m_bLongDone = 1;
                } else if (i == kSelect && d >= kLongSelectMs && play) {
                    Pulse(kSelect, now);
                    s.m_bLongDone = 1;
                }
            } else if (s.m_nPhase == ePhasePassed && play) {
                // A button held from a menu into play must not act there, so it is cancelled until
                // released; the exceptions are the buttons that Takes passes during play.
                const bool keep = i == kRight2 || i == kLeftStick || i == kStart ||
                                  ((i == kRight || i == kLeft) && (f[C::eScope] || f[C::eBinoculars]));
                if (!keep)
                    s.m_nPhase = ePhaseCancelled;
            }
        } else if (s.m_bDown) {
            s.m_bDown = 0;
            if (s.m_nPhase == ePhaseTaken)
                Release(i, c, now, out);
            s.m_nPhase = ePhaseIdle;
            s.m_iOutput = -1;
        }
    }

    // An armed hold waits up to 750 ms for the inventory to open, then lasts until it closes. With
    // no inventory by then it is dropped, so "square" does not stay down.
    if (m_nAimHold == 1) {
        if (f[C::eInventory])
            m_nAimHold = 2;
        else if (!play || now - m_lAimStart >= kAimHoldMs)
            m_nAimHold = 0;
    } else if (m_nAimHold == 2 && !f[C::eInventory]) {
        m_nAimHold = 0;
    }

    // Checked before the repeat below, so a menu that has closed gets no further repeated close
    // request.
    if ((m_nRepeat == 1 && !f[C::eInventory]) || (m_nRepeat == 2 && !f[C::ePickupOrAction] && !f[C::eContainer])) {
        m_nRepeat = 0;
        m_iRepeatButton = -1;
    }
    // A press at 1000 sent the first request; if the menu is still open, the next follows at 1200.
    if (m_nRepeat && now - m_lRepeatTime >= kRepeatMs) {
        out->m_lRequests |= kModernRequestCloseMenu;
        m_lRepeatTime = now;
    }

    for (int i = 0; i < 16; ++i) {
        const SSlot& s = m_aSlots[i];
        // Only passed buttons are swapped; a taken slot's m_iOutput is already a console button.
        if (s.m_bDown && s.m_nPhase == ePhasePassed)
            out->m_abButtons[Swap13(i)] = 1;
        if (s.m_bDown && s.m_nPhase == ePhaseTaken && s.m_iOutput >= 0 && s.m_iOutput < 16)
            out->m_abButtons[s.m_iOutput] = 1;
    }
    for (int k = 0; k < 16; ++k) {
        // The waiting pulse moves up before activity is worked out, so it can start in this same
        // Step.
        if (m_alQueuedEnd[k] && now >= m_alPulseEnd[k]) {
            m_alPulseStart[k] = m_alQueuedStart[k];
            m_alPulseEnd[k] = m_alQueuedEnd[k];
            m_alQueuedStart[k] = 0;
            m_alQueuedEnd[k] = 0;
        }
        m_abPulseActive[k] = (m_alPulseEnd[k] != 0 && m_alPulseStart[k] <= now && now < m_alPulseEnd[k]) ? 1 : 0;
        if (m_abPulseActive[k])
            out->m_abButtons[k] = 1;
    }
    if (m_nAimHold)
        out->m_abButtons[kSquare] = 1;
    if (m_nRepeat && m_iRepeatButton >= 0 && m_iRepeatButton < 16)
        out->m_abButtons[m_iRepeatButton] = 1;
    if (m_bToggle)
        out->m_abButtons[kLeft1] = 1;
    // Last of the button rules, since it has to override a "right2" from any source above.
    if (m_abPulseActive[kLeft2])
        out->m_abButtons[kRight2] = 0;

    const SSlot& l2 = m_aSlots[kLeft2];
    const SSlot& r1 = m_aSlots[kRight1];
    out->m_bFocus = (play && l2.m_bDown && l2.m_nPhase == ePhaseTaken) ? 1 : 0;
    out->m_bInstinct = (play && r1.m_bDown && r1.m_nPhase == ePhaseTaken && r1.m_bLongDone) ? 1 : 0;
    out->m_bInPlay = play ? 1 : 0;
    out->m_bSprint = (play && m_aSlots[kLeft1].m_bDown) ? 1 : 0;
}
