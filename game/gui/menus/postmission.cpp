/*
 * Shows the result of the last mission and lets the player buy down notoriety with bribes. The
 * texts and gauges read a copy of the last completed level's statistics and turn it into amounts,
 * times, ratings and graphics. The bribe toggles exclude one another; each change runs through
 * UpdateIndicator, which previews the lower notoriety on the bar and puts the real value back.
 * Only a click on the navigator applies the chosen bribes to notoriety, money and statistics, and
 * then loads the next scene.
 */
#include "game/gui/menus/postmission.h"

#include "engine/foundation/sysinterface.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/notorietysystem.h"
#include "game/campaign/ratingsystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/menuformat.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>

namespace {

// One rating object serves all texts; it is built at the first call.
const ZRatingSystem& PostMissionRating()
{
    static const ZRatingSystem s_Rating;
    return s_Rating;
}

ZMoneySystem* PostMissionMoney()
{
    ZTK3GameData* game = MenuGameData();
    return game ? game->m_pMoneySystem : nullptr;
}

ZNotorietySystem* PostMissionNotorietyRules()
{
    ZTK3GameData* game = MenuGameData();
    return game ? game->m_pNotorietySystem : nullptr;
}

// The kind must be 0 to 2, an index into kNames. Null when the menu has no such element or when it
// is of another class.
ZGuiToggleBribes* PostMissionToggle(ZMenuElements* elements, int kind)
{
    IGUIElement* element = elements ? elements->GetGUIElement(ZGuiToggleBribes::kNames[kind]) : nullptr;
    return dynamic_cast<ZGuiToggleBribes*>(element);
}

bool PostMissionIdIs(const zstring& id, const char* name)
{
    return std::strcmp(id.c_str(), name) == 0;
}

// Negates in unsigned arithmetic, because -INT_MIN does not fit an int and would be undefined.
// That one value comes back as INT_MIN, which the caller's cast to unsigned reads as 2147483648.
int PostMissionAbs(int value)
{
    return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value;
}

}  // namespace

// --- money texts ---

zstring FormatDollar(const char* text, bool negative)
{
    // The text should hold plain digits, as the grouping counts characters from the end: "1234567"
    // has 6 characters left after the 1 and 3 after the 4, which gives "$1,234,567". Anything
    // beyond 63 characters is cut.
    char digits[64];
    SDL_strlcpy(digits, text ? text : "", sizeof digits);
    const size_t n = std::strlen(digits);
    // Room for the sign, the dollar, the digits, one comma for every three of them and the end
    // mark.
    char out[2 + sizeof digits + sizeof digits / 3 + 1];
    size_t o = 0;
    // An amount of zero gets no minus sign, so no "-$0" appears.
    if (negative && std::atoi(digits) != 0)
        out[o++] = '-';
    out[o++] = '$';
    for (size_t i = 0; i < n; ++i) {
        out[o++] = digits[i];
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out[o++] = ',';
    }
    out[o] = '\0';
    return zstring(out);
}

// The amount's own sign is dropped, and the flag alone decides on the minus: -5000 with false
// gives "$5,000", and 5000 with true gives "-$5,000".
zstring FormatDollar(int amount, bool negative)
{
    char digits[16];
    SDL_snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(PostMissionAbs(amount)));
    return FormatDollar(digits, negative);
}

zstring GroupTrailingAmount(const char* text)
{
    char source[256];
    SDL_strlcpy(source, text ? text : "", sizeof source);
    size_t end = std::strlen(source);
    size_t start = end;
    // Walks back over the digits at the end; what stands before them is copied as it is. "Total
    // 25000" becomes "Total 25,000", and a text that does not end in a digit comes back unchanged,
    // cut to 255 characters.
    while (start > 0 && source[start - 1] >= '0' && source[start - 1] <= '9')
        --start;
    char out[256 + 96];
    size_t o = 0;
    for (size_t i = 0; i < start; ++i)
        out[o++] = source[i];
    for (size_t i = start; i < end; ++i) {
        out[o++] = source[i];
        const size_t left = end - 1 - i;
        if (left > 0 && left % 3 == 0)
            out[o++] = ',';
    }
    out[o] = '\0';
    return zstring(out);
}

