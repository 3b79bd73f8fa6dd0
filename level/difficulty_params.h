#pragma once
// The gameplay parameters of one level at one difficulty.

/// The player's chosen difficulty and the index of a level's parameter block.
enum Difficulty : int {
    EASY = 0,
    NORMAL = 1,
    HARD = 2,
};

/// Number of difficulty blocks in a level record.
constexpr int kDifficultyCount = 3;

/// One block of the 28 gameplay parameters; the field names are the keys of the gameplay file.
/// INC_KOLBA is a float that only ever holds whole numbers.
struct DifficultyParams {
    int COUNT_BALL = 20;
    int COLOR_BALL = 4;
    float BEGIN_SPEED = 0.0f;
    int FON_DISTANCE_FOR_NORMAL_SPEED = 0;
    int DEST_FOR_BONUS = 0;
    float NORMAL_SPEED = 0.0f;
    float END_SPEED = 0.0f;
    float CHAIN_TIME = 120.0f;
    float INC_KOLBA = 0.0f;
    float COIN_AVERAGE = 0.0f;
    float BONUS_AVERAGE = 0.0f;
    float CRYSTALS_AVERAGE = 0.0f;
    int EQUAL_BALL = 0;
    float SCORE_LEVEL = 0.0f;
    float BOSS_TIME_FIRE = 0.0f;
    float BOSS_TIME_ACCELERATION = 0.0f;
    float BOSS_TIME_CREISER = 0.0f;
    float BOSS_TIME_CREISER_MAX = 0.0f;
    float BOSS_GREEN_SPEED = 0.0f;
    float BOSS_GREEN_DEGSEC = 0.0f;
    float BOSS_BLACK_SPEED = 0.0f;
    float BOSS_BLACK_DEGSEC = 0.0f;
    float BOSS_CYAN_SPEED = 0.0f;
    float BOSS_CYAN_DEGSEC = 0.0f;
    float BOSS_RED_SPEED = 0.0f;
    float BOSS_BLUE_SPEED = 0.0f;
    float BOSS_YELLOW_DEGSEC = 0.0f;
    float BOSS_YELLOW_SPEED = 0.0f;

    bool operator==(const DifficultyParams&) const = default;
};
