/*
 * Build turns the carried items into keyed entries and picks the selected one, and Place then
 * spreads them round an ellipse with that one in front. TurnLeft and TurnRight change the
 * selection at once but only queue the movement, which Frame plays out one step at a time through
 * StartStep. Build leaves angles and positions untouched, so Place has to follow it before the
 * ring is shown or spun, and Frame reuses the radius Place stored.
 */
#include "game/gui/menus/tk3inventoryring.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kHalfPi = 1.57079633f;

}  // namespace

// Front keys count down from 1000 and back keys count up from 0. With at most 192 entries the two
// runs cannot meet: the lowest possible front key is 809 and the highest back key 191. A key is
// used up only when the entry was added; a failed add returns null.
ZTK3InventoryRing::sInventoryEntry* ZTK3InventoryRing::InsertFront(int32_t kind, int32_t entryKind, ZItem* item)
{
    sInventoryEntry entry;
    entry.m_eItemType = kind;
    entry.m_eEntryKind = entryKind;
    entry.m_pItem = item;
    const int at = m_aEntries.Add(entry, m_fFrontKey);
    if (at < 0)
        return nullptr;
    m_fFrontKey -= 1.0f;
    return &m_aEntries[at];
}

ZTK3InventoryRing::sInventoryEntry* ZTK3InventoryRing::InsertBack(int32_t kind, int32_t entryKind, ZItem* item)
{
    sInventoryEntry entry;
    entry.m_eItemType = kind;
    entry.m_eEntryKind = entryKind;
    entry.m_pItem = item;
    const int at = m_aEntries.Add(entry, m_fBackKey);
    if (at < 0)
        return nullptr;
    m_fBackKey += 1.0f;
    return &m_aEntries[at];
}

void ZTK3InventoryRing::FillEntry(const SItem& item)
{
    switch (item.m_eRule) {
    case kGameItem:
        InsertBack(item.m_eItemType, item.m_eItemType == kBinoculars ? kUse : kHold, item.m_pItem);
        break;
    case kWeapon:
        InsertFront(item.m_eItemType, kHold, item.m_pItem);
        break;
    case kContainer: {
        const bool cake = item.m_eItemType == kCakeBox || item.m_eItemType == kCakeBoxDelivery;
        InsertBack(item.m_eItemType, cake ? kHold : kUnpack, item.m_pItem);
        break;
    }
    default:
        break;
    }
}

void ZTK3InventoryRing::Build(const SItem* held, const SItem* suitcase, const SItem* items, int count,
                              ISource* source)
{
    m_iSelected = 0;
    m_iPendingSteps = 0;
    m_bSpinning = false;
    m_aEntries.Clear();
    m_fFrontKey = 1000.0f;
    m_fBackKey = 0.0f;
    if (count < 0 || !items)
        count = 0;

    // The cancel entry goes in straight after the held or remembered item, so beside a front entry
    // it takes the very next key: held item 1000, cancel 999. The flag keeps it to one per ring.
    bool cancel = false;
    if (held && held->m_pItem) {
        InsertFront(held->m_eItemType, kHeld, held->m_pItem);
        m_iRememberedKind = held->m_eItemType;
        InsertFront(0, kCancel, nullptr);
        cancel = true;
    }
    if (suitcase && suitcase->m_pItem)
        InsertBack(suitcase->m_eItemType, kUnpack, suitcase->m_pItem);

    bool rememberedCarried = held && held->m_pItem && held->m_eItemType == m_iRememberedKind;
    for (int i = 0; i < count && !rememberedCarried; ++i)
        rememberedCarried = items[i].m_pItem && items[i].m_eItemType == m_iRememberedKind;
    // A missing coin comes back below; any other missing kind falls back to the fibre wire.
    if (!rememberedCarried && m_iRememberedKind != kCoin)
        m_iRememberedKind = kFiberWire;

    // Coins are recorded on the first build only, even if that build meets none. All coins share
    // one entry, so later ones are recorded but not inserted.
    const bool recordCoins = !m_bCoinsRecorded;
    int recorded = 0;
    bool coinMet = false;
    for (int i = 0; i < count; ++i) {
        const SItem& item = items[i];
        if (!item.m_pItem || (held && item.m_pItem == held->m_pItem) || item.m_eRule == kNoEntry)
            continue;
        if (item.m_eItemType == kCoin) {
            if (recordCoins && recorded < kMaxCoins)
                m_arCoins[recorded++] = item.m_rItem;
            if (coinMet)
                continue;
            coinMet = true;
        }
        FillEntry(item);
        if (!cancel && item.m_eItemType == m_iRememberedKind) {
            InsertFront(0, kCancel, nullptr);
            cancel = true;
        }
    }
    if (recordCoins)
        m_bCoinsRecorded = true;

    // Each build that meets no coin moves one slot on, whether or not that slot yields a coin. The
    // index starts at 9, so the first try reads slot (9 + 1) % 10 = 0. An empty slot holds 0 and
    // is not looked up.
    if (!coinMet) {
        m_iCoinIndex = (m_iCoinIndex + 1) % kMaxCoins;
        const uint32_t ref = m_arCoins[m_iCoinIndex];
        ZItem* coin = ref && source ? source->LiveCoin(ref) : nullptr;
        if (coin && source->PutBack(coin)) {
            SItem back;
            back.m_pItem = coin;
            back.m_rItem = ref;
            back.m_eItemType = kCoin;
            back.m_eRule = kGameItem;
            FillEntry(back);
        }
    }

    if (held && held->m_pItem) {
        // A held item without a kind is found by its entry kind alone.
        if (held->m_eItemType == 0 || !Select(held->m_eItemType, 0))
            Select(0, kHeld);
    } else if (!Select(m_iRememberedKind, 0)) {
        m_iSelected = 0;
    }
}