// All zeros when there is no linking object, so callers need no test of their own. The result is a
// copy; changing it does not touch the campaign.
sStatStruct PostMissionStats()
{
    sStatStruct s{};
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->GetLastCompletedLevelStats(s);
    return s;
}

// --- notoriety bar ---

int ZGuiNoterietyIndicator::BarWidth(int notoriety)
{
    // A record may hold any number; the bar shows it within 0..100.
    notoriety = SDL_clamp(notoriety, 0, 100);
    const float x = static_cast<float>(notoriety) * 0.01f;
    // A notoriety of 0 gives -1, the mark for a hidden bar, and not a bar of width 0. A value of
    // 50 gives half of kFullWidth.
    if (x == 0.0f)
        return -1;
    return static_cast<int>(x * static_cast<float>(kFullWidth));
}

void ZGuiNoterietyIndicator::readParams(const char** attributes, ZMenuElements* elements)
{
    ZXMLFrame::readParams(attributes, elements);
    // Kept for CalcNoterietyIndicator, which looks up the notoriety text there; the elements must
    // therefore outlive this bar's updates.
    m_pElements = elements;
}

void ZGuiNoterietyIndicator::ShowWidth(int width)
{
    // Recorded even when no frame exists, so it tells the width last asked for.
    m_iShownWidth = width;
    if (!m_pFrame)
        return;
    if (width < 0) {
        m_pFrame->Hide(true);
        return;
    }
    m_vSize[0] = static_cast<float>(width);
    m_pFrame->Hide(false);
    m_pFrame->SetSize(width, static_cast<int>(m_vSize[1]));
}

ZGUIElementLink ZGuiNoterietyIndicator::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZLevelLinking* linking = MenuLevelLinking();
    const int width = BarWidth(linking ? linking->GetNotoriety() : 0);
    // The width must stand in m_vSize before the base set-up, which builds the frame. The hidden
    // case is handled after it, as there is no frame to hide earlier.
    m_vSize[0] = static_cast<float>(width < 0 ? 0 : width);
    ZGUIElementLink link = ZXMLFrame::Setup(position, resources, parent);
    m_iShownWidth = width;
    if (width < 0 && m_pFrame)
        m_pFrame->Hide(true);
    return link;
}

// Shows the notoriety as the campaign holds it at this moment, without any bribes added.
void ZGuiNoterietyIndicator::CalcValue()
{
    ZLevelLinking* linking = MenuLevelLinking();
    ShowWidth(BarWidth(linking ? linking->GetNotoriety() : 0));
}

// Previews the chosen bribes by applying them to the real notoriety for a moment, refreshing the
// text and the bar from it, and writing the old value back. An early return placed between the
// changes and that last step would leave the bribes applied without payment.
void ZGuiNoterietyIndicator::CalcNoterietyIndicator(bool civi, bool police, bool identity)
{
    ZLevelLinking* linking = MenuLevelLinking();
    const ZNotorietySystem* rules = PostMissionNotorietyRules();
    if (!linking) {
        ShowWidth(-1);
        return;
    }
    const int saved = linking->GetNotoriety();
    if (rules) {
        if (civi)
            linking->IncNotoriety(rules->m_Modifiers.BribeInnocent);
        if (police)
            linking->IncNotoriety(rules->m_Modifiers.BribePolice);
        if (identity)
            linking->IncNotoriety(rules->m_Modifiers.NewIdentity);
    }
    // Refreshed while the preview value is in the campaign: a text with the id "NotorietyValue"
    // reads GetNotoriety, so after the restore it would show the old number.
    if (IGUIElement* value = m_pElements ? m_pElements->GetGUIElement("NotorietyValue") : nullptr)
        if (auto* block = dynamic_cast<ZTextBlock*>(value))
            block->SetText();
    CalcValue();
    // Written back as it was, not through IncNotoriety's clamp: looking changes nothing.
    linking->Active().notoriety = saved;
}

