// The M08 level classes whose behaviour is still to come, each in its least form: its record, its
// base, its property codes after its base's in import order, its saved statics with their first
// values, and a root that suspends. They keep the module's class list whole in its order.
#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptsection.h"

#include <cstring>

namespace M08 {

// The base macros below need only addresses inside the library, so the table can name its bases
// without reading their contents.
extern SLibraryRecords g_Library;

namespace {

// Each code stands for one value, so a list such as R, T means a reference followed by a float.
constexpr uint16_t R = MissionProp(kMpRef);
constexpr uint16_t I = MissionProp(kMpInt);
constexpr uint16_t T = MissionProp(kMpFloat);

// Keeps the saved values of three classes beside the rows that describe them. Each row array has
// one place per saved field and one for the closing row: six fields and the end make 7, one field
// and the end make 2. A new field needs a larger array as well as a row.
struct SLeastStatics {
    SSocializingtouristStatics m_Social;
    SPokerplayerStatics m_Poker;
    SDrunkatdoorStatics m_Drunk;
    SPcStaticRow m_aSocialRows[7];
    SPcStaticRow m_aPokerRows[2];
    SPcStaticRow m_aDrunkRows[2];
};
extern SLeastStatics s_Statics;
// Packs the field's size in bytes above the low eight bits, which stay 0: a field of 4 bytes gives
// 4 << 8, or 1024. For an array, sizeof covers all its elements. The closing rows carry 5 and a
// null address instead.
#define KVN_M08_ROW_(field) {static_cast<uint32_t>(sizeof(field)) << 8, 0, &field}
KVN_SCRIPT_DATA(M08) SLeastStatics s_Statics = {
    {},
    {},
    {},
    {KVN_M08_ROW_(s_Statics.m_Social.savedRegisteredTourists), KVN_M08_ROW_(s_Statics.m_Social.savedRegisteredSpots),
     KVN_M08_ROW_(s_Statics.m_Social.savedTouristScripts), KVN_M08_ROW_(s_Statics.m_Social.savedSpotOwners),
     KVN_M08_ROW_(s_Statics.m_Social.savedSocialAnimationActive),
     KVN_M08_ROW_(s_Statics.m_Social.savedSocialAnimationTourist), {5, 0, nullptr}},
    {KVN_M08_ROW_(s_Statics.m_Poker.savedChatLineIndex), {5, 0, nullptr}},
    {KVN_M08_ROW_(s_Statics.m_Drunk.savedAnim_Special_TryDoor), {5, 0, nullptr}}};
#undef KVN_M08_ROW_

void SocializingtouristInitialize()
{
    // The clear must come first, as it would wipe the kNoTourist written after it. It also
    // requires the structure to remain plain data.
    std::memset(&s_Statics.m_Social, 0, sizeof s_Statics.m_Social);
    s_Statics.m_Social.savedSocialAnimationTourist = kNoTourist;
}
void PokerplayerInitialize()
{
    s_Statics.m_Poker.savedChatLineIndex = 0;
}
void DrunkatdoorInitialize()
{
    s_Statics.m_Drunk.savedAnim_Special_TryDoor = 0;
}

// Looked up by the kM08 index, so the order must be that of the constants. A name has room for 39
// characters and its terminator; the longest here has 36.
KVN_SCRIPT_DATA(M08) char s_aszNames[kM08LeastForms][40] = {
    "M08_Keyguard",          "M08_Captain",
    "M08_Waitforcheckinside", "M08_M08_Kissingguard", "M08_M08_Kissingguest",
    "M08_Pokerguy",          "M08_Engineguy",
    "M08_Eatingtourist",
    "M08_Buffetwaitergator", "M08_Champagnetourist",  "M08_Drunktourist",
    "M08_Shovelguy",         "M08_Chef",              "M08_Cakechef",
    "M08_Socializingtourist", "M08_Socializingtouriststartup",
    "M08_M08_Vipwaiteratdoor", "M08_M08_Pokerplayer", "M08_M08_Pianoplayer",
    "M08_M08_Buffetwaiter",  "M08_M08_Gangmember",    "M08_M08_Useable_Randomtalk",
    "M08_M08_Useable_Drunkatdoor", "M08_M08_Socializingtouristlistscript", "M08_M08_Gangmemberfrisk"};

#define KVN_M08_GUARD_ &g_Library.m_Guard.m_Class
#define KVN_M08_CIVILIAN_ &g_Library.m_Civilian.m_Class
#define KVN_M08_OBJECT_ &g_Library.m_Useable.m_aClasses[kUseObject].m_Class
#define KVN_M08_WAITER_ &g_Basewaiter.m_Class
// Points into the table being defined. Only the address is used, so an entry may name this base
// although it stands further down.
#define KVN_M08_SOCIAL_ &g_aLeastForms[kM08Socializingtourist].m_Class
// For classes without saved statics: the two nulls take the places of the initializer and the
// rows. __VA_OPT__ drops the comma when a class adds no properties, as with Waitforcheckinside.
#define KVN_M08_LEAST_(i, base, ...) KVN_MISSION_LEAST_INIT(s_aszNames[i], base, nullptr, nullptr __VA_OPT__(, ) __VA_ARGS__)

}  // namespace

// The index in each line picks the name, not the slot, which follows from position alone. Entries
// must therefore stand in the order of the constants, or KVN_M08_SOCIAL_ and LeastFormsUse would
// reach the wrong class.
KVN_SCRIPT_DATA(M08) SMissionLeastForm g_aLeastForms[kM08LeastForms] = {
    KVN_M08_LEAST_(kM08Keyguard, KVN_M08_GUARD_, I, R, I, R, R, I),
    KVN_M08_LEAST_(kM08Captain, KVN_M08_CIVILIAN_, R),
    KVN_M08_LEAST_(kM08Waitforcheckinside, KVN_M08_GUARD_),
    KVN_M08_LEAST_(kM08Kissingguard, KVN_M08_GUARD_, R, R, R, I, I),
    KVN_M08_LEAST_(kM08Kissingguest, KVN_M08_CIVILIAN_, R, R, R, I, I),
    KVN_M08_LEAST_(kM08Pokerguy, KVN_M08_SOCIAL_, R, R),
    KVN_M08_LEAST_(kM08Engineguy, KVN_M08_WAITER_),
    KVN_M08_LEAST_(kM08Eatingtourist, KVN_M08_CIVILIAN_, R, R, R, R, I),
    KVN_M08_LEAST_(kM08Buffetwaitergator, KVN_M08_WAITER_, I, I, I),
    KVN_M08_LEAST_(kM08Champagnetourist, KVN_M08_SOCIAL_, I, R, I, I, I, I, R),
    KVN_M08_LEAST_(kM08Drunktourist, KVN_M08_CIVILIAN_, R),
    KVN_M08_LEAST_(kM08Shovelguy, KVN_M08_WAITER_, R, R),
    KVN_M08_LEAST_(kM08Chef, KVN_M08_WAITER_, R, R, R, R, R, R, I, I, I, I, R, R, R, I, R, R),
    KVN_M08_LEAST_(kM08Cakechef, KVN_M08_CIVILIAN_, I, I, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM08Socializingtourist], KVN_M08_CIVILIAN_, &SocializingtouristInitialize,
                           s_Statics.m_aSocialRows, I, R),
    KVN_M08_LEAST_(kM08Socializingtouriststartup, KVN_M08_SOCIAL_, R, R),
    KVN_M08_LEAST_(kM08Vipwaiteratdoor, KVN_M08_WAITER_, R, I, R),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM08Pokerplayer], KVN_M08_CIVILIAN_, &PokerplayerInitialize,
                           s_Statics.m_aPokerRows, I, R, R),
    KVN_M08_LEAST_(kM08Pianoplayer, KVN_M08_WAITER_, R, I, R),
    KVN_M08_LEAST_(kM08Buffetwaiter, KVN_M08_WAITER_, R, R, R, R, R, R, R),
    KVN_M08_LEAST_(kM08Gangmember, KVN_M08_GUARD_, R, R, R, R),
    KVN_M08_LEAST_(kM08UseableRandomtalk, KVN_M08_OBJECT_, R, T),
    KVN_MISSION_LEAST_INIT(s_aszNames[kM08UseableDrunkatdoor], KVN_M08_OBJECT_, &DrunkatdoorInitialize,
                           s_Statics.m_aDrunkRows, R, R),
    KVN_M08_LEAST_(kM08Socializingtouristlistscript, nullptr),
    KVN_M08_LEAST_(kM08Gangmemberfrisk, KVN_M08_GUARD_),
};

void LeastFormsUse(SLibraryRecords&)
{
    // The socializing tourist stands after classes derived from it in the level's order: it is
    // filled first (the waiter base, a built class, is filled before the least forms).
    MissionLeastUse(&g_aLeastForms[kM08Socializingtourist]);
    // In table order alone, Pokerguy at 5 and Champagnetourist at 9 would be filled before their
    // base at 14. The test keeps that base from being filled twice. Another class placed ahead of
    // its base in this table would need the same treatment.
    for (int i = 0; i < kM08LeastForms; ++i)
        if (i != kM08Socializingtourist)
            MissionLeastUse(&g_aLeastForms[i]);
}

// This and the two accessors below return the live storage that the rows point at, not a copy, so
// a write through the reference changes the saved value itself.
SSocializingtouristStatics& SocializingtouristStatics()
{
    return s_Statics.m_Social;
}
SPokerplayerStatics& PokerplayerStatics()
{
    return s_Statics.m_Poker;
}
SDrunkatdoorStatics& DrunkatdoorStatics()
{
    return s_Statics.m_Drunk;
}

}  // namespace M08
