/*
 * Works out what the windows show and allow, as plain functions on values: high score lists, the
 * story's and the shop's text data, reveal and gallery rules, and buying and selling. No state is
 * kept between calls. The parsers read word by word, stop at the first word that does not fit and
 * keep what came before, so broken data gives a shorter result, not an error. The shop functions
 * share one price table, indexed by row and by the level before the purchase.
 */
#include "frontend/window_rules.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "widgets/widget_support.h"

std::vector<HiScoreRecord> DefaultHighScores() {
    static constexpr int kScores[10] = {1000,  2000,   5000,   10000,  20000,
                                        50000, 100000, 200000, 500000, 1000000};
    const std::wstring prefix = TextEntryOrEmpty(L"PLAYER ");
    std::vector<HiScoreRecord> out;
    for (int n = 1; n <= 10; ++n) {
        HiScoreRecord r;
        r.name = prefix + std::to_wstring(n);
        r.score = kScores[n - 1];
        r.difficulty = 0;
        r.world = n;
        r.level = 1;
        out.push_back(r);
    }
    return out;
}

// The built-in entries go in first and the sort is stable, so a stored score equal to a built-in
// one is listed after it. The list is not cut: three stored records give thirteen.
std::vector<HiScoreRecord> MergeHighScores(const std::vector<HiScoreRecord>& stored) {
    std::vector<HiScoreRecord> all = DefaultHighScores();
    all.insert(all.end(), stored.begin(), stored.end());
    std::stable_sort(all.begin(), all.end(), [](const HiScoreRecord& a, const HiScoreRecord& b) {
        return a.score > b.score;
    });
    return all;
}

std::wstring DifficultyKey(int difficulty) {
    switch (difficulty) {
        case 0:
            return L"EASY";
        case 1:
            return L"NORMAL";
        case 2:
            return L"HARD";
        default:
            return L"";
    }
}

std::wstring FormatMinutesSeconds(float seconds) {
    long long s = 0;
    // Negative, infinite and NaN times show as 0:00, and the cap keeps the conversion to an
    // integer defined. 125.7 becomes 125 and shows as 2:05.
    if (std::isfinite(seconds) && seconds > 0.0f)
        s = static_cast<long long>(std::min(seconds, 2.0e9f));
    const long long rest = s % 60;
    return std::to_wstring(s / 60) + L":" + (rest < 10 ? L"0" : L"") + std::to_wstring(rest);
}

int WallRevealThreshold(float reveal, int level) {
    // Level 0 (no level of the world won yet, as a bare profile has it) reveals from 0.
    const int before = std::clamp(level - 1, 0, 10);
    // Each earlier level adds a full 25. From level 11 on the sum can reach 275, which the clamp
    // brings down to 255.
    const int t = static_cast<int>(reveal * 25.0f) + 25 * before;
    return std::clamp(t, 0, 255);
}

