# Fails when a folder includes a header of a folder it may not use: each
# folder of the program uses only the folders below it, so that the folder
# names keep telling where a change goes.
#   cmake -DSOURCE_DIR=<top of the sources> -P check-includes.cmake

# folder: the folders it may use besides itself.
set(may_use_body "")
set(may_use_log body)
set(may_use_promo log body)
set(may_use_fetch promo log body)
set(may_use_ui promo log body)
set(may_use_history ui promo log body)
set(may_use_remind ui promo log body)
set(may_use_app remind history ui fetch promo log body)
set(folders app remind history ui fetch promo log body)

# Where each header lives, by the name it is included with.
foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.h)
  foreach(header IN LISTS headers)
    set(home_of_${header} ${folder})
  endforeach()
endforeach()

set(faults "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      if(included MATCHES "/")
        # A path: the folder it names, however it climbs.
        get_filename_component(target "${included}" ABSOLUTE BASE_DIR ${SOURCE_DIR}/${folder})
        file(RELATIVE_PATH target ${SOURCE_DIR} ${target})
        string(REGEX REPLACE "/.*" "" home "${target}")
      elseif(DEFINED home_of_${included})
        set(home ${home_of_${included}})
      else()
        continue() # generated (moc, ui) or from outside the program
      endif()
      list(FIND folders ${home} known)
      if(known EQUAL -1 OR home STREQUAL folder)
        continue()
      endif()
      list(FIND may_use_${folder} ${home} allowed)
      if(allowed EQUAL -1)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        list(APPEND faults "${shown} includes ${included} from ${home}/, which ${folder}/ may not use")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that climb up the layout:\n  ${text}")
endif()
message(STATUS "Every include stays within the folders its folder may use.")
