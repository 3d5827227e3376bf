/*
 * Shows information, warning and hint texts on the HUD, together with two marks that fade in and
 * out. AddInfo, AddWarning and AddHint set m_bQueue and then call Add, which either files the text
 * in a bounded list, newest first, or puts it on the display at once. Showing a mark starts its
 * fade and sets m_bUpdating, without which FrameUpdate does nothing. Init2 has to run before
 * these, as it looks up the labels and the marks. LoadSave streams the marks and the list, and
 * puts the earlier state back when a saved block ends too soon.
 */
#include "game/gui/hud/infodisplay.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/winobj.h"
#include "host/input/inputprompts.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

const ZRoutineRegistration<ZInfoDisplay> s_InfoDisplayRegistration("ZWINGROUP_InfoDisplay", "InfoDisplay", "ZWINGROUP",
                                                        ZEventBase::kFrameUpdate | ZEventBase::kCommand);

const char* InfoResourceText(const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    return texts && key && *key ? texts->GetResourceText(key) : nullptr;
}

// The sound resource id of a tutorial text: "m00/Tutorials/<key>", or, when that has no text,
// the same key with "_PC" (keyboard prompts shown) or "_PS2"; 0 when there is none.
int32_t TutorialSoundId(const char* tutorialKey)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (!texts || !tutorialKey || !*tutorialKey)
        return 0;
    char key[Resource::kKeySize];
    SDL_snprintf(key, sizeof key, "m00/Tutorials/%s", tutorialKey);
    const char* text = texts->GetResourceText(key);
    // Only the key changes here; whether the suffixed key exists is settled by GetResource below.
    if (!text || !*text)
        SDL_strlcat(key, InputKeyboardPrompts() ? "_PC" : "_PS2", sizeof key);
    Resource found;
    return texts->GetResource(key, &found) ? int32_t(found.GetSoundResourceId()) : 0;
}

bool InLevelM00()
{
    // The cast gives null for missing game data or data of another type, and the answer is then
    // false.
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return data && SDL_strcasecmp(data->GetLevelName(), "M00") == 0;
}

int32_t InfoGameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
}

void MarkAlpha(ZGEOM* mark, float visibility)
{
    // Full visibility gives an alpha of 254 and 0.5 gives 127.
    if (mark && mark->IsA<ZWINOBJ>())
        static_cast<ZWINOBJ*>(mark)->SetAlpha(static_cast<unsigned char>(int(visibility * 254.0f)));
}

}  // namespace

void ZInfoDisplay::Init2()
{
    ZSimpleDisplay::Init2();
    const char* keys[3] = {"/AllLevels/Info/Information", "/AllLevels/Info/Warning", "/AllLevels/Info/Hint"};
    for (int i = 0; i < 3; ++i) {
        const char* text = InfoResourceText(keys[i]);
        m_aLabels[i] = text ? text : "";
    }
    m_pSymbol = m_rSymbol2.m_rRef ? ZGEOM::RefToPtr(m_rSymbol2.m_rRef) : nullptr;
    m_pTickoffMark = m_rTickoffMark.m_rRef ? ZGEOM::RefToPtr(m_rTickoffMark.m_rRef) : nullptr;
    for (ZGEOM* mark : {m_pSymbol, m_pTickoffMark}) {
        if (mark && mark->IsA<ZWINOBJ>()) {
            // The marks start invisible, and the fades in FrameUpdate raise their alpha.
            static_cast<ZWINOBJ*>(mark)->SetAlpha(0);
            static_cast<ZWINOBJ*>(mark)->SetPriority(13);
        }
    }
    for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline})
        if (line)
            line->m_iExtraSpacing = -1;
}

void ZInfoDisplay::AddInfo(const char* text, float time, bool sound)
{
    if (sound)
        HudMenuSound(19);
    // Set before the call because Add reads it to choose between the list and the display.
    m_bQueue = true;
    Add(m_aLabels[kInfo].c_str(), text, time, kInfo, 6, sound, nullptr);
}

