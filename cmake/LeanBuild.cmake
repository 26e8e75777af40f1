# Precompiled headers and unity builds, applied once the whole tree is
# configured (corvane_lean_build() at the end of the top CMakeLists), so that
# a new test executable gets them without a line of its own.
#
# Unity builds compile a target's sources in batches: a test executable's
# (about half of its compile goes, README, developer notes) and, with
# CORVANE_UNITY_CODE, every library's and plug-in's too, in larger batches.
# They pay in a clean build (scripts/test turns both on) but make the edit
# of one file recompile its batch, so a working build keeps them off unless
# asked. Which files share a batch changes whenever a file is added,
# removed or kept out, so a file that cannot share one (an
# anonymous-namespace helper of the same name as another file's, a `using`
# that hides a name) is fixed where it is written: a helper two files wrote
# alike becomes one shared helper, and names that mean different things get
# names that say whose they are. CORVANE_UNITY_ALONE is the last resort for
# a clash that cannot be resolved so; a library whose batches do not pay, or
# cannot be batched at all, is named in CORVANE_UNITY_CODE_SKIP.
#
# The precompiled header (GoogleTest, the standard library and the SDK's core
# types, built once and reused by every test executable) is off by default:
# with GCC 12 it saves under a tenth of a test source, and inside it the
# standard library loses its system-header status, so -Warray-bounds false
# positives of std::string show in the tests. For the host's and the
# plug-ins' small sources loading a 50-100 MB header costs more than the
# parsing it saves, so they never get one.

option(CORVANE_PCH "Precompiled GoogleTest and SDK headers for the test executables" OFF)
option(CORVANE_UNITY "Unity builds of the test executables" OFF)
set(CORVANE_UNITY_BATCH 8 CACHE STRING "Test sources compiled together in one unity unit")
option(CORVANE_UNITY_CODE "Unity builds of the libraries and plug-ins too (with CORVANE_UNITY)" OFF)
set(CORVANE_UNITY_CODE_BATCH 12 CACHE STRING "Library sources compiled together in one unity unit")

# Libraries that keep one object per source. The fuzz targets take single
# objects from the driver plug-ins' archives beside the merge plug-in's
# code; a batch would bring the driver's entry points (GetPlugIn, its
# router, its resources) along, which the merge plug-in defines as well.
set(CORVANE_UNITY_CODE_SKIP
  CorvanePDF_code CorvanePPML_code CorvaneOPS_code driver_startup)

# Sources (from the top of the tree) that are compiled on their own: each
# clashes with another source of its target (found by compiling every
# target as one unit).
set(CORVANE_UNITY_ALONE
  host/output/ps/PsPort.cpp
  host/output/tests/PostScriptPrintTest.cpp
  outside/tests/StandInTest.cpp
  driver/core/tests/DriverOutputFilesTest.cpp
  driver/job/tests/SetupAndReportDialogsTest.cpp
  driver/job/tests/StatusChannelsTest.cpp
  host/core/tests/RunLoopTest.cpp
  host/core/tests/ServiceRegistryTest.cpp
  host/doc/tests/DocumentOpsTest.cpp
  host/layout/tests/PlaceTest.cpp
  host/output/tests/PlacedPageTest.cpp
  host/output/tests/RenderWalkTest.cpp
  host/output/tests/SnapshotTest.cpp
  host/output/tests/TextAttributesRenderTest.cpp
  host/text/tests/FontManagerTest.cpp
  host/text/tests/FrameCompositionTest.cpp
  host/text/tests/ImportProviderTest.cpp
  host/text/tests/PlugInAttributeTest.cpp
  host/text/tests/StoryCopiesTest.cpp
  host/text/tests/StoryDamageTest.cpp
  host/text/tests/TableCompositionTest.cpp
  host/text/tests/TableTest.cpp
  host/text/tests/TextDescriptionTest.cpp
  host/text/tests/TextFrameTest.cpp
  host/text/tests/TextImportTest.cpp
  host/text/tests/TextModelTest.cpp
  host/text/tests/TextStyleTest.cpp
  merge/core/tests/ImportRecordDefinitionTest.cpp
  merge/core/tests/UserRecordNameTest.cpp
  merge/docops/tests/ClonePlacementTest.cpp
  merge/docops/tests/ClonePreparationTest.cpp
  merge/docops/tests/ItemMarksTest.cpp
  merge/engine/tests/FirstOnTableFillTest.cpp
  merge/engine/tests/PageRulesTest.cpp
  merge/engine/tests/PreviewLinkValueTest.cpp
  merge/engine/tests/PriceStyleTest.cpp
  merge/engine/tests/PullFrameCallbackTest.cpp
  merge/engine/tests/TextPullTest.cpp
  merge/engine/tests/WalkCallbacksTest.cpp
  merge/engine/tests/WalkServicesTest.cpp
  merge/engine/tests/bus/BusLinkValuesTest.cpp
  merge/engine/tests/bus/BusLookupHandlersTest.cpp
  merge/engine/tests/bus/BusMergeJobsTest.cpp
  merge/engine/tests/bus/JobQueriesTest.cpp
  merge/engine/tests/bus/OutgoingCallsTest.cpp
  merge/engine/tests/bus/SelectionAndLinkedFilesTest.cpp
  merge/engine/tests/output/BusOutputRoadTest.cpp
  merge/engine/tests/output/OutputNamesTest.cpp
  merge/engine/tests/output/OutputPreparationTest.cpp
  merge/links/tests/KeywordLinksTest.cpp
  merge/links/tests/TextTagTest.cpp
  merge/links/tests/VarLinkRecTest.cpp
  merge/records/tests/IndexFileTest.cpp
  merge/records/tests/LinkValuesTest.cpp
  merge/records/tests/ModuleSourcesTest.cpp
  merge/records/tests/RecordDefinitionEditTest.cpp
  merge/records/tests/RecordDefinitionSetTest.cpp
  merge/reports/tests/HttpAssetsTest.cpp
  platform/tests/TextStampPageTest.cpp
  platform/tests/ZipArchiveWriterTest.cpp)

