// Feeds outside bytes to the front end's text files: as "Gonfig\costUpg.txt" (the shop's prices
// and descriptions) and as "Gonfig\story.txt" (the story's picture thresholds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/window_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const UpgradePrices prices = ParseUpgradePrices(text);
    for (int row = 0; row < kShopRows; ++row)
        for (int level = -1; level <= 5; ++level) {
            (void)ShownPrice(prices, row, level);
            int l = level;
            int coins = 1000;
            (void)BuyUpgrade(prices, row, &l, &coins);
            (void)SellUpgrade(prices, row, &l, &coins);
        }
    const std::vector<int> thresholds = ParseStoryThresholds(text);
    if (thresholds.empty() || thresholds[0] != 0) __builtin_trap();
    // Never more pictures than numbers in the text.
    if (thresholds.size() > size / 2 + 1) __builtin_trap();
    (void)StoryPictureAt(thresholds, 1.0e9f);
    return 0;
}
