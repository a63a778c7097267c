# The include check itself: over a small tree whose ui/, body/, log/, import/
# and chart/ include or link what they may not, it fails and names each such
# tie, and only those.
#   cmake -DCHECK=<check-includes.cmake> -DTREE=<the tree> -P check-includes-fails.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with includes that climb:\n${text}")
endif()
set(named
    "ui/Guard.cpp includes PromoError.h from promo/, which ui/ may not use"
    "ui/Guard.cpp includes ../promo/PromoError.h from promo/, which ui/ may not use"
    "ui/Guard.cpp includes promo/PromoError.h from promo/, which ui/ may not use"
    "body/Plain.cpp includes ../log/Reader.h from log/, which body/ may not use"
    "ui/CMakeLists.txt links brelvik_promo from promo/, which ui/ may not use"
    "log/CMakeLists.txt links Qt6::Widgets, and log/ has no windows"
    "import/TableReader.cpp includes Legend.h from chart/, which import/ may not use"
    "chart/Legend.h includes ../import/Plan.h from import/, which chart/ may not use"
    "import/CMakeLists.txt links brelvik_chart from chart/, which import/ may not use"
    "import/CMakeLists.txt links Qt6::Gui, and import/ has no windows")
foreach(fault IN LISTS named)
  string(FIND "${text}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not named: ${fault}\n${text}")
  endif()
endforeach()
# The quoted and the bracketed include of the same name are two faults.
string(REGEX MATCHALL "ui/Guard.cpp includes PromoError.h from promo/" by_name "${text}")
list(LENGTH by_name times)
if(NOT times EQUAL 2)
  message(FATAL_ERROR "Expected the include by name twice, quoted and in brackets:\n${text}")
endif()
foreach(allowed "Plain.h from" "ui/Guard.cpp includes ../log/Reader.h" "links brelvik_log" "links brelvik_body"
                "includes Reader.h" "history/Window.cpp")
  string(FIND "${text}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "An allowed include was named (${allowed}):\n${text}")
  endif()
endforeach()
message(STATUS "The check fails on each include and link that climbs, and on no other.")