// --- voice indicator ---

ZGUIElementLink ZGuiVoiceIndicator::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // The bar starts with width 0, and the width from the menu's definition is kept aside, its
    // fraction dropped.
    m_iSavedWidth = static_cast<int16_t>(m_vSize[0]);
    m_vSize[0] = 0.0f;
    return ZXMLFrame::Setup(position, resources, parent);
}

void ZGuiVoiceIndicator::ReleaseResources(ZResourceManager* resources)
{
    // Put back so that the next Setup finds the defined width again; otherwise it would save the 0
    // set by the last one.
    m_vSize[0] = m_iSavedWidth;
    ZXMLFrame::ReleaseResources(resources);
}

// --- bribes ---

const char* const ZGuiToggleBribes::kNames[3] = {"BribesCivi", "BribesPolice", "BribesIdentity"};

// A toggle missing from the menu counts as not chosen. The first two must be active as well as
// chosen, while the identity toggle goes by its choice alone.
void ChosenBribes(ZMenuElements* elements, bool& civi, bool& police, bool& identity)
{
    ZGuiToggleBribes* c = PostMissionToggle(elements, 0);
    ZGuiToggleBribes* p = PostMissionToggle(elements, 1);
    ZGuiToggleBribes* i = PostMissionToggle(elements, 2);
    civi = c && c->m_bActive && c->Chosen();
    police = p && p->m_bActive && p->Chosen();
    identity = i && i->Chosen();
}

// Does nothing when the menu has no element "NoterietyIndicator" of the bar's class, so menus
// without the bar can use the toggles too.
void UpdateIndicator(ZMenuElements* elements)
{
    bool civi, police, identity;
    ChosenBribes(elements, civi, police, identity);
    IGUIElement* element = elements ? elements->GetGUIElement("NoterietyIndicator") : nullptr;
    if (auto* bar = dynamic_cast<ZGuiNoterietyIndicator*>(element))
        bar->CalcNoterietyIndicator(civi, police, identity);
}

void ZGuiToggleBribes::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIToggle::readParams(attributes, elements);
    m_pElements = elements;
}

ZGUIElementLink ZGuiToggleBribes::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // While the base set-up runs, OptionChanged is held off by this flag, because the other
    // toggles and the bar may not be built yet. The change is handled at the first Update instead.
    m_bInSetup = true;
    ZGUIElementLink link = ZGUIToggle::Setup(position, resources, parent);
    m_bInSetup = false;
    m_bPendingChange = true;
    return link;
}

void ZGuiToggleBribes::Update(bool)
{
    if (!m_bPendingChange)
        return;
    // Cleared before the call, so the delayed change is handled once per set-up.
    m_bPendingChange = false;
    OptionChanged();
}

void ZGuiToggleBribes::OptionChanged()
{
    if (m_bInSetup)
        return;
    ZGUIToggle::OptionChanged();
    const bool chosen = Chosen();
    // Choosing one bribe makes the other two inactive, and unchoosing it makes them active again:
    // with kind 0 chosen, kinds 1 and 2 are switched off.
    for (int kind = 0; kind < 3; ++kind)
        if (kind != m_iKind)
            if (ZGuiToggleBribes* other = PostMissionToggle(m_pElements, kind))
                other->SetActive(!chosen);
    // Comes last, because ChosenBribes looks at the active state that the loop has just changed.
    UpdateIndicator(m_pElements);
}

void ZGuiToggleBribes::SetActive(bool active)
{
    // The colour set is picked before the base class handles the new state. If the menu defines no
    // set of that name, the current one stays.
    if (m_pElements)
        if (ZColorSet* set = m_pElements->GetColorSet(active ? "CheckEnabled" : "CheckDisabled"))
            m_pColorSet = set;
    ZGUIToggle::SetActive(active);
}

void ZGuiToggleBribes::Click(int event, int, ZXMLGUISystem*)
{
    // ZW_SELECT2 moves the choice on; other events, ZW_SELECT among them, are ignored.
    if (event == ZW_SELECT2)
        SelectUp();
}