set(CORVANE_PCH_HEADERS
  <algorithm> <cstdint> <cstring> <filesystem> <fstream> <functional> <map> <memory> <string> <vector>
  <gtest/gtest.h>)
foreach(header IN ITEMS IDs.h UID.h IPMUnknown.h InterfacePtr.h CPMUnknown.h PMReal.h PMString.h IDataBase.h
                        UIDRef.h UIDList.h PersistUtils.h CreateObject.h IDFile.h GlobalErrorCode.h HostExport.h)
  list(APPEND CORVANE_PCH_HEADERS "${PROJECT_SOURCE_DIR}/host/sdk/${header}")
endforeach()

# Every target defined below DIR, depth first.
function(corvane_collect_targets DIR OUT)
  get_property(targets DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    corvane_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${OUT} ${targets} PARENT_SCOPE)
endfunction()

# ccache caches a compile with a precompiled header only when told to be
# sloppy about it; without this every such compile would miss.
function(corvane_pch_launcher TARGET)
  get_target_property(launcher ${TARGET} CXX_COMPILER_LAUNCHER)
  if(launcher MATCHES "ccache" AND NOT launcher MATCHES "CCACHE_SLOPPINESS")
    set_property(TARGET ${TARGET} PROPERTY CXX_COMPILER_LAUNCHER
                 env CCACHE_SLOPPINESS=pch_defines,time_macros ${launcher})
  endif()
endfunction()

# What every target that shares the precompiled header must agree on:
# -pthread (which defines _REENTRANT) comes with Pango to some test targets
# and not to others, and GCC refuses the header where it differs.
function(corvane_pch_reusable TARGET)
  target_compile_options(${TARGET} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-pthread>)
  corvane_pch_launcher(${TARGET})
endfunction()

function(corvane_lean_build)
  if(CORVANE_FUZZ OR NOT CORVANE_TESTS)
    return()
  endif()
  corvane_collect_targets(${PROJECT_SOURCE_DIR} targets)
  if(CORVANE_PCH)
    # The carrier: an object library of one empty source, compiled as the
    # test executables are (-fPIE: GCC refuses a -fPIC header there).
    add_library(corvane_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/PchCarrier.cpp)
    set_target_properties(corvane_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(corvane_test_pch PRIVATE -fPIE)
    target_link_libraries(corvane_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(corvane_test_pch PRIVATE ${CORVANE_PCH_HEADERS})
    corvane_pch_reusable(corvane_test_pch)
  endif()
  set(alone)
  foreach(source IN LISTS CORVANE_UNITY_ALONE)
    list(APPEND alone ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(is_test ${target} CORVANE_TEST)
    get_target_property(type ${target} TYPE)
    if(NOT is_test AND (NOT CORVANE_UNITY_CODE OR NOT type MATCHES "LIBRARY$" OR type STREQUAL "INTERFACE_LIBRARY"
                        OR target IN_LIST CORVANE_UNITY_CODE_SKIP))
      continue()
    endif()
    if(CORVANE_UNITY)
      if(is_test)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_BATCH})
      else()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_CODE_BATCH})
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
        if(path IN_LIST alone)
          set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
    if(NOT is_test)
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(CORVANE_PCH AND NOT own AND NOT reused)
      target_precompile_headers(${target} REUSE_FROM corvane_test_pch)
      corvane_pch_reusable(${target})
    endif()
  endforeach()
endfunction()
