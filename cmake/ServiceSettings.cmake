# Deployment settings of the online game service, the analytics service and
# the ad network, as CMake cache variables (see docs/settings.md). The
# defaults are well-formed placeholders that no service accepts; a release
# build sets the real values with -D on the configure line. The values are
# compiled into the game and never logged.

# Achievement and leaderboard identifiers: 18 characters each.
set(_zq_service_ids
  ACH_ARCADE_STARTED        CgkI00000000EAIQ01
  ACH_ALL_MINIGAMES_PLAYED  CgkI00000000EAIQ02
  ACH_CONTINUE_USED         CgkI00000000EAIQ03
  ACH_COINS_3000            CgkI00000000EAIQ04
  ACH_QUICK_WIN             CgkI00000000EAIQ05
  ACH_ARCADE_LEVEL_10       CgkI00000000EAIQ06
  ACH_ARCADE_LEVEL_20       CgkI00000000EAIQ07
  ACH_ARCADE_LEVEL_30       CgkI00000000EAIQ08
  ACH_ARCADE_LEVEL_40       CgkI00000000EAIQ09
  ACH_ARCADE_LEVEL_50       CgkI00000000EAIQ10
  ACH_SINGLE_LEVEL_50       CgkI00000000EAIQ11
  LEADERBOARD_ARCADE        CgkI00000000EAIQ20
  LEADERBOARD_MINIGAME_1    CgkI00000000EAIQ21
  LEADERBOARD_MINIGAME_2    CgkI00000000EAIQ22
  LEADERBOARD_MINIGAME_3    CgkI00000000EAIQ23
  LEADERBOARD_MINIGAME_4    CgkI00000000EAIQ24
  LEADERBOARD_MINIGAME_5    CgkI00000000EAIQ25
  LEADERBOARD_MINIGAME_6    CgkI00000000EAIQ26
  LEADERBOARD_MINIGAME_7    CgkI00000000EAIQ27
  LEADERBOARD_MINIGAME_8    CgkI00000000EAIQ28
  LEADERBOARD_MINIGAME_9    CgkI00000000EAIQ29
  LEADERBOARD_MINIGAME_10   CgkI00000000EAIQ30
  LEADERBOARD_MINIGAME_11   CgkI00000000EAIQ31
  LEADERBOARD_MINIGAME_12   CgkI00000000EAIQ32
)

set(_zq_service_definitions)
list(LENGTH _zq_service_ids _zq_count)
math(EXPR _zq_last "${_zq_count} - 1")
foreach(_i RANGE 0 ${_zq_last} 2)
  math(EXPR _j "${_i} + 1")
  list(GET _zq_service_ids ${_i} _name)
  list(GET _zq_service_ids ${_j} _default)
  set(ZQ_${_name} "${_default}" CACHE STRING "Online game service identifier ${_name} (18 characters)")
  if(NOT ZQ_${_name} MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "ZQ_${_name} must be an identifier of letters, digits, '_' or '-'")
  endif()
  string(LENGTH "${ZQ_${_name}}" _len)
  if(NOT _len EQUAL 18)
    message(FATAL_ERROR "ZQ_${_name} must be 18 characters long")
  endif()
  list(APPEND _zq_service_definitions "ZQ_${_name}=\"${ZQ_${_name}}\"")
endforeach()

# Service keys: checked for their shape only; their values never appear in messages.
set(ZQ_ANALYTICS_API_KEY "ZQDEVKEY000000000000" CACHE STRING "Analytics API key (20 upper-case letters or digits)")
set(ZQ_AD_APP_ID "000000000000000000000000" CACHE STRING "Ad network app id (24 hexadecimal digits)")
set(ZQ_AD_APP_SIGNATURE "0000000000000000000000000000000000000000" CACHE STRING
    "Ad network app signature (40 hexadecimal digits)")
mark_as_advanced(ZQ_ANALYTICS_API_KEY ZQ_AD_APP_ID ZQ_AD_APP_SIGNATURE)
if(NOT ZQ_ANALYTICS_API_KEY MATCHES "^[A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9]$")
  message(FATAL_ERROR "ZQ_ANALYTICS_API_KEY must be 20 upper-case letters or digits")
endif()
string(REPEAT "[0-9A-Fa-f]" 24 _zq_hex24)
string(REPEAT "[0-9A-Fa-f]" 40 _zq_hex40)
if(NOT ZQ_AD_APP_ID MATCHES "^${_zq_hex24}$")
  message(FATAL_ERROR "ZQ_AD_APP_ID must be 24 hexadecimal digits")
endif()
if(NOT ZQ_AD_APP_SIGNATURE MATCHES "^${_zq_hex40}$")
  message(FATAL_ERROR "ZQ_AD_APP_SIGNATURE must be 40 hexadecimal digits")
endif()
list(APPEND _zq_service_definitions
  "ZQ_ANALYTICS_API_KEY=\"${ZQ_ANALYTICS_API_KEY}\""
  "ZQ_AD_APP_ID=\"${ZQ_AD_APP_ID}\""
  "ZQ_AD_APP_SIGNATURE=\"${ZQ_AD_APP_SIGNATURE}\"")

# In-app product ids of the two coin packs, as the store lists them: lower-case
# letters, digits, '_' or '.', starting with a letter or a digit. The shop buys
# them and the desktop host's sandbox sells them under the same ids.
set(ZQ_PRODUCT_COINPACK1 "com.trelvangames.zipquarry.coinpack1" CACHE STRING "In-app product id of coin pack 1 (2000 coins)")
set(ZQ_PRODUCT_COINPACK2 "com.trelvangames.zipquarry.coinpack2" CACHE STRING "In-app product id of coin pack 2 (5000 coins)")
foreach(_name ZQ_PRODUCT_COINPACK1 ZQ_PRODUCT_COINPACK2)
  if(NOT ${_name} MATCHES "^[a-z0-9][a-z0-9_.]*$")
    message(FATAL_ERROR "${_name} must be lower-case letters, digits, '_' or '.', starting with a letter or digit")
  endif()
endforeach()
if(ZQ_PRODUCT_COINPACK1 STREQUAL ZQ_PRODUCT_COINPACK2)
  message(FATAL_ERROR "ZQ_PRODUCT_COINPACK1 and ZQ_PRODUCT_COINPACK2 must differ")
endif()
list(APPEND _zq_service_definitions
  "ZQ_PRODUCT_COINPACK1=\"${ZQ_PRODUCT_COINPACK1}\""
  "ZQ_PRODUCT_COINPACK2=\"${ZQ_PRODUCT_COINPACK2}\"")
set(ZQ_SERVICE_DEFINITIONS "${_zq_service_definitions}")

# Adds the settings to a target's compile definitions (core/ServiceIds.cpp reads
# the service settings, screens/Shop.cpp the product ids).
function(zq_apply_service_settings target)
  target_compile_definitions(${target} PRIVATE ${ZQ_SERVICE_DEFINITIONS})
endfunction()