// A miss leaves the selection as it was, so callers can try another search or set their own
// fallback.
bool ZTK3InventoryRing::Select(int32_t kind, int32_t entryKind)
{
    for (int i = 0; i < m_aEntries.Count(); ++i) {
        const sInventoryEntry& entry = m_aEntries[i];
        if (kind != 0 ? entry.m_eItemType == kind : entry.m_eEntryKind == entryKind) {
            m_iSelected = i;
            return true;
        }
    }
    return false;
}

// The ellipse is centred at z = -2r, with half-axes 0.6r across and 2r deep. Angle pi/2 gives the
// origin, which is the front; 3pi/2 gives z = -4r, the far end. Two entries have r = 44, so the
// second stands at z = -176.
void ZTK3InventoryRing::Position(float a, float r, float* out)
{
    out[0] = 0.6f * r * std::cos(a);
    out[1] = 0.0f;
    out[2] = -(2.0f * r + 2.0f * r * std::sin(-a));
}

void ZTK3InventoryRing::Place()
{
    const int count = m_aEntries.Count();
    if (count == 0)
        return;
    m_fRadius = Radius();
    const float step = kTwoPi / float(count);
    for (int j = 0; j < count; ++j) {
        sInventoryEntry& entry = m_aEntries[(m_iSelected + j) % count];
        const float a = step * float(j) + kHalfPi;
        entry.m_fAngle = a;
        entry.m_fTargetAngle = a;
        Position(a, m_fRadius, entry.m_vPosition);
    }
}

bool ZTK3InventoryRing::TurnLeft(int n)
{
    const int count = m_aEntries.Count();
    if (count == 0 || m_iPendingSteps < 0 || n <= 0)
        return false;
    // The remainder of a negative number is negative in C++, hence the added count: from entry 1
    // of 5, three to the left gives -2, then 3.
    m_iSelected = ((m_iSelected - n) % count + count) % count;
    ++m_iPendingSteps;
    return true;
}

bool ZTK3InventoryRing::TurnRight(int n)
{
    const int count = m_aEntries.Count();
    if (count == 0 || m_iPendingSteps > 0 || n <= 0)
        return false;
    m_iSelected = (m_iSelected + n) % count;
    --m_iPendingSteps;
    return true;
}

void ZTK3InventoryRing::StartStep()
{
    const int count = m_aEntries.Count();
    if (count == 0 || m_iPendingSteps == 0) {
        m_iPendingSteps = 0;
        return;
    }
    // Left turns raise the angles and right turns lower them, which brings the neighbour on that
    // side to pi/2.
    const float step = m_iPendingSteps > 0 ? kTwoPi / float(count) : -kTwoPi / float(count);
    for (int i = 0; i < count; ++i) {
        sInventoryEntry& entry = m_aEntries[i];
        entry.m_fTargetAngle = entry.m_fAngle + step;
        // Both angles shift by the same full turn, so the distance and direction of the step
        // survive. With four entries, one at 2pi heading for 2.5pi becomes one at 0 heading for
        // pi/2.
        if (entry.m_fTargetAngle > kTwoPi) {
            entry.m_fTargetAngle -= kTwoPi;
            entry.m_fAngle -= kTwoPi;
        } else if (entry.m_fTargetAngle < -kTwoPi) {
            entry.m_fTargetAngle += kTwoPi;
            entry.m_fAngle += kTwoPi;
        }
    }
    m_bSpinning = true;
}

bool ZTK3InventoryRing::Frame(float now)
{
    const int count = m_aEntries.Count();
    if (!m_bSpinning) {
        // The start time follows the clock while the ring stands, so a spin begins with t = 0 in
        // this frame.
        m_fSpinStart = now;
        if (m_iPendingSteps != 0)
            StartStep();
    }
    if (!m_bSpinning) {
        m_fFrontTurn = std::fmod(m_fFrontTurn + (now - m_fLastFrame), kTwoPi);
    } else {
        // t covers the whole time since the start and is added again each frame, so the spin
        // speeds up: at 0.1 s frames the angle gains 0.08, then 0.16, then 0.24.
        const float t = (now - m_fSpinStart) * 0.8f;
        bool reached = false;
        for (int i = 0; i < count; ++i) {
            sInventoryEntry& entry = m_aEntries[i];
            if (entry.m_fTargetAngle > entry.m_fAngle) {
                entry.m_fAngle += t;
                reached = reached || entry.m_fAngle >= entry.m_fTargetAngle;
            } else {
                entry.m_fAngle -= t;
                reached = reached || entry.m_fAngle <= entry.m_fTargetAngle;
            }
            Position(entry.m_fAngle, m_fRadius, entry.m_vPosition);
        }
        // The entries all have the same distance to go, so the first arrival ends the step for the
        // whole ring. Snapping to the targets removes the overshoot, which would otherwise build
        // up over many turns.
        if (reached) {
            for (int i = 0; i < count; ++i) {
                sInventoryEntry& entry = m_aEntries[i];
                entry.m_fAngle = entry.m_fTargetAngle;
                Position(entry.m_fAngle, m_fRadius, entry.m_vPosition);
            }
            m_iPendingSteps += m_iPendingSteps > 0 ? -1 : 1;
            m_bSpinning = false;
            // The next queued step starts here without a standing frame between, so the start time
            // is kept and the ring carries on at the speed it has reached.
            if (m_iPendingSteps != 0)
                StartStep();
        }
    }
    m_fLastFrame = now;
    return m_bSpinning;
}