// The three toggles share one title and one text block, so the one in focus writes its own keys
// there. m_Text takes the key, and SetText then turns it into the shown text. m_iKind must be 0 to
// 2 for both tables.
void ZGuiToggleBribes::FocusUpdate()
{
    static const char* const kTitles[3] = {"Another/txtBribeCiviTitle", "Another/txtBribePoliceTitle",
                                           "Another/txtBribeIdentityTitle"};
    static const char* const kTexts[3] = {"Another/txtBribeCiviText", "Another/txtBribePoliceText",
                                          "Another/txtBribeIdentityText"};
    if (!m_pElements)
        return;
    if (auto* title = dynamic_cast<ZTextBlock*>(m_pElements->GetGUIElement("BribeInfoTitle"))) {
        title->m_Text = kTitles[m_iKind];
        title->SetText();
    }
    if (auto* text = dynamic_cast<ZTextBlock*>(m_pElements->GetGUIElement("BribeInfoText"))) {
        text->m_Text = kTexts[m_iKind];
        text->SetText();
    }
}

void ZBribesNavigator::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    m_pElements = elements;
}

// Makes the bribes final. The statistics are copied, changed and written back with SetStatistics,
// so they stay in step with the campaign's notoriety. Without the notoriety rules or the money
// system, the missing side changes by 0, but the bribe is still recorded.
void ZBribesNavigator::ApplyBribes(bool civi, bool police, bool identity)
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return;
    sStatStruct s{};
    linking->GetLastCompletedLevelStats(s);
    const ZNotorietySystem* rules = PostMissionNotorietyRules();
    const ZMoneySystem* money = PostMissionMoney();
    // Prices are stored as positive amounts and taken off here: a price of 10000 becomes
    // IncMoney(-10000). bribes_bought holds the number of the last bribe handled, not a count, so
    // the first and second together leave 2.
    auto bribe = [&](int notoriety, int price, uint32_t number) {
        linking->IncNotoriety(rules ? notoriety : 0);
        linking->IncMoney(money ? -price : 0);
        s.bribes_bought = number;
    };
    if (civi)
        bribe(rules ? rules->m_Modifiers.BribeInnocent : 0, money ? money->m_Prices.BribeInnocent : 0, 1);
    if (police)
        bribe(rules ? rules->m_Modifiers.BribePolice : 0, money ? money->m_Prices.BribePolice : 0, 2);
    if (identity)
        bribe(rules ? rules->m_Modifiers.NewIdentity : 0, money ? money->m_Prices.NewIdentity : 0, 3);
    // Read after the bribes, so the record holds the notoriety that results from them.
    s.total_notoriety = static_cast<uint32_t>(linking->GetNotoriety());
    linking->SetStatistics(s);
}

// The choice is read from the toggles at the click, and the bribes are applied before the next
// scene is asked for.
void ZBribesNavigator::Click(int event, int, ZXMLGUISystem*)
{
    if (event != m_iActivateButton)
        return;
    bool civi, police, identity;
    ChosenBribes(m_pElements, civi, police, identity);
    ApplyBribes(civi, police, identity);
    LoadNextScene("NextScene");
}

// --- account and rating ---

void ZPostMissionTextBlock::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTK3FormatTextBlock::readParams(attributes, elements);
    ReadText(m_ID, "ID", attributes);
}

void ZPostMissionTextBlock::SetText()
{
    ZTK3GameData* game = MenuGameData();
    if (PostMissionIdIs(m_ID, "AccountBalance")) {
        // The temporary string lives until Show returns, and Show keeps its own text in m_Shown,
        // so the pointer is not used afterwards.
        Show(game ? FormatDollar(game->m_LevelLinking.GetMoney(), false).c_str() : "LEVEL MISSING");
        return;
    }
    if (PostMissionIdIs(m_ID, "YourRating")) {
        const sStatStruct s = PostMissionStats();
        Show(PostMissionRating().GetRatingName(s.violence_rating, s.noise_rating, s.special_rating));
        return;
    }
    // Shown for an ID this block does not know, which makes a misspelt menu attribute visible on
    // screen.
    Show("UNKNOWN");
}

