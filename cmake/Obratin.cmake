# Every subsystem builds two libraries:
#   obratin_<name>          its logic: plain C++, never links Qt (no Qt include path either,
#                           so a Qt include in logic code fails to compile);
#   obratin_<name>_screens  its Qt Widgets screens over that logic.
# obratin_check_layers() fails the configure step when a logic library reaches Qt
# through any of its dependencies.

set_property(GLOBAL PROPERTY OBRATIN_LOGIC_LIBS "")

function(obratin_logic_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;SYSTEM_LIBS" ${ARGN})
  set(target obratin_${name})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT dep MATCHES "^obratin_")
      message(FATAL_ERROR "${target}: logic may depend only on other obratin logic libraries, not ${dep}")
    endif()
    if(dep MATCHES "_screens$")
      message(FATAL_ERROR "${target}: logic must not depend on screens (${dep})")
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} ${ARG_SYSTEM_LIBS})
  set_property(TARGET ${target} PROPERTY OBRATIN_LAYER logic)
  set_property(GLOBAL APPEND PROPERTY OBRATIN_LOGIC_LIBS ${target})
endfunction()

function(obratin_screens_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(target obratin_${name}_screens)
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PUBLIC obratin_${name} ${ARG_DEPENDS} Qt6::Widgets Qt6::PrintSupport)
  set_property(TARGET ${target} PROPERTY OBRATIN_LAYER screens)
endfunction()

function(_obratin_reaches_qt target out)
  set(result FALSE)
  if(TARGET ${target})
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs)
      foreach(lib IN LISTS libs)
        if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "Qt[0-9]*(Core|Gui|Widgets)")
          set(result TRUE)
        elseif(lib MATCHES "^obratin_")
          _obratin_reaches_qt(${lib} sub)
          if(sub)
            set(result TRUE)
          endif()
        endif()
      endforeach()
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(obratin_check_layers)
  get_property(logic GLOBAL PROPERTY OBRATIN_LOGIC_LIBS)
  foreach(target IN LISTS logic)
    _obratin_reaches_qt(${target} qt)
    if(qt)
      message(FATAL_ERROR "${target} is a logic library and must not link Qt")
    endif()
  endforeach()
endfunction()

# A GoogleTest executable registered with CTest test by test.
function(obratin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Where the tests' helper scripts lie (__FILE__ may be relative to the build).
  target_compile_definitions(${name} PRIVATE OBRATIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OBRATIN_TEST_BIN=$<TARGET_FILE_DIR:${name}>")
endfunction()

# Screen tests: one executable whose main() makes the QApplication (offscreen).
function(obratin_screen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/qt_main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE OBRATIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The tests of one subsystem folder: *_test.cpp against its logic library,
# screens/*_test.cpp against its screens library.
function(obratin_subsystem_tests name)
  file(GLOB logic CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(logic AND TARGET obratin_${name})
    obratin_test(${name}_tests SOURCES ${logic} LIBS obratin_${name})
  endif()
  file(GLOB screens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*_test.cpp)
  if(screens AND TARGET obratin_${name}_screens)
    obratin_screen_test(${name}_screen_tests SOURCES ${screens} LIBS obratin_${name}_screens)
  endif()
endfunction()

# The header check of a subsystem: one generated translation unit that
# includes every header of the subsystem's folders (HEADERS, as globbed),
# compiled with the build against the subsystem's library (AGAINST) and
# never linked. A header that does not stand on its own, or a constant or
# helper defined in two headers of one namespace, fails the build.
function(obratin_header_check name)
  cmake_parse_arguments(ARG "" "AGAINST" "HEADERS" ${ARGN})
  list(SORT ARG_HEADERS)
  set(text "// Generated by obratin_header_check: every header of ${name} in one translation unit.\n")
  foreach(header IN LISTS ARG_HEADERS)
    file(RELATIVE_PATH included ${PROJECT_SOURCE_DIR}/src ${header})
    string(APPEND text "#include \"${included}\"\n")
  endforeach()
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
  add_library(obratin_${name}_headers OBJECT ${unit})
  target_link_libraries(obratin_${name}_headers PRIVATE ${ARG_AGAINST})
endfunction()

# A subsystem folder: its logic library from *.cpp, its screens library
# from screens/*.cpp when there are any, and the check of its headers.
function(obratin_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SCREEN_DEPENDS;SYSTEM_LIBS" ${ARGN})
  file(GLOB logic CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT logic)
    return()  # a folder whose first sources are still to come
  endif()
  set(logicDeps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET ${dep})
      list(APPEND logicDeps ${dep})
    endif()
  endforeach()
  obratin_logic_library(${name} SOURCES ${logic} DEPENDS ${logicDeps} SYSTEM_LIBS ${ARG_SYSTEM_LIBS})
  file(GLOB screens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.cpp)
  if(screens)
    set(deps "")
    foreach(dep IN LISTS ARG_SCREEN_DEPENDS)
      if(TARGET ${dep})
        list(APPEND deps ${dep})
      endif()
    endforeach()
    # The headers too, so that moc finds a Q_OBJECT class in a header whose
    # definitions lie in files of other names (job_screens.h).
    file(GLOB screenHeaders CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.h)
    obratin_screens_library(${name} SOURCES ${screens} ${screenHeaders} DEPENDS ${deps} obratin_runtime_screens)
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.h)
  if(TARGET obratin_${name}_screens)
    obratin_header_check(${name} HEADERS ${headers} AGAINST obratin_${name}_screens)
  else()
    obratin_header_check(${name} HEADERS ${headers} AGAINST obratin_${name})
  endif()
endfunction()
