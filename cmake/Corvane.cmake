# Build helpers shared by the host, the plug-ins and the tests.

set(CORVANE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)
set(CORVANE_EMPTY_SOURCE ${CMAKE_CURRENT_LIST_DIR}/PlugInModule.cpp)
set(CORVANE_PLUGIN_MAP ${CMAKE_CURRENT_LIST_DIR}/PlugIn.map)
include(${CMAKE_CURRENT_LIST_DIR}/LeanBuild.cmake)

# Compiles every JSON file below DIR into TARGET, reachable through the
# function named SYMBOL (see host/sdk/ResourceFile.h). A plug-in stays one file.
function(corvane_embed_resources TARGET DIR SYMBOL)
  # The JSON resource files and the pictures of the icons they declare.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${DIR}/*.json ${DIR}/icons/*.png)
  list(SORT files)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSYMBOL=${SYMBOL} -DBASE=${DIR}
            "-DFILES=${files}" -P ${CORVANE_EMBED_SCRIPT}
    DEPENDS ${files} ${CORVANE_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${TARGET}"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${out})
endfunction()

# corvane_plugin(NAME <file name> RESOURCES <dir> SOURCES ... [DEFINITIONS ...]
#                [INCLUDES ...] [OUTPUT_DIR <dir>] [TARGET <target>] [NO_TOOLKIT])
# A plug-in is a shared object loaded by layouthost from its "Plug-Ins" folder.
# It links the host SDK and the static toolkit, never another plug-in, and
# exports only GetPlugIn. Its code (with its embedded resources) is also a
# static library, <target>_code, that the plug-in's tests link directly.
function(corvane_plugin)
  cmake_parse_arguments(P "NO_TOOLKIT" "NAME;RESOURCES;OUTPUT_DIR;TARGET" "SOURCES;DEFINITIONS;INCLUDES" ${ARGN})
  if(NOT P_TARGET)
    set(P_TARGET ${P_NAME})
  endif()
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR ${CORVANE_PLUGIN_DIR})
    # What a product run loads: the "demo" target builds these.
    set_property(GLOBAL APPEND PROPERTY CORVANE_PRODUCT_PLUGINS ${P_TARGET})
  endif()
  set(code ${P_TARGET}_code)
  add_library(${code} STATIC ${P_SOURCES})
  target_link_libraries(${code} PUBLIC host hostplugin)
  if(NOT P_NO_TOOLKIT)
    target_link_libraries(${code} PUBLIC toolkit)
  endif()
  if(P_DEFINITIONS)
    target_compile_definitions(${code} PUBLIC ${P_DEFINITIONS})
  endif()
  if(P_INCLUDES)
    target_include_directories(${code} PUBLIC ${P_INCLUDES})
  endif()
  if(P_RESOURCES)
    corvane_embed_resources(${code} ${P_RESOURCES} CorvanePlugInResources)
  endif()

  add_library(${P_TARGET} MODULE ${CORVANE_EMPTY_SOURCE})
  target_link_libraries(${P_TARGET} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${code}>")
  set_target_properties(${P_TARGET} PROPERTIES
    PREFIX "" OUTPUT_NAME ${P_NAME} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIR})
  # Only GetPlugIn leaves the object; everything else stays private to it.
  if(CORVANE_FUZZ)
    target_link_options(${P_TARGET} PRIVATE -Wl,--version-script=${CORVANE_PLUGIN_MAP})
  else()
    target_link_options(${P_TARGET} PRIVATE -Wl,--no-undefined -Wl,--version-script=${CORVANE_PLUGIN_MAP})
  endif()
  set_property(TARGET ${P_TARGET} APPEND PROPERTY LINK_DEPENDS ${CORVANE_PLUGIN_MAP})
endfunction()

# corvane_test(<name> SOURCES ... [LIBS ...] [DEPENDS ...])
# One GoogleTest executable per area; each test process runs with a fresh
# temporary HOME and XDG_CONFIG_HOME, and each test one of its own inside it
# (hosttest's main sets them).
function(corvane_test NAME)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE hosttest ${T_LIBS})
  # CORVANE_TEST: compiled in unity batches with GoogleTest precompiled (LeanBuild.cmake).
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests CORVANE_TEST ON)
  if(T_DEPENDS)
    add_dependencies(${NAME} ${T_DEPENDS})
  endif()
  target_compile_definitions(${NAME} PRIVATE
    CORVANE_PLUGIN_DIR="${CORVANE_PLUGIN_DIR}"
    CORVANE_TEST_PLUGIN_DIR="${CMAKE_BINARY_DIR}/test-plugins"
    CORVANE_BIN_DIR="${CORVANE_BIN_DIR}"
    CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The whole executable as one process as well: no test may depend on the
  # tests that ran before it in the same process.
  add_test(NAME ${NAME}.AsOneProcess COMMAND ${NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