// --- breakdown ---

void ZMissionBreakDown::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTK3FormatTextBlock::readParams(attributes, elements);
    ReadText(m_ID, "ID", attributes);
    m_pElements = elements;
}

// The objective's number is the last character of a known id: "ObjectiveText2" gives '2' - '0' =
// 2. A null or any other id gives 0, which Setup takes as "no objective".
int ZMissionBreakDown::ObjectiveOf(const char* id)
{
    static const char* const kIds[] = {"ObjectiveText1", "Objective1", "ObjectiveText2",
                                       "Objective2",     "ObjectiveText3", "Objective3"};
    for (const char* known : kIds)
        if (id && std::strcmp(id, known) == 0)
            return known[std::strlen(known) - 1] - '0';
    return 0;
}

ZGUIElementLink ZMissionBreakDown::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // Cleared first, as the same element may be set up again for another mission. TextOf later
    // uses the flag for the reward of "Objective1".
    m_bObjectiveCompleted = false;
    if (const int objective = ObjectiveOf(m_ID.c_str())) {
        ZTK3GameData* game = MenuGameData();
        m_bObjectiveCompleted = game && game->m_BriefingControl.IsObjectiveCompleted(objective);
        // The colour is chosen before the base set-up, so the block is built with it. Without game
        // data the objective counts as not completed and turns red.
        if (m_pElements)
            if (ZColorSet* set = m_pElements->GetColorSet(m_bObjectiveCompleted ? "MegaGreen" : "MegaRed"))
                m_pColorSet = set;
    }
    return ZTK3FormatTextBlock::Setup(position, resources, parent);
}

// Adds up what the mission costs. At most 20 innocents and 20 policemen are charged: 25 innocents
// at 5000 each cost 100000, not 125000. Weapons left behind are charged one by one, the suit once.
// Without the money system the cost is 0.
int ZMissionBreakDown::GetExpenses(const sStatStruct& s, const ZMoneySystem* money)
{
    if (!money)
        return 0;
    const sPricesStruct& p = money->m_Prices;
    // The counts compare unsigned, as they are stored.
    const uint32_t innocents = s.innocents_killed < 20u ? s.innocents_killed : 20u;
    const uint32_t police = s.policemen_killed < 20u ? s.policemen_killed : 20u;
    // Summed as unsigned, so very large counts wrap around and do not run into signed overflow.
    const uint32_t sum = innocents * static_cast<uint32_t>(p.InnocentDamageControl) +
                         police * static_cast<uint32_t>(p.PoliceDamageControl) +
                         s.custom_weapons_left_on_level * static_cast<uint32_t>(p.RetrieveWeapons) +
                         (s.suit_left_on_level ? static_cast<uint32_t>(p.ReplacementSuit) : 0u);
    return static_cast<int>(sum);
}

int ZMissionBreakDown::GetExpenses() const
{
    return GetExpenses(PostMissionStats(), PostMissionMoney());
}

