# Fails when a folder includes a header of a folder it may not use: each
# folder of the program uses only the folders below it, so that the folder
# names keep telling where a change goes.
#   cmake -DSOURCE_DIR=<top of the sources> -P check-includes.cmake

# folder: the folders it may use besides itself.
# The seams every window shares (ui/) stand below every feature: they use no
# feature's folder, promo/ included.
set(may_use_body "")
set(may_use_log body)
set(may_use_promo body)
set(may_use_fetch promo body)
set(may_use_ui log body)
set(may_use_history ui log body)
set(may_use_app history ui fetch promo log body)
set(folders app history ui fetch promo log body)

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
    # Quoted or in angle brackets: a program header is found either way.
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included "${line}")
      get_filename_component(name "${included}" NAME)
      get_filename_component(target "${included}" ABSOLUTE BASE_DIR ${SOURCE_DIR}/${folder})
      if(included MATCHES "/" AND EXISTS ${target})
        # A path: the folder it names, however it climbs.
        file(RELATIVE_PATH target ${SOURCE_DIR} ${target})
        string(REGEX REPLACE "/.*" "" home "${target}")
      elseif(DEFINED home_of_${name})
        # By name, or by a path from some other include folder that ends in
        # one of the program's headers.
        set(home ${home_of_${name}})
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
