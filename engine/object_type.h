// The type numbers by which the scene's factory builds every class of scene object. The number
// is stored in the object and tells its kind from then on.
#pragma once

enum ObjectType : int {
    TypeItemMenu = 1,         // CItemMenu, a button
    TypeBall = 2,             // CBall
    TypeBackGround = 3,       // CBackGround
    TypeBackGroundBig = 4,    // CBackGroundBig
    TypeCoolChain = 5,        // CCoolChain: the scene creates chains itself, the factory never
    TypeTraveler = 6,         // CTraveler, the launcher
    TypeBackGroundPart = 7,   // CBackGroundPart
    TypeUnused8 = 8,          // no class
    TypeDownMenu = 9,         // CDownMenu, the in-level bar
    TypeSnakePart = 10,       // CSnakePart
    TypeFont = 11,            // CFont
    TypeKolodec = 12,         // CKolodec, the well
    TypeBaseMenu = 13,        // CBaseMenu
    TypeExplodeBall = 14,     // CExplodeBall
    TypeCoin = 15,            // CCoin
    TypeFireBall = 16,        // CFireBall
    TypeScale = 17,           // CScale
    TypeMapSign = 18,         // CMapSign
    TypeParticleSystem = 19,  // CParticleSystem
    TypeCommonShadow = 20,    // CCommonShadow
    TypeWater = 21,           // CWater
    TypeBackGroundMask = 22,  // CBackGroundMask
    TypeScorpion = 23,        // CScorpion
    TypeDrawedObject = 24,    // CDrawedObject
    TypeHiScore = 25,         // CHiScore
    TypeWallStatistica = 26,  // CWallStatistica
    TypeSmallWall = 27,       // CSmallWall
    TypeMenuUpgrade = 28,     // CMenuUpgrade
    TypeFish = 29,            // CFish
    TypeFlash = 30,           // CFlash
    TypeNoButtonMenu = 31,    // CNoButtonMenu
    TypeSelectNameMenu = 32,  // CSelectNameMenu
    TypeEdit = 33,            // CEdit
    TypeEnterNameMenu = 34,   // CEnterNameMenu
    TypeWallpapers = 35,      // CWallpapers
    TypeSetWallpaper = 36,    // CSetWallpaper
    TypeStoryMenu = 37,       // CStoryMenu
    TypeHelpMenu1 = 38,       // CHelpMenu1
    TypeHelpMenu1b = 39,      // CHelpMenu1 again (the object keeps the number it was asked for)
    TypeLightning = 40,       // CLightning
    TypeMapPart = 41,         // CMapPart
    TypeOneLightning = 42,    // COneLightning
    TypeHint = 43,            // CHint
    TypeCrystal = 44,         // CCrystal
    TypeSmallCrystal = 45,    // CSmallCrystal
    TypeMenuFromFile = 46,    // CMenuFromFile
    TypeCursor = 47,          // CCursor, the pointer sprite
    TypeDynamicHelp = 48,     // CDynamicHelp
    TypeFinalMenu = 49,       // CFinalMenu
    TypeUrlButton = 50,       // CUrlButton
};

/// Lowest and highest type numbers the factory knows.
constexpr int kFirstObjectType = 1;
constexpr int kLastObjectType = 50;
