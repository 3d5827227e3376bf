/*
 * Keeps the name and the ammunition text of the item in hand, each written to a front line and an
 * outline line. Init2 has to run first, because the bullet lines and the frame are null until it
 * resolves their references. SetCurrentItem comes before UpdateWeaponBullets for a new item, since
 * it switches the bullet info off and the count switches it on again. FrameUpdate fades the bullet
 * lines along with the name, and LoadSave either takes a whole saved block or puts the earlier
 * state back.
 */
#include "game/gui/hud/weapondisplay.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/player/items/tk3itemtool.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

const ZRoutineRegistration<ZWeaponDisplay> s_WeaponDisplayRegistration("ZWINGROUP_WeaponDisplay", "WeaponDisplay", "ZWINGROUP",
                                                          ZEventBase::kFrameUpdate | ZEventBase::kCommand);

}  // namespace

void ZWeaponDisplay::Init2()
{
    ZSimpleDisplay::Init2();
    m_bAutoFadeout = false;
    m_pBulletInfoFront = LineOf(m_rBulletText);
    m_pBulletInfoOutline = LineOf(m_rBulletOutline);
    m_pFrame = m_rFrame.m_rRef ? ZGEOM::RefToPtr(m_rFrame.m_rRef) : nullptr;
    for (ZLINEOBJ* line : {m_pBulletInfoFront, m_pBulletInfoOutline}) {
        if (!line)
            continue;
        line->SetAlpha(0);
        line->SetPriority(line == m_pBulletInfoFront ? 13 : 12);
        line->m_nFlags = uint8_t(line->m_nFlags & ~8u);
    }
    // A frame that is not a window object stays in m_pFrame but gets no alpha or flags, as the
    // cast would be invalid for it.
    if (m_pFrame && m_pFrame->IsA<ZWINOBJ>()) {
        auto* frame = static_cast<ZWINOBJ*>(m_pFrame);
        frame->SetAlpha(254);
        frame->m_nFlags = uint8_t(frame->m_nFlags & ~8u);
    }
    // The weapon's name and its bullet count end at their x: right-aligned.
    for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline, m_pBulletInfoFront, m_pBulletInfoOutline})
        if (line)
            line->SetAlignment(2);
}

// The name is looked up by a key such as "AllLevels/Items/<name>/Shortname". A missing item name,
// resource collection or text ends in an empty string, so the previous item's name does not
// linger.
void ZWeaponDisplay::SetCurrentItem(int kind, bool)
{
    const char* name = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(kind));
    char key[160];
    SDL_snprintf(key, sizeof key, "AllLevels/Items/%s/Shortname", name ? name : "");
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(key) : nullptr;
    SetText(text ? text : "", 0.0f);
    m_bShowWeapon = true;
    // Cleared for every item first; the syringe branch below or a later UpdateWeaponBullets sets
    // it again.
    m_bShowBulletInfo = false;
    m_fNameOffset = 0.0f;
    // A syringe in hand shows its uses left (as "uses/0") from the level control.
    if (kind == CC_Syringe_Anastetic_01 || kind == CC_Syringe_HeartAttack_01 || kind == CC_Syringe_Poison_01) {
        m_bShowBulletInfo = true;
        const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
        if (ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr) {
            const int left = level->GetSyringeUsed(kind);
            if (left != m_iRounds || m_iClips != 0)
                UpdateWeaponBullets(left, 0);
        }
    }
    if (ZTK3ItemTool::IsCustomWeapon(ETK3ItemType(kind)) &&
        ZWeaponUpgradeUtils::IsUpgradeEquipped(ETK3ItemType(kind), EUpgradeType(17)))
        m_fNameOffset = 10.0f;
}

// The flag is set before the early return because SetCurrentItem clears it but keeps the cached
// counts: changing between two weapons that both hold 7/3 must still show the text. The counts
// start at -1, so a first 0/0 is formatted.
void ZWeaponDisplay::UpdateWeaponBullets(int rounds, int clips)
{
    m_bShowBulletInfo = true;
    if (rounds == m_iRounds && clips == m_iClips)
        return;
    // Two ints of up to 11 characters, the slash and the terminator need 24 bytes, so 32 cannot
    // truncate.
    char text[32];
    SDL_snprintf(text, sizeof text, "%d/%d", rounds, clips);
    for (ZLINEOBJ* line : {m_pBulletInfoFront, m_pBulletInfoOutline})
        if (line)
            line->SetText(text);
    m_iRounds = rounds;
    m_iClips = clips;
    ++m_nBulletFormats;
}

