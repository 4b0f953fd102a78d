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

# An include of a service or the device channel.
set(KETTLE_SERVICE_INCLUDE "#include \"(Service|Communication)/")
# An include of a feature's screens or of start-up, which knows them all.
set(KETTLE_FEATURE_INCLUDE "#include \"UI/(Main|Mode|Device|Login|Assistant|Guide|Startup)/")
# A service reached through a process-wide look-up.
set(KETTLE_SERVICE_LOOKUP
    "(defaultInstance|sharedManager|sharedDelegate|defaultStore)\\(\\)|Installed<|ImageManager::|(SocialClient|MultimediaLoader|KeyringLoader)::instance\\(\\)")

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
  kettle_forbid_in_sources("${KETTLE_RULE_FOLDER}" "${KETTLE_${KETTLE_RULE}}" "KETTLE_${KETTLE_RULE}")
endif()
