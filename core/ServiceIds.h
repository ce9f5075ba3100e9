// The online service's achievement and leaderboard identifiers. The values
// are build settings (cmake/ServiceSettings.cmake); see docs/settings.md.
#pragma once

extern const char* const ACH_ARCADE_STARTED;
extern const char* const ACH_ALL_MINIGAMES_PLAYED;
extern const char* const ACH_CONTINUE_USED;
extern const char* const ACH_COINS_3000;
extern const char* const ACH_QUICK_WIN;
extern const char* const ACH_ARCADE_LEVEL_10;
extern const char* const ACH_ARCADE_LEVEL_20;
extern const char* const ACH_ARCADE_LEVEL_30;
extern const char* const ACH_ARCADE_LEVEL_40;
extern const char* const ACH_ARCADE_LEVEL_50;
extern const char* const ACH_SINGLE_LEVEL_50;

// The steps of the two incremental achievements: arcade runs started, and
// minigames met (a finished run with every minigame met reports 99, which
// saturates here). The game's host catalogue and the service both count to these.
constexpr int ACH_ARCADE_STARTED_STEPS = 25;
constexpr int ACH_ALL_MINIGAMES_PLAYED_STEPS = 12;

extern const char* const LEADERBOARD_ARCADE;
extern const char* const LEADERBOARD_MINIGAME_1;
extern const char* const LEADERBOARD_MINIGAME_2;
extern const char* const LEADERBOARD_MINIGAME_3;
extern const char* const LEADERBOARD_MINIGAME_4;
extern const char* const LEADERBOARD_MINIGAME_5;
extern const char* const LEADERBOARD_MINIGAME_6;
extern const char* const LEADERBOARD_MINIGAME_7;
extern const char* const LEADERBOARD_MINIGAME_8;
extern const char* const LEADERBOARD_MINIGAME_9;
extern const char* const LEADERBOARD_MINIGAME_10;
extern const char* const LEADERBOARD_MINIGAME_11;
extern const char* const LEADERBOARD_MINIGAME_12;

// The analytics service's API key and the ad network's app id and signature.
// Never logged.
extern const char* const ZQ_SETTING_ANALYTICS_API_KEY;
extern const char* const ZQ_SETTING_AD_APP_ID;
extern const char* const ZQ_SETTING_AD_APP_SIGNATURE;