void ZInfoDisplay::AddWarning(const char* text, float time, bool sound)
{
    if (sound)
        HudMenuSound(19);
    m_bQueue = true;
    Add(m_aLabels[kWarning].c_str(), text, time, kWarning, 6, sound, nullptr);
}

void ZInfoDisplay::AddHint(const char* text, float time, bool queued, int element, bool sound,
                           const char* tutorialKey)
{
    if (sound)
        HudMenuSound(queued ? 18 : (m_fMarkCurrent > 0.0f ? 18 : 19));
    else
        HudMenuSound(19);
    m_bQueue = queued;
    // A queued hint leaves the drawn text alone, so the flag then follows the string already on
    // the display.
    const char* shown = queued ? m_sTotalString.c_str() : text;
    // An empty hint on the HUD fades the shown one out: it stays drawn until its fade ends.
    if (queued || (shown && *shown) || !m_bShow)
        m_bHintShown = shown && *shown;
    Add(m_aLabels[kHint].c_str(), text, time, kHint, element, sound, tutorialKey);
}

// Keeps m_alKeys in descending order, in step with m_aInfos. An equal key goes behind those
// already there: adding 20 to 30, 20, 10 puts it at index 2. A full list refuses the entry and
// stays unchanged.
bool ZInfoDisplay::Insert(const sInfoStruct& entry, int32_t key)
{
    if (m_iCount >= kMaxInfos)
        return false;
    int at = 0;
    while (at < m_iCount && m_alKeys[at] >= key)
        ++at;
    // Shifts from the back, so that no entry is overwritten before it has been copied.
    for (int i = m_iCount; i > at; --i) {
        m_aInfos[i] = m_aInfos[i - 1];
        m_alKeys[i] = m_alKeys[i - 1];
    }
    m_aInfos[at] = entry;
    m_alKeys[at] = key;
    ++m_iCount;
    return true;
}

void ZInfoDisplay::Add(const char* label, const char* text, float time, int type, int element, bool sound,
                       const char* tutorialKey)
{
    // The text may be a resource key or the words themselves; without a resource it is shown as
    // given.
    if (const char* resource = InfoResourceText(text))
        text = resource;
    if (!text)
        text = "";
    if (m_bQueue) {
        if (sound)
            ShowExclamationMark(true, InLevelM00() ? 0.0f : 10.0f, false);
        sInfoStruct entry{};
        entry.m_iInfoType = type;
        SDL_strlcpy(entry.m_szText, text, sizeof entry.m_szText);
        entry.m_iActiveOsdElement = element;
        // A text already listed is taken out first, so a repeat moves to its new place instead of
        // appearing twice. The comparison uses the entry's truncated copy, so overlong texts still
        // match their stored form.
        for (int i = 0; i < m_iCount; ++i) {
            if (std::strcmp(m_aInfos[i].m_szText, entry.m_szText) != 0)
                continue;
            for (int j = i; j + 1 < m_iCount; ++j) {
                m_aInfos[j] = m_aInfos[j + 1];
                m_alKeys[j] = m_alKeys[j + 1];
            }
            --m_iCount;
            break;
        }
        // Drops the last entry, which has the smallest key, so the Insert below finds room. Doing
        // this after the duplicate search keeps a repeated text from pushing out another one.
        if (m_iCount == kMaxInfos)
            --m_iCount;
        entry.m_iSoundId = TutorialSoundId(tutorialKey);
        // The time is stored in seconds while the key stays in ticks: 2560 ticks become 2.5.
        entry.m_fTimeAdded = float(InfoGameTicks()) / 1024.0f;
        Insert(entry, InfoGameTicks());
        return;
    }
    zstring total;
    uint32_t colour = 0xECECEC;
    if (type == kWarning || type == kInfo) {
        total = (std::string(label ? label : "") + " " + text).c_str();
        colour = type == kWarning ? 0xDC2300 : 0x00B8FF;
    } else {
        total = text;
    }
    m_sTotalString = total;
    const char* current = m_pCurrentTextFront ? m_pCurrentTextFront->GetText() : nullptr;
    // With a text on the display, ChangeText takes over from it; otherwise the pending target is
    // cleared and the new text is set directly.
    if (current && *current) {
        ChangeText(total.c_str(), int(colour), time);
    } else {
        m_szTargetText = "";
        SetColor(int(colour));
        SetText(total.c_str(), time);
    }
}