// Starts the fade and drops both show flags at once. The texts and cached counts stay, so the same
// count afterwards is not formatted again.
void ZWeaponDisplay::ClearWeapon()
{
    m_fShowTime = 0.0f;
    m_fTargetVisibility = 0.0f;
    m_bFadingOut = true;
    m_bClearing = true;
    m_bShowWeapon = false;
    m_bShowBulletInfo = false;
}

// The base step runs first, so the bullet lines get the visibility it leaves for this same frame.
void ZWeaponDisplay::FrameUpdate()
{
    ZSimpleDisplay::FrameUpdate();
    LinesAlpha(m_pBulletInfoFront, m_pBulletInfoOutline, m_fCurrentVisibility);
}

// The argument is ignored: either value marks the lines and the frame as changed, and no flag is
// cleared here.
void ZWeaponDisplay::SetModified(bool)
{
    for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline, m_pBulletInfoFront, m_pBulletInfoOutline})
        if (line)
            line->m_nFlags = uint8_t(line->m_nFlags | 1u);
    if (m_pFrame && m_pFrame->IsA<ZWINOBJ>()) {
        auto* frame = static_cast<ZWINOBJ*>(m_pFrame);
        frame->m_nFlags = uint8_t(frame->m_nFlags | ZWINOBJ::kFlagChanged);
    }
}

void ZWeaponDisplay::LoadSave(ISerializerStream& stream, bool save)
{
    // The old state is taken before anything is read, since the exchanges below overwrite the
    // members in place.
    const SSavedFields before = save ? SSavedFields{} : SavedFields();
    const zstring bullets[2] = {
            zstring(m_pBulletInfoFront && m_pBulletInfoFront->GetText() ? m_pBulletInfoFront->GetText() : ""),
            zstring(m_pBulletInfoOutline && m_pBulletInfoOutline->GetText() ? m_pBulletInfoOutline->GetText() : "")};
    const float bulletVisibility = m_fBulletVisibility;
    const bool showWeapon = m_bShowWeapon, showBullets = m_bShowBulletInfo;
    ExchangeSimple(stream, save);
    for (auto [name, line] : {std::pair{"m_pBulletInfoFront", m_pBulletInfoFront},
                              std::pair{"m_pBulletInfoOutline", m_pBulletInfoOutline}}) {
        // A missing line still exchanges an empty string, so the sequence of fields is the same
        // with or without it.
        zstring text = line && line->GetText() ? line->GetText() : "";
        stream.Exchange(name, text);
        // A text longer than kMaxText is read but not shown, and the load goes on; the line keeps
        // its old text.
        if (!save && line && RTP::StreamSound(stream) && text.length() <= size_t(kMaxText))
            line->SetText(text.c_str());
    }
    stream.Exchange("m_fCurrentVisibility", m_fBulletVisibility);
    stream.Exchange("m_bShowWeapon", m_bShowWeapon);
    stream.Exchange("m_bShowBulletInfo", m_bShowBulletInfo);
    if (save)
        return;
    // A failed stream undoes everything, including fields that were read correctly, so no
    // half-loaded mix remains.
    if (!RTP::StreamSound(stream)) {
        RestoreFields(before);
        if (m_pBulletInfoFront)
            m_pBulletInfoFront->SetText(bullets[0].c_str());
        if (m_pBulletInfoOutline)
            m_pBulletInfoOutline->SetText(bullets[1].c_str());
        m_fBulletVisibility = bulletVisibility;
        m_bShowWeapon = showWeapon;
        m_bShowBulletInfo = showBullets;
        SDL_Log("weapon display: the saved block stops short, the display keeps its state");
        return;
    }
    // Written as a negated range so that NaN fails it too. Values outside are reset rather than
    // clamped: 1.5 becomes 0, not 1.
    if (!(m_fBulletVisibility >= 0.0f && m_fBulletVisibility <= 1.0f))
        m_fBulletVisibility = 0.0f;
}
