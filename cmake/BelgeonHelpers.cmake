# Adds every direct child folder of the current source folder that has a CMakeLists.txt.
function(belgeon_add_child_dirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# belgeon_test(NAME <name> SOURCES <files...> LIBS <targets...> [LOCALES <loc...>] [ENV <VAR=value...>] [LABELS ...])
# One test executable run by CTest, on Qt's offscreen platform. With LOCALES the
# executable is registered once per locale (LANG/LC_ALL set to it).
function(belgeon_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LOCALES;ENV;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(base_env "QT_QPA_PLATFORM=offscreen" "BELGEON_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               "BELGEON_PROGRAM_DIR=${BELGEON_PROGRAM_DIR}" ${T_ENV})
  if(T_LOCALES)
    foreach(loc ${T_LOCALES})
      string(REPLACE "." "_" loc_name ${loc})
      add_test(NAME ${T_NAME}.${loc_name} COMMAND ${T_NAME})
      set_tests_properties(${T_NAME}.${loc_name} PROPERTIES
        ENVIRONMENT "${base_env};LANG=${loc};LC_ALL=${loc}" TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "${base_env};LANG=tr_TR.UTF-8;LC_ALL=tr_TR.UTF-8" TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  endif()
endfunction()

# belgeon_library(<name> SOURCES <files...> [LIBS <targets...>])
# A static library of the program; bench programs may link every one of them.
function(belgeon_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  set_property(GLOBAL APPEND PROPERTY BELGEON_LIBRARIES ${name})
endfunction()
