/*
 * Supplies the sound module with the perception events and the room noise factors.
 * RegisterAudioEvents first overwrites four loudness values in the shared event table, so the
 * numbers written there for shot, pain, death and footstep do not survive a call. Both tables then
 * go to the module with their counts.
 */
#include "game/campaign/tk3audioevents.h"

#include "game/campaign/tk3gamedata.h"

SAudioEvent TK3AudioEvents[kTK3AudioEventCount] = {
    {0, "None", 0.0f, 0, 0},
    {1, "Shot", 20.0f, 3, 10},
    {2, "ShotSilenced", 7.0f, 0, 10},
    {3, "ShotSilenced", 3.0f, 0, 10},
    {4, "Pain", 7.0f, 0, 10},
    {5, "Die", 7.0f, 0, 10},
    {6, "Strangulate", 5.0f, 0, 10},
    {7, "CutThroat", 5.0f, 0, 10},
    {8, "FootStep", 5.0f, 0, 1},
    {9, "WeaponDrawn", 3.0f, 0, 5},
    {10, "Weapon_Reload", 3.0f, 0, 4},
    {11, "BulletImpact", 4.0f, 0, 5},
    {12, "Alarm_local", 30.0f, 3, 10},
    {13, "Alarm_global", 30.0f, 3, 10},
    {14, "Explosion", 50.0f, 3, 10},
    {15, "HelpRequest", 5.0f, 3, 8},
    {16, "DOOR", 4.0f, 0, 3},
    {17, "DISTRACTION", 6.0f, 0, 3},
    {18, "Moaning", 3.0f, 0, 4},
    {19, "TeskerSuspicious", 5.0f, 0, 4},
    {20, "TeskerThreatening", 10.0f, 0, 4},
    {21, "ShotLowVelAmmo", 10.0f, 0, 10},
};

SAudioEventNoiseLevel TK3NoiseLevels[kTK3NoiseLevelCount] = {
    {0, 2.0f}, {1, 1.5f}, {2, 1.0f}, {3, 0.61f}, {4, 0.2f}, {5, 0.0f},
};

void RegisterAudioEvents()
{
    // The cast gives null both without game data and for another game data type. The four rows
    // then take the ranges of a default-constructed record, not the table's numbers.
    const auto* game = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    const sDifficultySettings settings = game ? game->GetActiveDifficultySettings() : sDifficultySettings();
    // These subscripts are kind numbers, so the rows must keep their order.
    TK3AudioEvents[1].m_fLoudness = settings.ShotHearingRange;
    TK3AudioEvents[4].m_fLoudness = settings.ScreamHearingRange;
    TK3AudioEvents[5].m_fLoudness = settings.ScreamHearingRange;
    TK3AudioEvents[8].m_fLoudness = settings.CheckFootstepsBehindRange;
    if (ZDllSound* sound = Audio::Module())
        sound->RegisterAudioEvents(TK3AudioEvents, kTK3AudioEventCount, TK3NoiseLevels, kTK3NoiseLevelCount);
}
