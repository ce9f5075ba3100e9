# TEMPORARY: which stand-ins of tests/core/PendingGameClasses.cpp a target
# needs, one definition per class whose real source is still missing.
function(zq_use_pending_game_classes target)
  foreach(_pair "frame/CommonLayer.cpp;ZQ_PENDING_COMMON_LAYER" "frame/PresentationLayer.cpp;ZQ_PENDING_PRESENTATION_LAYER"
                "minigames/FliesGame.cpp;ZQ_PENDING_FLIES_GAME")
    list(GET _pair 0 _file)
    list(GET _pair 1 _flag)
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${_file}")
      target_compile_definitions(${target} PRIVATE ${_flag})
    endif()
  endforeach()
endfunction()
