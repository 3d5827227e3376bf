// The difficulty settings the characters read, with the game's defaults (the same for every
// difficulty). "DifficultySettings.xml" is not read yet, so these values are the ones in use.
#pragma once

struct SDifficultySettings {
    float SeeThroughDisguiseSpeed = 1.0f;
    float SeeThroughDisguiseDistance = 0.5f;
    float ForgetDisguiseSpeed = 2.0f;
    float ActorRelaxedVisionRange = 3000.0f;
    float ActorRelaxedFOV = 60.0f;
    float ActorAlertVisionRange = 5000.0f;
    float ActorAlertFOV = 120.0f;
    float FriskIntrusionDecayTime = 1.0f;
    float SmallWeaponVisibleMultiplierCivilian = 1.0f;
    float SmallWeaponVisibleMultiplierGuard = 1.0f;
    // What the player starts with: health, the damage it takes, the damage of hits by bone
    // group, and whether head hits count as such.
    int PlayerStartHealth = 60;
    float PlayerDamageTaken = 1.0f;
    float PlayerDamageBoneGroup = 1.0f;
    bool PlayerHeadHitsCount = false;
    // The speed characters draw their weapons at is scaled by this.
    float DrawSpeedMultiplier = 1.0f;
};