namespace {

/// Reads one decimal integer word; false when the next word is none.
bool ReadInt(std::istream& in, int* out) {
    std::string word;
    if (!(in >> word)) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // The whole word has to be a number, so "12abc" fails. The explicit limits matter where long
    // is wider than int. On failure the word is used up and the output is left untouched.
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || v < -2147483647L - 1 ||
        v > 2147483647L)
        return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// The file gives a count and then distances, which are added up: "3 100 150 200" becomes {0, 100,
// 250, 450}. A missing or non-positive count leaves just {0}, meaning no pictures.
std::vector<int> ParseStoryThresholds(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> out{0};
    int count = 0;
    if (!ReadInt(in, &count) || count <= 0) return out;
    long long sum = 0;
    for (int k = 0; k < count; ++k) {
        int t = 0;
        if (!ReadInt(in, &t)) break;
        // Adding in the wider type and clamping keeps the sum within int even for huge distances.
        sum = std::clamp<long long>(sum + t, -2147483647LL, 2147483647LL);
        out.push_back(static_cast<int>(sum));
    }
    return out;
}

// Searches from the back for the last threshold already passed: {0, 100, 250} at 120 gives 1, and
// at exactly 100 still 0. The final threshold is not compared, since it only closes the last
// picture. At position 0 the answer is -1.
int StoryPictureAt(const std::vector<int>& thresholds, float scrollPos) {
    const int pictures = static_cast<int>(thresholds.size()) - 1;
    for (int k = pictures - 1; k >= 0; --k)
        if (static_cast<float>(thresholds[static_cast<size_t>(k)]) < scrollPos) return k;
    return -1;
}

namespace {

/// The nine price records; false when a word that is no number stands where a price belongs
/// (the prices read so far stay).
bool ReadPriceBlock(std::istream& in, UpgradePrices* p) {
    std::string label;
    // Each record is a one-word label followed by three prices; a label containing a space would
    // break the block.
    for (int record = 0; record < kShopRows; ++record) {
        if (!(in >> label)) return false;
        for (int level = 0; level < 3; ++level)
            if (!ReadInt(in, &p->levels[static_cast<size_t>(record)][static_cast<size_t>(level)]))
                return false;
    }
    if (!(in >> label)) return false;
    return ReadInt(in, &p->life);
}

/// The description rows: "|" starts the row's next line, "[]" ends the row; rows past nine and
/// lines past eight are dropped.
void ReadDescriptions(std::istream& in, UpgradePrices* p) {
    size_t row = 0;
    size_t line = 0;
    std::string word;
    while (in >> word) {
        const bool kept = row < kDescriptionRows && line < kDescriptionLines;
        if (word == "[]") {
            // The end mark replaces the current line with a single blank, so "Fast | shot | []"
            // yields "Fast ", "shot " and " ".
            if (kept) p->descriptions[row][line].assign(1, ' ');
            ++row;
            line = 0;
        } else if (word == "|") {
            ++line;
        } else if (kept) {
            p->descriptions[row][line].append(word).push_back(' ');
        }
    }
}

}  // namespace

UpgradePrices ParseUpgradePrices(const std::string& text) {
    UpgradePrices p;
    std::istringstream in(text);
    // A broken price block leaves no trustworthy descriptions either.
    if (ReadPriceBlock(in, &p)) ReadDescriptions(in, &p);
    return p;
}

// Levels past the table show the last price, and an unknown row shows 0.
int ShownPrice(const UpgradePrices& prices, int row, int level) {
    if (row < 0 || row >= kShopRows) return 0;
    return prices.levels[static_cast<size_t>(row)][static_cast<size_t>(std::clamp(level, 0, 2))];
}

int ShopHoveredRow(float x, float y) {
    if (!(x > 107.0f && x < 512.0f)) return -1;
    // Rows are 40 high: y 205 gives 85 / 40, so row 2. The lower limit of 470 keeps the index at 8
    // or less.
    if (y > 120.0f && y < 470.0f) return static_cast<int>((y - 120.0f) / 40.0f);
    if (y > 480.0f && y < 519.0f) return 8;
    return -1;
}

bool SellUpgrade(const UpgradePrices& prices, int row, int* level, int* coins) {
    if (row < 0 || row >= kShopRows || *level < 1) return false;
    // A level above the shop's top (the bonus override) refunds the top level's price.
    const int paid = std::min(*level, kShopTopLevel) - 1;
    *coins += prices.levels[static_cast<size_t>(row)][static_cast<size_t>(paid)];
    *level -= 1;
    return true;
}

// The current level is the index of the next price, so going from 0 to 1 costs entry 0, the same
// entry SellUpgrade refunds. On false neither level nor coins have changed.
bool BuyUpgrade(const UpgradePrices& prices, int row, int* level, int* coins) {
    if (row < 0 || row >= kShopRows || *level < 0 || *level >= kShopTopLevel) return false;
    const int price = prices.levels[static_cast<size_t>(row)][static_cast<size_t>(*level)];
    if (*coins < price) return false;
    *coins -= price;
    *level += 1;
    return true;
}

bool GallerySlotLocked(int slot, int currentWorld, int gameCompleted) {
    if (gameCompleted) return false;
    // In world 3 slots 0 and 1 are open, the worlds already left; in world 1 every slot is locked.
    return currentWorld - 2 < slot;
}

std::string WallpaperFileName(int index) {
    return "wallPaper" + std::to_string(index) + ".bmp";
}
