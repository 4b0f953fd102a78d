# Rules a link check cannot see: a header-only include of a forbidden folder
# needs no symbol, and a global service look-up links nothing new.
#   kettle_forbid_in_sources(<folder> <regex> <why> [<folder> <regex> <why>...])
# reads every .h, .cpp and .ui file directly in each folder (a path below the
# source root, e.g. src/UI/Kit) and stops the configure naming each line that
# matches its regex, with why. Comment lines are not code and are skipped.
# Also runs as a script on one folder with one of the rules below, for the
# test that shows the rules bite:
#   cmake -DKETTLE_RULE_FOLDER=<absolute folder> -DKETTLE_RULE=SERVICE_LOOKUP
#         -P KettleSourceRules.cmake
# or, for the rule of one feature's folder (no other feature's include):
#   cmake -DKETTLE_RULE_FOLDER=<absolute folder> -DKETTLE_RULE_FEATURE=Main
#         -P KettleSourceRules.cmake

# An include of a service or the device channel.
set(KETTLE_SERVICE_INCLUDE "#include \"(Service|Communication)/")
# The feature folders under src/UI, one library each.
set(KETTLE_FEATURES Main Mode Device Login Assistant Guide)
# An include of a feature's screens or of start-up, which knows them all.
list(JOIN KETTLE_FEATURES "|" features)
set(KETTLE_FEATURE_INCLUDE "#include \"UI/(${features}|Startup)/")
unset(features)
# A service reached through a process-wide look-up.
set(KETTLE_SERVICE_LOOKUP
    "(defaultInstance|sharedManager|sharedDelegate|defaultStore)\\(\\)|Installed<|ImageManager::|(SocialClient|MultimediaLoader|KeyringLoader)::instance\\(\\)")

# <out>: an include of start-up or of a feature other than <feature>.
function(kettle_other_features_include out feature)
  set(others ${KETTLE_FEATURES} Startup)
  list(REMOVE_ITEM others ${feature})
  list(JOIN others "|" others)
  set(${out} "#include \"UI/(${others})/" PARENT_SCOPE)
endfunction()

function(kettle_forbid_in_sources)
  set(rules ${ARGN})
  set(broken "")
  while(rules)
    list(POP_FRONT rules folder regex why)
    if(IS_ABSOLUTE "${folder}")
      set(path "${folder}")
    else()
      set(path "${PROJECT_SOURCE_DIR}/${folder}")
    endif()
    if(NOT IS_DIRECTORY "${path}")
      message(FATAL_ERROR "kettle_forbid_in_sources: no folder ${folder}")
    endif()
    file(GLOB sources "${path}/*.h" "${path}/*.cpp" "${path}/*.ui")
    list(SORT sources)
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" lines REGEX "${regex}")
      foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(//|\\*|/\\*)")
          continue()
        endif()
        string(STRIP "${line}" line)
        string(APPEND broken "\n  ${source}: ${line}\n    (${why})")
      endforeach()
    endforeach()
  endwhile()
  if(broken)
    message(FATAL_ERROR "Lines that break the layers' rules:${broken}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED KETTLE_RULE_FOLDER)
  if(DEFINED KETTLE_RULE_FEATURE)
    kettle_other_features_include(rule ${KETTLE_RULE_FEATURE})
    kettle_forbid_in_sources("${KETTLE_RULE_FOLDER}" "${rule}" "another feature than ${KETTLE_RULE_FEATURE}")
  else()
    kettle_forbid_in_sources("${KETTLE_RULE_FOLDER}" "${KETTLE_${KETTLE_RULE}}" "KETTLE_${KETTLE_RULE}")
  endif()
endif()
