// The plain rules of the front end's windows, apart from any scene: the high-score list, the
// statistics wall's clock, the story's picture thresholds, the shop's price file and hover
// rows, the gallery's locks and the thumbnail's reveal.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "player/hi_score_record.h"

// ---- High scores ---------------------------------------------------------------------------

/// The ten built-in entries: "PLAYER " (its text; empty without one) + n, scores 1000 to
/// 1000000, EASY, world n, level 1, for n = 1 to 10.
std::vector<HiScoreRecord> DefaultHighScores();
/// The defaults followed by the stored records, sorted by score, highest first; equal scores
/// keep their order (defaults before stored records).
std::vector<HiScoreRecord> MergeHighScores(const std::vector<HiScoreRecord>& stored);
/// The text key of a difficulty ("EASY", "NORMAL", "HARD"; empty for other values).
std::wstring DifficultyKey(int difficulty);

// ---- Statistics wall -----------------------------------------------------------------------

/// Whole seconds as minutes ":" two-digit seconds (65.9 gives 1:05). Negative or non-finite
/// times show 0:00.
std::wstring FormatMinutesSeconds(float seconds);
/// The alpha reference of the thumbnail's mask on level `level` of a world with the reveal
/// at `reveal` (0.01 to 1): 25 per level won before plus this level's share, 0 to 255.
int WallRevealThreshold(float reveal, int level);

// ---- Story ---------------------------------------------------------------------------------

/// 0 followed by the running sums of the numbers after the count of "Gonfig\story.txt". The
/// count is capped by the numbers the text holds; a missing or unreadable count gives [0]; a
/// number that cannot be read ends the list.
std::vector<int> ParseStoryThresholds(const std::string& text);
/// The picture (0-based) shown at a scroll position: the last whose threshold is below it, or
/// -1 (none) at 0 and below. thresholds[k] opens picture k; the last entry opens none.
int StoryPictureAt(const std::vector<int>& thresholds, float scrollPos);

// ---- Upgrade shop --------------------------------------------------------------------------

constexpr int kShopRows = 8;
constexpr int kShopTopLevel = 3;
constexpr int kDescriptionRows = 9;
constexpr int kDescriptionLines = 8;

struct UpgradePrices {
    /// The price of level 1, 2 and 3 of each shop row; 0 where the file gives none.
    std::array<std::array<int, 3>, kShopRows> levels{};
    int life = 0;  ///< the price of one life
    /// The description lines of the nine rows (kept, never drawn).
    std::array<std::array<std::string, kDescriptionLines>, kDescriptionRows> descriptions;
};
/// Reads "Gonfig\costUpg.txt": nine price records (a label word, then three prices, the ninth
/// one life price), then the description rows ("|" a new line, "[]" the row's end). A word
/// that is no decimal number where a price belongs ends the price block.
UpgradePrices ParseUpgradePrices(const std::string& text);
/// The price a row's label shows at a level: the next level's, the top one's from level 2 up.
int ShownPrice(const UpgradePrices& prices, int row, int level);
/// The row under the pointer: 0 to 7 the bonuses, 8 the lives, -1 none.
int ShopHoveredRow(float x, float y);

/// What a click on a row's minus or plus button does to coins and a level (0 to 3; above 3
/// only through the bonus override). Returns true when something changed.
bool SellUpgrade(const UpgradePrices& prices, int row, int* level, int* coins);
bool BuyUpgrade(const UpgradePrices& prices, int row, int* level, int* coins);

// ---- Wallpapers ----------------------------------------------------------------------------

constexpr int kWallpaperCount = 12;
/// A gallery slot (0 to 11) is locked until the player reaches world slot + 2; none is once
/// the game is completed.
bool GallerySlotLocked(int slot, int currentWorld, int gameCompleted);
/// "wallPaper" + index + ".bmp", the file a wallpaper is saved to.
std::string WallpaperFileName(int index);

struct DecodedImage;
/// A picture as an uncompressed 24-bit Windows bitmap (rows from the bottom, no palette; the
/// alpha is dropped). Empty for a picture without pixels.
std::vector<unsigned char> EncodeBitmap(const DecodedImage& image);
/// Writes the bitmap of a picture to path, replacing the file there only when the whole new
/// one is written. False when nothing could be saved.
bool SaveBitmap(const std::string& path, const DecodedImage& image);
