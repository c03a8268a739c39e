# The environment every test has in the checking build. Leaks of the libraries
# under Qt (fontconfig, the platform plugin) are not ours to mend.
set(BELGEON_SANITIZER_ENV)
if(BELGEON_SANITIZE)
  set(BELGEON_SANITIZER_ENV "ASAN_OPTIONS=detect_leaks=0" "UBSAN_OPTIONS=print_stacktrace=1")
endif()

# belgeon_test(NAME <name> SOURCES <files...> LIBS <targets...> [LOCALES <loc...>] [ENV <VAR=value...>] [LABELS ...]
#              [WINDOW_MANAGER] [NO_KEYRING])
# One test executable run by CTest, on Qt's offscreen platform, or with
# WINDOW_MANAGER on a private Xvfb server under openbox. With LOCALES the
# executable is registered once per locale (LANG/LC_ALL set to it).
# Every run has an environment of its own (tests/support/own_environment.sh): a
# home, a print client configuration, a session bus and a keyring of its own,
# no display and no default printer of the developer's; NO_KEYRING: no session
# bus at all.
# LABELS memory_cap: the test caps its own address space (setrlimit RLIMIT_AS);
# the checking build's run leaves it out, as the cap and the sanitizer's shadow
# memory do not go together.
function(belgeon_test)
  cmake_parse_arguments(T "WINDOW_MANAGER;NO_KEYRING" "NAME;TIMEOUT" "SOURCES;LIBS;LOCALES;ENV;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Qt6::Core)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(options)
  foreach(option WINDOW_MANAGER NO_KEYRING)
    if(T_${option})
      list(APPEND options ${option})
    endif()
  endforeach()
  if(T_LOCALES)
    foreach(loc ${T_LOCALES})
      string(REPLACE "." "_" loc_name ${loc})
      belgeon_test_run(NAME ${T_NAME}.${loc_name} PROGRAM ${T_NAME} ENV ${T_ENV} LANG=${loc} LC_ALL=${loc}
                       TIMEOUT ${T_TIMEOUT} LABELS ${T_LABELS} ${options})
    endforeach()
  else()
    belgeon_test_run(NAME ${T_NAME} PROGRAM ${T_NAME} ENV ${T_ENV} TIMEOUT ${T_TIMEOUT} LABELS ${T_LABELS}
                     ${options})
  endif()
endfunction()

# belgeon_test_run(NAME <test> PROGRAM <target> [ENV <VAR=value...>] [TIMEOUT <s>] [LABELS ...]
#                  [WINDOW_MANAGER] [NO_KEYRING])
# One run of a test program declared with belgeon_test, in an environment of
# its own as above (Turkish locale unless ENV names another).
function(belgeon_test_run)
  cmake_parse_arguments(T "WINDOW_MANAGER;NO_KEYRING" "NAME;PROGRAM;TIMEOUT" "ENV;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # No test sees the build's program folder: each makes a folder of its own.
  # Generated cases start from one seed, so a run is repeated case for case; a
  # developer varies it with RC_PARAMS in ENV.
  set(env "QT_QPA_PLATFORM=offscreen" "BELGEON_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "LANG=tr_TR.UTF-8"
          "LC_ALL=tr_TR.UTF-8" "RC_PARAMS=seed=20261215" ${T_ENV} ${BELGEON_SANITIZER_ENV})
  set(command ${PROJECT_SOURCE_DIR}/tests/support/own_environment.sh)
  if(T_NO_KEYRING)
    list(APPEND command --no-keyring)
  endif()
  # WINDOW_MANAGER: the program runs on its own X server under openbox.
  if(T_WINDOW_MANAGER)
    list(APPEND command ${PROJECT_SOURCE_DIR}/tests/support/with_window_manager.sh)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${command} $<TARGET_FILE:${T_PROGRAM}>)
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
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

# ---- subsystems: a core without widgets, its screens on top
#
# belgeon_subsystem(<x> CORE <files...> [CORE_LIBS <targets...>]
#                   [SCREENS <files...>] [SCREENS_LIBS <targets...>])
# Declares the core library belgeon_<x> (records, storage, engines, file formats,
# renderers: Qt Core and Gui at most) and, when SCREENS are given, the screens
# library belgeon_<x>_screens (widgets), which links the core. Files are listed one
# by one, relative to the calling folder (screens under screens/). The configure
# step fails when the core links widgets (Qt6::Widgets, Qt6::PrintSupport, the
# dialogs seam), directly or through another library, or when one of its files or
# the header beside it includes a Qt Widgets or Qt Print Support header.
function(belgeon_subsystem x)
  cmake_parse_arguments(S "" "" "CORE;CORE_LIBS;SCREENS;SCREENS_LIBS" ${ARGN})
  if(NOT S_CORE)
    message(FATAL_ERROR "belgeon_subsystem(${x}): no CORE files")
  endif()
  belgeon_core_library(belgeon_${x} SOURCES ${S_CORE} LIBS ${S_CORE_LIBS})
  if(S_SCREENS)
    belgeon_library(belgeon_${x}_screens SOURCES ${S_SCREENS} LIBS belgeon_${x} ${S_SCREENS_LIBS})
  endif()
endfunction()

# belgeon_core_library(<name> SOURCES <files...> [LIBS <targets...>])
# A library held to the core rule of belgeon_subsystem (for a core without screens).
function(belgeon_core_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  _belgeon_check_core_includes(${name} ${L_SOURCES})
  belgeon_library(${name} SOURCES ${L_SOURCES} LIBS ${L_LIBS})
  set_property(GLOBAL APPEND PROPERTY BELGEON_CORE_LIBRARIES ${name})
  # The link check waits until every library of the build is declared.
  get_property(deferred GLOBAL PROPERTY BELGEON_CORE_CHECK_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY BELGEON_CORE_CHECK_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _belgeon_check_core_links)
  endif()
endfunction()

# Libraries a core must not reach.
set(BELGEON_WIDGET_LIBRARIES Qt6::Widgets Qt6::PrintSupport belgeon_dialogs belgeon_forms)

# The names a Qt Widgets or Print Support header is included by (both spellings),
# without those that Qt Core or Gui also has.
function(_belgeon_widget_header_names out)
  get_property(names GLOBAL PROPERTY BELGEON_WIDGET_HEADER_NAMES)
  if(NOT names)
    get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    list(FILTER core_dirs INCLUDE REGEX "/QtCore$")
    list(GET core_dirs 0 core_dir)
    get_filename_component(qt_include ${core_dir} DIRECTORY)
    file(GLOB names RELATIVE ${qt_include}/QtWidgets ${qt_include}/QtWidgets/*)
    file(GLOB print_names RELATIVE ${qt_include}/QtPrintSupport ${qt_include}/QtPrintSupport/*)
    file(GLOB lower_names RELATIVE ${qt_include}/QtCore ${qt_include}/QtCore/*)
    file(GLOB gui_names RELATIVE ${qt_include}/QtGui ${qt_include}/QtGui/*)
    list(APPEND lower_names ${gui_names})
    list(REMOVE_ITEM names ${lower_names})
    list(APPEND names ${print_names} QtWidgets QtPrintSupport)
    set_property(GLOBAL PROPERTY BELGEON_WIDGET_HEADER_NAMES "${names}")
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(_belgeon_check_core_includes name)
  _belgeon_widget_header_names(widget_headers)
  set(files)
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${path})
    string(REGEX REPLACE "\\.(cpp|cc|cxx)$" ".h" header ${path})
    if(NOT header STREQUAL path AND EXISTS ${header})
      list(APPEND files ${header})
    endif()
  endforeach()
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]+>")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
      string(REGEX REPLACE "^Qt(Widgets|PrintSupport)/.*" "QtWidgets" header "${header}")
      if(header IN_LIST widget_headers)
        message(FATAL_ERROR "The core library ${name} may not use widgets: ${file} includes <${header}>. "
                            "Move the window into the subsystem's screens/ library.")
      endif()
    endforeach()
  endforeach()
endfunction()

# Fails when a core library reaches a widget library, naming the chain.
function(_belgeon_check_core_links)
  get_property(cores GLOBAL PROPERTY BELGEON_CORE_LIBRARIES)
  foreach(core ${cores})
    set(queue ${core})
    set(seen ${core})
    set(via_${core} ${core})
    while(queue)
      list(POP_FRONT queue target)
      get_target_property(imported ${target} IMPORTED)
      set(deps)
      if(NOT imported)
        get_target_property(deps ${target} LINK_LIBRARIES)
      endif()
      get_target_property(interface_deps ${target} INTERFACE_LINK_LIBRARIES)
      foreach(dep ${deps} ${interface_deps})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(dep MATCHES "NOTFOUND$" OR dep MATCHES "^\\$<" OR dep IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${dep})
        set(via_${dep} "${via_${target}} -> ${dep}")
        if(dep IN_LIST BELGEON_WIDGET_LIBRARIES)
          message(FATAL_ERROR "The core library ${core} may not link widgets: ${via_${dep}}. "
                              "Link it from the subsystem's screens library instead.")
        endif()
        if(TARGET ${dep})
          list(APPEND queue ${dep})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
