#!/usr/bin/env python3
"""The game item kinds: their names by value (value = position in NAMES).

  tk3itemtypes.py inc    writes the C++ enumeration and name table (tk3itemtypelist.inc)
  tk3itemtypes.py names  prints the names, one a line (the tests compare the table with them)

Ten names occur twice; a lookup by name yields the lower value, so the later enumerator carries
its value as a suffix.
"""
import sys

NAMES = [
    'NoType', 'Item_LockPick', 'Custom_Pistol', 'Custom_Pistol_PICKUP',
    'Custom_SniperRifle', 'Custom_SubMachineGun', 'Custom_AssaultRifle', 'Custom_ShotGun',
    'Equip_Bomb_01', 'Equip_BombRemote_01', 'Gun_Browning_01', 'Gun_DesertEagle_01',
    'Gun_HKusp_01', 'Gun_HKusp_Silenced_01', 'Gun_Mauser_01', 'Gun_PropMauser_01',
    'Gun_NailGun_01', 'Gun_SixShooter_01', 'Gun_SnubNosed_01', 'Gun_Taurus_01',
    'Gun_Albino_01', 'Rifle_Airrifle_01_unused', 'Rifle_Airrifle_Tranquilizer_01', 'Rifle_Enfield_01',
    'Rifle_FN2000_01', 'Rifle_M14_01', 'Rifle_Remington_01', 'Rifle_SG552_01',
    'Sniper', 'SniperRifle_Browning_01', 'SniperRifle_Dragunov_01', 'SniperRifle_SakoTRG_01',
    'SMG_FamaeSAF_01', 'SMG_MP5_01', 'SMG_MP7_01', 'SMG_RugerMP9_01',
    'SMG_SteyrTMP_01', 'CC_BaseballBat_01', 'CC_FiberWire_01', 'CC_FireExtinguisher_01',
    'CC_Knife_Bowie_01', 'CC_Knife_Butterfly_01', 'CC_Knife_Kitchen_01', 'CC_Knife_Throwing_01',
    'CC_NailFile_01', 'CC_Pens_01', 'CC_PickAxe_01', 'CC_StunGun_01',
    'CC_Sword_Cane_01', 'CC_Sword_Cane_03', 'CC_Sword_Marine_01', 'CC_Syringe_Anastetic_01',
    'CC_Syringe_HeartAttack_01', 'CC_Syringe_Laxative_01', 'CC_Syringe_Poison_01', 'CC_HedgeCutter_01',
    'CC_Pitchfork_01', 'CloseCombatSword', 'CloseCombatChloroform', 'CloseCombatGolfclub',
    'CloseCombatKitchenKnife', 'Suitcase', 'KeyLocker', 'FlowerBuket_01',
    'CrateGrocery', 'PartyInvitation_01', 'WineGlass_01', 'Sausages_01',
    'Ammo_45ACP_01', 'Ammo_Blank', 'Ammo_Dart_Tranquilizer_01', 'Ammo_Magnum_01',
    'Ammo_NailGun_01', 'Ammo_Pistol_01', 'Ammo_Prop_Mauser_01', 'Ammo_Rifle_01',
    'Ammo_ShotGun_01', 'Ammo_SMG_01', 'Ammo_Sniper_01', 'Ammo_Custom_AssaultRifle_01',
    'Ammo_Custom_Pistol_01', 'Ammo_Custom_ShotGun_01', 'Ammo_Custom_Sniper_01', 'Ammo_Custom_SubMachineGun_01',
    'Scope_CameraTV_01', 'Item_Poison_01', 'Item_Cello_01', 'Item_Cello_Bow_01',
    'Item_KeyCard_LightControl_01', 'Container_ToolBoxCarpenter_01', 'Item_WardrobeTicket_01', 'Item_NoteExecutioner_01',
    'Container_SuitcaseNegotiator_01', 'Container_ToolBoxMechanic_01', 'Item_BrothelPass_01', 'Food_GlassDrink_01',
    'Container_RifleFlightcase_01', 'Item_MaskParty_01', 'Item_KeyStorage_01', 'Container_CrateKitchen_01',
    'Item_KeyCard_Elevator_01', 'Al07_Food', 'Item_KeyM11Office', 'Container_BeerCase_01',
    'Container_BibleHollow_01', 'Container_Briefcase_01', 'Container_Briefcase_Afrikaner_01', 'Container_Briefcase_Diamonds_01',
    'Container_Briefcase_Sheik_01', 'Container_BucketChicken_01', 'Container_CrateCatering_01', 'Container_CrateDonuts_01',
    'Container_GarbageCan_01', 'Container_GiftBox_01', 'Container_Rifle_01', 'Food_Aphrodiciac_01',
    'Food_BottleBaklava_01', 'Food_BottleChampagne_01', 'Food_BottleCleanser_01', 'Food_BottleLiqour_01',
    'Food_BottleMartini_01', 'Food_BottlePort_01', 'Food_BottleVodka_01', 'Food_BottleWhiskey_01',
    'Container_Cake_01', 'Food_ChickenMorsel_01', 'Food_CupCoffee_01', 'Food_FlaskMetal_01',
    'Food_GlassLiquor_01', 'Food_GlassMartini_01', 'Food_GlassWine_01', 'Food_SantaPort_01',
    'Item_AdmissionPaper_01', 'Item_Balloon_01', 'Item_BoxClosed_01', 'Item_CartLaundry_01',
    'Item_CoffeeMachine_01', 'Item_Diamonds_01', 'Item_DNA_01', 'Item_HatDevil_01',
    'Item_HatEngel_01', 'Item_HatUnicorn_01', 'Item_HeartVIP_01', 'Item_HelmetPilot_01',
    'Item_KeyBoat_01', 'Item_KeyCard_01', 'Item_KeyCard_Cabin_01', 'Item_KeyCard_Cabin_02',
    'Item_KeyCard_Cabin_03', 'Item_KeyCard_Cabin_Master_01', 'Item_KeyCard_Universal_01', 'Item_KeyCard_WH_01',
    'Item_KeyCard_WH_Senior_01', 'Item_KeyClinicCells_01', 'Item_KeyClinicRoom_01', 'Item_KeyCrew_01',
    'Item_KeyHelicopter_01', 'Item_KeyMansion_01', 'Item_KeyPoolHouse_01', 'Item_KeySedanLuxury_01',
    'Item_Money_01', 'Item_Necklace_01', 'Item_NoteRifle_01', 'Item_ParcelPictures_01',
    'Item_PartyInvitation_01', 'Item_PassLounge_01', 'Item_PassVIP_01', 'Item_PhoneNumberSheik_01',
    'Item_PhotoTesker_01', 'Item_PhotosGovSon_01', 'Item_Poison_01', 'Item_Radio_01',
    'Item_Sack_01', 'Food_Sausage_01', 'Item_VestKevlar_01', 'Item_WalkieTalkie_01',
    'Scope_Camera_01', 'Scope_CameraTV_01', 'Equip_Goggles_NV_01', 'Food_Burger_01',
    'Food_Burger_02', 'Food_BottleBeer_01', 'Item_PyroFlaskExplodes_01', 'Item_PyroFlask_01',
    'Item_GunMauser_01', 'Item_KeyStorage_01', 'Gun_SnubNosed_01', 'CC_Scythe_01',
    'CC_Knife_Stiletto_01', 'Item_Pen_01', 'Item_Paper_01', 'Item_Dishcloth_01',
    'Item_Dumbbell_01', 'Item_ChipsMoney_01', 'Food_BottleBeer_01', 'Container_SuitcaseSniper_01',
    'Item_PhotoTarget1_01', 'Item_PhotoTarget2_01', 'Item_PhotoTarget3_01', 'CC_Syringe_HeartAttack_01',
    'CC_Knife_MeatCleaver_01', 'CC_Hammer_01', 'CC_Shovel_01', 'Food_GlassWhisky_01',
    'Item_MobilePhone_01', 'Item_WaitressTray_01', 'Item_FishingPole_01', 'Item_FishingRod_01',
    'Item_KeyCard_Universal_02_01', 'Item_SecurityDevice_01', 'Item_BookSmallLeft_01', 'Item_Scope_SLRCamera_01',
    'Item_Scope_SLRCameraFlash_01', 'Item_VHSCassette_01', 'Item_GasolineCan_01', 'Item_Tray_01',
    'Container_TrayBurger_01', 'Item_Plate_01', 'Item_TeddyBear_01', 'Item_PoolCleanerNet_01',
    'Item_BalloonDeflated_01', 'Item_BalloonSmall_01', 'Item_BalloonMedium_01', 'Item_BalloonLarge_01',
    'Item_KeyCard_Tesker_01', 'Item_medicineTray_01', 'Item_VoiceRecorder_01', 'Item_KeyCard_Afrikaaner_01',
    'Item_Microphone_01', 'Item_Paintbrush_01', 'Item_Book_01', 'Item_GiftPackage_01',
    'Item_trash_01', 'Item_Fork_01', 'Item_Knife_01', 'CC_Screwdriver_01',
    'Item_KeyCard_Rehab_01', 'Food_BottleEmpty_01', 'Food_BottleCoke_01', 'Item_WhitehousePaper_01',
    'Item_CroupierRake_01', 'Item_ChipsMoneyA_01', 'Item_Shoes_01', 'Item_Sponge_01',
    'Item_ThreeCards_01', 'Item_CardFan_01', 'Item_card_01', 'Item_KeyCard_RatClub_01',
    'Item_Cigarette_01', 'Item_KeyCard_Scientist_01', 'Item_KeyCard_Lorine_01', 'Item_KeyCard_Universal_03',
    'Item_KeyCard_Universal_02', 'Item_KeyCard_Chemist_01', 'Item_NoteRoomNumber707_01', 'Item_BottleFireLighter_01',
    'Item_BottleEther_01', 'Item_Scope_Video_Camera_01', 'Item_QuarterBackPhoto_01', 'Item_pillow_01',
    'Item_CigarUnLit_01', 'Item_Cigar_01', 'Item_Spoon_01', 'Item_Thong_01',
    'Container_CrateBakingSoda_01', 'Equip_PainKillers_01', 'Equip_Binoculars_01', 'Equip_Adrenaline_01',
    'Food_GlassEmpty_01', 'Food_ChickenLeg_01', 'Item_CigaretteLit_01', 'Item_BookAnimated_01',
    'Item_BubblePack_01', 'Pc09H_WeddingCake', 'Equip_Suitcase_FoilPadded_01', 'Equip_LockPick_03',
    'Equip_LockPick_02', 'Equip_LockPick_01', 'Equip_KevlarVest_01', 'Equip_FlakVest_02',
    'Equip_FlakVest_01', 'Equip_Binoculars_NV_01', 'Equip_Binoculars_02', 'Item_CelloBow_01',
    'Container_CakeHack_01', 'CC_Sword_Cane_02', 'Food_ChickenLeg_01', 'Food_GlassTim_01',
    'Item_BookAnimated_01', 'Item_BubblePack_01', 'Pc09H_WeddingCake', 'Item_WineBarrel_01',
    'Container_SuitcaseWoman_01', 'Item_KeyCard_Universal_04', 'Item_TVRemote_01', 'Item_Donut_01',
    'Item_Rifle_Enfield_01', 'Food_SteakCooked_01', 'Item_SteakRaw_01', 'Item_SteakJoint_01',
    'Item_Coin_01', 'Item_Elephant', 'Item_PhotoBoy_01', 'Item_KeyCard_Room_704',
    'Item_KeyCard_Room_705', 'Item_KeyCard_Room_706', 'Item_KeyCard_Room_708', 'Item_KeyCard_Room_801',
    'Item_KeyCard_Room_807', 'Container_WaitressTray_01', 'Item_Dart_Tranquilizer_01', 'Item_NailFile_01',
    'CC_Syringe_Antidote_01', 'CC_BaseballBat_Used_01', 'CC_FireExtinguisher_Used_01', 'CC_Shovel_Used_01',
    'CC_Hammer_Used_01', 'CC_HedgeCutter_Used_01', 'CC_PickAxe_Used_01', 'CC_Screwdriver_Used_01',
    'Ammo_Magnum_02',
]


def enumerators():
    seen = set()
    for value, name in enumerate(NAMES):
        key = name.lower()
        yield value, name if key not in seen else f"{name}_{value}"
        seen.add(key)


def inc():
    out = ["// Made by tk3itemtypes.py from its list of names; do not edit.", "#ifdef KVN_TK3_ITEM_TYPE"]
    out += [f"KVN_TK3_ITEM_TYPE({e}, {v}, \"{NAMES[v]}\")" for v, e in enumerators()]
    out += ["#undef KVN_TK3_ITEM_TYPE", "#endif", ""]
    return "\n".join(out)


if __name__ == "__main__":
    if sys.argv[1:] == ["inc"]:
        sys.stdout.write(inc())
    elif sys.argv[1:] == ["names"]:
        print("\n".join(NAMES))
    else:
        sys.exit("usage: tk3itemtypes.py inc|names")