void ZMissionBreakDown::TextOf(const sStatStruct& s, zstring& out) const
{
    char text[128];
    // The value is cut to a signed 32-bit number before printing, so a stored count of 4294967295
    // shows as -1.
    auto number = [&](int64_t value) {
        SDL_snprintf(text, sizeof text, "%lld", static_cast<long long>(static_cast<int32_t>(value)));
        out = text;
    };
    out = "FIXME";
    const char* id = m_ID.c_str();
    auto is = [id](const char* a) { return std::strcmp(id, a) == 0; };
    const ZMoneySystem* money = PostMissionMoney();
    ZTK3GameData* game = MenuGameData();
    if (is("Expenses")) {
        // Costs are shown with a minus sign and without dollar or commas, as in "-5000"; the
        // separate test keeps zero from becoming "-0".
        const int expenses = GetExpenses(s, money);
        if (expenses) {
            SDL_snprintf(text, sizeof text, "-%d", expenses);
            out = text;
        } else {
            out = "0";
        }
    } else if (is("LevelTime") || is("Time")) {
        // The mission time counts ticks of 1/1024 s, as every clock of the game does.
        const uint32_t seconds = s.time / 1024u;
        // A time of 3814400 ticks is 3725 seconds and shows as 01:02:05. Hours are not wrapped, so
        // they may take more than two digits.
        SDL_snprintf(text, sizeof text, "%02i:%02i:%02i", static_cast<int>(seconds / 3600u),
                     static_cast<int>((seconds % 3600u) / 60u), static_cast<int>(seconds % 60u));
        out = text;
    } else if (is("Saves")) {
        number(s.num_saves);
    } else if (is("txtTotalKills")) {
        // The first count is widened to 64 bits, which carries the whole sum along, so adding the
        // unsigned counts does not wrap.
        number(int64_t(s.targets_killed) + s.enemies_killed + s.innocents_killed + s.policemen_killed);
    } else if (is("ShotsFired") || is("txtShotsFired")) {
        number(s.shots_fired);
    } else if (is("txtShotsHit")) {
        number(s.shots_hit);
    } else if (is("txtAccidentKills")) {
        number(s.accident_kills);
    } else if (is("txtHeadShots")) {
        number(s.head_shots);
    } else if (is("txtCoversBlown")) {
        number(s.cover_blown);
    } else if (is("txtWitnesses")) {
        number(s.witnesses);
    } else if (is("txtCameraCaught")) {
        out = MenuLocalText("AllLevels/Interface", s.caught_on_tape ? "Yes2" : "No2");
    } else if (is("Accuracy")) {
        // No shots fired gives 0.00% and avoids a division by zero; 3 hits out of 8 shots give
        // 37.50%.
        const float accuracy = s.shots_fired ? static_cast<float>(s.shots_hit) * 100.0f / static_cast<float>(s.shots_fired) : 0.0f;
        SDL_snprintf(text, sizeof text, "%2.02f%%", static_cast<double>(accuracy));
        out = text;
    } else if (is("Enemies")) {
        number(s.enemies_killed);
    } else if (is("PoliceKills")) {
        number(s.policemen_killed);
    } else if (is("CiviKills")) {
        number(s.innocents_killed);
    } else if (is("Changes")) {
        number(s.disguises_used);
    } else if (is("BodieFound") || is("txtBodiesFound")) {
        number(int64_t(s.bodies_found) + s.target_bodies_found);
    } else if (is("CloseKills") || is("txtCombatKills")) {
        number(s.close_combat_kills);
    } else if (is("LevelRank") || is("Rating")) {
        out = PostMissionRating().GetRatingName(s.violence_rating, s.noise_rating, s.special_rating);
    } else if (is("NotorietyValue")) {
        if (game) {
            // During a preview by CalcNoterietyIndicator this is the value with the chosen bribes,
            // not the saved one.
            SDL_snprintf(text, sizeof text, "%d/100", game->m_LevelLinking.GetNotoriety());
            out = text;
        } else {
            out = "0/0";
        }
    } else if (is("TotalPayment")) {
        out = FormatDollar(static_cast<int>(s.money), false);
    } else if (money) {
        // Worked out once for the two ids below that use it: the targets' money, which must leave
        // it out, and the bonus itself.
        const int bonus = PostMissionRating().GetRatingMoney(s.violence_rating, s.noise_rating, s.special_rating);
        if (is("DamageControl")) {
            out = FormatDollar(money->CalculateDamageControlExpense(&s), true);
        } else if (is("PrimaryTargets")) {
            // The mission's money is stored as 0 when its expenses outweighed its rewards; the
            // sum no longer gives the objectives' money then, which is taken as it is.
            const int64_t e = s.money > 0 ? int64_t(static_cast<int32_t>(s.money)) + money->CalculateExpenses(&s) - bonus
                                          : int64_t(money->CalculateObjectiveMoney(&s));
            // With money 100000, expenses 20000 and a bonus of 5000, e is 115000: the costs are
            // added back and the bonus is taken out. It is computed in 64 bits and limited to
            // INT32_MAX before the cast, so large sums do not change their sign.
            const int64_t magnitude = e < 0 ? -e : e;
            out = FormatDollar(static_cast<int>(magnitude > INT32_MAX ? INT32_MAX : magnitude), false);
        } else if (is("Gross")) {
            out = "600000";
        } else if (is("RatingBonus")) {
            out = FormatDollar(bonus, false);
        } else if (is("SuitRetrieval")) {
            out = FormatDollar(money->CalculateReplacemenSuitExpense(&s), true);
        } else if (is("CustomWeaponsRetrieval")) {
            out = FormatDollar(money->CalculateRetrieveWeaponsExpense(&s), true);
        } else if (is("Objective1") && game) {
            // Coloured by objective 1, the reward shown is the level's second entry.
            const uint32_t level = s.current_level;
            // The level comes from the stored statistics and indexes the reward table, so it is
            // checked against kLevels first. An objective not completed shows 0.
            if (m_bObjectiveCompleted && level < static_cast<uint32_t>(sPricesStruct::kLevels))
                number(money->m_Prices.ObjectiveRewards[level][1]);
            else
                out = "0";
        }
    }
}