void ZInfoDisplay::ShowTickoffMark(bool show, float time)
{
    if (!show) {
        // Hiding sets both values to zero, so no fade-out follows.
        m_fTickTarget = m_fTickCurrent = 0.0f;
        return;
    }
    HudMenuSound(19);
    m_fTickDisplayTime = time;
    m_fTickShowTime = HudFrameSeconds();
    m_fTickTarget = 1.0f;
    // Starts just above zero because AllClear takes exactly 0 to mean that the mark is gone.
    m_fTickCurrent = 0.01f;
    m_bTickFadingIn = true;
    // Wakes FrameUpdate, which may have switched itself off.
    m_bUpdating = true;
}

void ZInfoDisplay::ShowExclamationMark(bool show, float time, bool sound)
{
    if (sound)
        HudMenuSound(17);
    if (!show) {
        m_fMarkTarget = m_fMarkCurrent = 0.0f;
        return;
    }
    m_fMarkDisplayTime = time;
    m_fMarkTarget = 1.0f;
    m_fMarkCurrent = 0.01f;
    m_fMarkShowTime = HudFrameSeconds();
    m_bMarkFadingIn = true;
    m_bUpdating = true;
}

bool ZInfoDisplay::AllClear()
{
    return m_fTickCurrent == 0.0f && m_fMarkCurrent == 0.0f && ZSimpleDisplay::AllClear();
}

void ZInfoDisplay::FrameUpdate()
{
    if (!m_bUpdating)
        return;
    ZSimpleDisplay::FrameUpdate();
    // An emptied hint has faded out.
    if (m_bHintShown && m_sTotalString.empty() && !m_bShow)
        m_bHintShown = false;
    if (UpdateFades(m_bTickFadingIn, m_bTickFadingOut, m_fTickDisplayTime, m_fTickShowTime, m_fTickTarget,
                    m_fTickCurrent, false))
        MarkAlpha(m_pTickoffMark, m_fTickCurrent);
    if (UpdateFades(m_bMarkFadingIn, m_bMarkFadingOut, m_fMarkDisplayTime, m_fMarkShowTime, m_fMarkTarget,
                    m_fMarkCurrent, false))
        MarkAlpha(m_pSymbol, m_fMarkCurrent);
    // Updates go on while anything is visible or still fading in; after that each frame costs one
    // test until the flag is set again.
    m_bUpdating = !AllClear() || m_bFadingIn || m_bTickFadingIn || m_bMarkFadingIn;
}

// What a load may change, kept to put back when the block stops short.
struct ZInfoDisplay::SLoadCopy {
    SSavedFields m_Simple;
    // The symbol's alpha comes first, then the tickoff mark's; -1 stands for a mark that is no
    // window object and is skipped on restoring.
    int m_aiMarkAlpha[2];
    int m_iCount;
    sInfoStruct m_aInfos[kMaxInfos];
    int32_t m_alKeys[kMaxInfos];
};

