# Fails when a folder includes a header of a folder it may not use, or links
# its library: each folder of the program uses only the folders below it, so
# that the folder names keep telling where a change goes.
#   cmake -DSOURCE_DIR=<top of the sources> -P check-includes.cmake

# folder: the folders it may use besides itself.
# The seams every window shares (ui/) stand below every feature: they use no
# feature's folder, promo/ included.
set(may_use_body "")
set(may_use_log body)
set(may_use_promo body)
set(may_use_fetch promo body)
set(may_use_ui log body)
# The readers of other programs' files and the chart stand beside each other
# and beside ui/, below the history that uses them; the reminder stands beside
# them too, and uses only the seams and the log.
set(may_use_import log body)
set(may_use_chart ui log body)
set(may_use_history chart import ui log body)
set(may_use_remind ui log body)
set(may_use_app remind history chart import ui fetch promo log body)
set(folders app remind history chart import ui fetch promo log body)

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

# The libraries each folder's CMakeLists.txt links: a tie the includes do not
# show (a library linked for what it brings along) climbs all the same. The
# folders without windows link no widgets.
set(library_of_body brelvik_body)
set(library_of_log brelvik_log)
set(library_of_promo brelvik_promo)
set(library_of_fetch brelvik_pagefetch)
set(library_of_ui brelvik_ui)
set(library_of_import brelvik_import)
set(library_of_chart brelvik_chart)
set(library_of_history brelvik_history)
set(library_of_remind brelvik_remind)
set(library_of_app brelvik_app)
set(no_widgets body log import promo)
foreach(folder IN LISTS folders)
  set(lists ${SOURCE_DIR}/${folder}/CMakeLists.txt)
  if(NOT EXISTS ${lists})
    continue()
  endif()
  file(READ ${lists} text)
  string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" calls "${text}")
  foreach(call IN LISTS calls)
    foreach(home IN LISTS folders)
      if(home STREQUAL folder)
        continue()
      endif()
      list(FIND may_use_${folder} ${home} allowed)
      if(allowed EQUAL -1 AND call MATCHES "[ \t\n(]${library_of_${home}}[ \t\n)]")
        list(APPEND faults "${folder}/CMakeLists.txt links ${library_of_${home}} from ${home}/, which ${folder}/ may not use")
      endif()
    endforeach()
    list(FIND no_widgets ${folder} windowless)
    if(NOT windowless EQUAL -1 AND call MATCHES "Qt6::(Widgets|Gui|PrintSupport)")
      list(APPEND faults "${folder}/CMakeLists.txt links ${CMAKE_MATCH_0}, and ${folder}/ has no windows")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes and links that climb up the layout:\n  ${text}")
endif()
message(STATUS "Every include and every link stays within the folders its folder may use.")