void ZMissionBreakDown::SetText()
{
    zstring text;
    // The statistics are fetched anew at each call, so the text follows changes made since the
    // set-up.
    TextOf(PostMissionStats(), text);
    Show(text.c_str());
}

// --- gauges ---

void ZLevelPerformance::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGraphic::readParams(attributes, elements);
    ReadInt(m_iPos, attributes, "Pos");
}

// A system option named by m_pOption overrides the mission's statistic: its number is used as it
// is, and a value that is no number gives 0. Otherwise the statistic is divided by 10 with the
// rest dropped, so 57 gives level 5.
int ZLevelPerformance::LevelValue(int statistic) const
{
    const char* option = nullptr;
    if (g_pSysInterface && g_pSysInterface->GetOption(m_pOption, &option) && option) {
        int value = 0;
        if (SDL_sscanf(option, "%d", &value) == 1)
            return value;
        return 0;
    }
    return statistic / 10;
}

ZGUIElementLink ZLevelPerformance::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    const sStatStruct s = PostMissionStats();
    // One class serves both gauges; m_bNoise chooses between the noise and the violence of the
    // mission.
    const int level = LevelValue(static_cast<int>(m_bNoise ? s.noise : s.violence));
    // The graphic's name is filled in before ZGraphic::Setup builds the graphic from it.
    SDL_strlcpy(m_szGraphic, GraphicFor(level), sizeof m_szGraphic);
    return ZGraphic::Setup(position, resources, parent);
}

// --- generic texts ---

void ZTextBlockGeneric::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTK3FormatTextBlock::readParams(attributes, elements);
    ReadText(m_ID, "ID", attributes);
}

// Shows the price of a bribe by the block's ID. The names here are not all those of the toggles in
// kNames: "BribePolice" stands here, "BribesPolice" there. Without the money system the price ids
// end at "UNKNOWN" too.
void ZTextBlockGeneric::SetText()
{
    if (PostMissionIdIs(m_ID, "LoginStatus")) {
        Show("...");
        return;
    }
    if (const ZMoneySystem* money = PostMissionMoney()) {
        const sPricesStruct& p = money->m_Prices;
        if (PostMissionIdIs(m_ID, "BribesCivi")) {
            Show(FormatDollar(p.BribeInnocent, false).c_str());
            return;
        }
        if (PostMissionIdIs(m_ID, "BribePolice")) {
            Show(FormatDollar(p.BribePolice, false).c_str());
            return;
        }
        if (PostMissionIdIs(m_ID, "BribeIdentity")) {
            Show(FormatDollar(p.NewIdentity, false).c_str());
            return;
        }
    }
    Show("UNKNOWN");
}
