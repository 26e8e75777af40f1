# Build helpers shared by the host, the plug-ins and the tests.

set(CORVANE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

# Compiles every JSON file below DIR into TARGET, reachable through the
# function named SYMBOL (see host/sdk/ResourceFile.h). A plug-in stays one file.
function(corvane_embed_resources TARGET DIR SYMBOL)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${DIR}/*.json)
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
#                [OUTPUT_DIR <dir>] [NO_TOOLKIT])
# A plug-in is a shared object loaded by layouthost from its "Plug-Ins" folder.
# It links the host SDK and the static toolkit, never another plug-in, and
# exports only GetPlugIn.
function(corvane_plugin)
  cmake_parse_arguments(P "NO_TOOLKIT" "NAME;RESOURCES;OUTPUT_DIR;TARGET" "SOURCES;DEFINITIONS" ${ARGN})
  if(NOT P_TARGET)
    set(P_TARGET ${P_NAME})
  endif()
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR ${CORVANE_PLUGIN_DIR})
  endif()
  add_library(${P_TARGET} MODULE ${P_SOURCES})
  target_link_libraries(${P_TARGET} PRIVATE host hostplugin)
  if(NOT P_NO_TOOLKIT)
    target_link_libraries(${P_TARGET} PRIVATE toolkit)
  endif()
  if(P_DEFINITIONS)
    target_compile_definitions(${P_TARGET} PRIVATE ${P_DEFINITIONS})
  endif()
  if(P_RESOURCES)
    corvane_embed_resources(${P_TARGET} ${P_RESOURCES} CorvanePlugInResources)
  endif()
  set_target_properties(${P_TARGET} PROPERTIES
    PREFIX "" OUTPUT_NAME ${P_NAME} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIR})
  # Only GetPlugIn leaves the object; everything else stays private to it.
  target_link_options(${P_TARGET} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()

# corvane_test(<name> SOURCES ... [LIBS ...] [DEPENDS ...])
# One GoogleTest executable per area; each test process runs with a fresh
# temporary HOME and XDG_CONFIG_HOME (hosttest's main sets them).
function(corvane_test NAME)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE hosttest ${T_LIBS})
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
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
endfunction()