// Saving and loading must exchange the same fields in the same order: the base display, two
// alphas, the count, then four values per entry. Sound ids are not streamed and load as 0, and the
// sort keys are rebuilt from the times.
void ZInfoDisplay::LoadSave(ISerializerStream& stream, bool save)
{
    std::unique_ptr<SLoadCopy> before;
    if (!save) {
        before = std::make_unique<SLoadCopy>();
        before->m_Simple = SavedFields();
        int k = 0;
        for (ZGEOM* mark : {m_pSymbol, m_pTickoffMark})
            before->m_aiMarkAlpha[k++] = mark && mark->IsA<ZWINOBJ>() ? static_cast<ZWINOBJ*>(mark)->m_nAlpha : -1;
        before->m_iCount = m_iCount;
        std::memcpy(before->m_aInfos, m_aInfos, sizeof m_aInfos);
        std::memcpy(before->m_alKeys, m_alKeys, sizeof m_alKeys);
    }
    ExchangeSimple(stream, save);
    // The two marks' picture blocks, as their alphas.
    for (auto [name, mark] : {std::pair{"m_pSymbol", m_pSymbol}, std::pair{"m_pTickoffMark", m_pTickoffMark}}) {
        uint32_t alpha = mark && mark->IsA<ZWINOBJ>() ? static_cast<ZWINOBJ*>(mark)->m_nAlpha : 0;
        // Exchanged even when the mark is missing, so the fields after it stay in step.
        stream.Exchange(name, alpha);
        if (!save && mark && mark->IsA<ZWINOBJ>() && RTP::StreamSound(stream))
            static_cast<ZWINOBJ*>(mark)->SetAlpha(static_cast<unsigned char>(alpha > 255 ? 0 : alpha));
    }
    uint32_t count = uint32_t(m_iCount);
    stream.Exchange("iInfoListSize", count);
    if (save) {
        for (int i = 0; i < m_iCount; ++i) {
            sInfoStruct& e = m_aInfos[i];
            zstring text = e.m_szText;
            stream.Exchange("iInfoType", e.m_iInfoType);
            stream.Exchange("str", text);
            stream.Exchange("ActiveOsdElement", e.m_iActiveOsdElement);
            stream.Exchange("TimeAdded", e.m_fTimeAdded);
        }
        return;
    }
    m_iCount = 0;
    bool bad = false;
    // The loop also ends when the stream fails, so a count larger than the stored data cannot keep
    // it running.
    for (uint32_t i = 0; i < count && RTP::StreamSound(stream); ++i) {
        sInfoStruct e{};
        zstring text;
        stream.Exchange("iInfoType", e.m_iInfoType);
        stream.Exchange("str", text);
        stream.Exchange("ActiveOsdElement", e.m_iActiveOsdElement);
        stream.Exchange("TimeAdded", e.m_fTimeAdded);
        if (!RTP::StreamSound(stream))
            break;
        // The 2e6 second limit keeps the key within 32 bits: 2e6 x 1024 is 2.048e9, below
        // 2147483647. All four values have been read by now, so skipping the entry leaves the
        // stream at the next one.
        if (e.m_iInfoType < kInfo || e.m_iInfoType > kHint || e.m_iActiveOsdElement < 0 ||
            e.m_iActiveOsdElement > 6 || !std::isfinite(e.m_fTimeAdded) || std::fabs(e.m_fTimeAdded) > 2e6f) {
            bad = true;
            continue;
        }
        SDL_strlcpy(e.m_szText, text.c_str(), sizeof e.m_szText);
        // Entries were saved newest first and equal keys go behind earlier ones, so the saved
        // order survives loading.
        if (!Insert(e, int32_t(e.m_fTimeAdded * 1024.0f)))
            bad = true;
    }
    // Only a failed stream undoes the load; entries that are merely out of range are dropped and
    // the rest stay. The copy exists here because saving has already returned.
    if (!RTP::StreamSound(stream)) {
        RestoreFields(before->m_Simple);
        int k = 0;
        for (ZGEOM* mark : {m_pSymbol, m_pTickoffMark}) {
            const int alpha = before->m_aiMarkAlpha[k++];
            if (mark && mark->IsA<ZWINOBJ>() && alpha >= 0)
                static_cast<ZWINOBJ*>(mark)->SetAlpha(static_cast<unsigned char>(alpha));
        }
        m_iCount = before->m_iCount;
        std::memcpy(m_aInfos, before->m_aInfos, sizeof m_aInfos);
        std::memcpy(m_alKeys, before->m_alKeys, sizeof m_alKeys);
        SDL_Log("info display: the saved block stops short, the display keeps its state");
        return;
    }
    if (bad || count > uint32_t(kMaxInfos))
        SDL_Log("info display: %u saved infos, those out of range or past %d are left out", unsigned(count),
                kMaxInfos);
}
