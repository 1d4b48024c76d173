# The kit as a plugin author gets it: installed from this build tree into a
# prefix of its own, then the example project (examples/plugin) configured
# against that prefix alone, built and its tests run (under Wine for a
# Windows build). The package and the pkg-config file (on Linux) carry the
# kit's own version, kit/VERSION.
#   cmake -DBUILD=<this build> -DSOURCE=<tree> [-DTOOLCHAIN=<file> | -DCXX=<compiler>]
#         [-DWARNINGS=<compiler options>]
# (under QEMU the example's tests run through the toolchain's emulator)
#         -P example_test.cmake
set(PREFIX ${BUILD}/kit-prefix)
set(EXAMPLE ${BUILD}/kit-example)
file(REMOVE_RECURSE ${PREFIX} ${EXAMPLE})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${status}):\n${out}")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --component testkit)
foreach(installed include/xojo_plugin_testkit/testkit.h include/xojo_plugin_testkit/gtest.h
                  include/xojo_plugin_testkit/internal/declared_types.h
                  lib/cmake/xojo_plugin_testkit/xojo_plugin_testkit-config.cmake
                  lib/cmake/xojo_plugin_testkit/xojo_plugin_testkit-config-version.cmake
                  lib/pkgconfig/xojo_plugin_testkit.pc)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "the install has no ${installed}")
  endif()
endforeach()
file(GLOB library ${PREFIX}/lib/*xojo_plugin_testkit.a)
if(NOT library)
  message(FATAL_ERROR "the install has no static library under lib/")
endif()
# Nothing of the tree's internals beside the public headers.
file(GLOB_RECURSE headers RELATIVE ${PREFIX}/include ${PREFIX}/include/*)
list(SORT headers)
set(public xojo_plugin_testkit/gtest.h xojo_plugin_testkit/internal/declared_types.h
  xojo_plugin_testkit/internal/types.h xojo_plugin_testkit/isolation.h xojo_plugin_testkit/testkit.h)
if(NOT headers STREQUAL public)
  message(FATAL_ERROR "installed headers: ${headers}; expected ${public}")
endif()
# The kit serves any plugin: its headers speak in its own namespace and name
# nothing of the plugin this tree builds.
foreach(header ${headers})
  file(STRINGS ${PREFIX}/include/${header} stray REGEX "[Nn][Ss][Tt][Ee][Xx][Tt]|QZV")
  if(stray)
    message(FATAL_ERROR "the installed ${header} names what belongs to another plugin:\n${stray}")
  endif()
endforeach()

file(STRINGS ${SOURCE}/kit/VERSION VERSION LIMIT_COUNT 1)
set(PACKAGE_FIND_VERSION ${VERSION})
include(${PREFIX}/lib/cmake/xojo_plugin_testkit/xojo_plugin_testkit-config-version.cmake)
if(NOT PACKAGE_VERSION STREQUAL VERSION OR NOT PACKAGE_VERSION_EXACT)
  message(FATAL_ERROR "the CMake package says ${PACKAGE_VERSION}, the kit is ${VERSION}")
endif()
if(NOT TOOLCHAIN)
  find_program(PKG_CONFIG pkg-config)
  if(PKG_CONFIG)
    set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
    run(${PKG_CONFIG} --modversion xojo_plugin_testkit)
    string(STRIP "${OUT}" pc_version)
    if(NOT pc_version STREQUAL VERSION)
      message(FATAL_ERROR "pkg-config says ${pc_version}, the kit is ${VERSION}")
    endif()
  endif()
endif()

# Built with the tree's warnings (WARNINGS), as errors.
set(configure ${CMAKE_COMMAND} -S ${SOURCE}/examples/plugin -B ${EXAMPLE} -DCMAKE_PREFIX_PATH=${PREFIX}
  -DCMAKE_BUILD_TYPE=Release "-DCOUNTER_WARNINGS=${WARNINGS}")
if(TOOLCHAIN)
  # A cross toolchain may look for packages in its own root only: the
  # package's folder given outright, as a plugin author does there.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
    -Dxojo_plugin_testkit_DIR=${PREFIX}/lib/cmake/xojo_plugin_testkit)
elseif(CXX)
  list(APPEND configure -DCMAKE_CXX_COMPILER=${CXX})
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${EXAMPLE} -j 4)
run(${CMAKE_CTEST_COMMAND} --test-dir ${EXAMPLE} --output-on-failure)
message(STATUS "${OUT}")
# One CTest test per test (gtest_discover_tests), the isolated one too.
foreach(test Counter.AddsItsStep CounterPlugin.RefusesANegativeStep CounterView.DrawsAPlaceholderAndTellsTheUserOfClicks)
  string(FIND "${OUT}" " ${test} " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "ctest ran no test ${test} of its own")
  endif()
endforeach()
if(NOT OUT MATCHES "100% tests passed, 0 tests failed out of 6")
  message(FATAL_ERROR "ctest did not run the example's 6 tests one by one")
endif()
# The manual's first example, as it stands there, is the example's first
# test.
file(READ ${SOURCE}/docs/testkit.md manual)
string(REGEX MATCH "## A first test\n\n```cpp\n([^`]*)```" block "${manual}")
file(READ ${SOURCE}/examples/plugin/tests/counter_test.cpp tests)
string(FIND "${tests}" "${CMAKE_MATCH_1}" at)
if(NOT block OR at EQUAL -1)
  message(FATAL_ERROR "the manual's first example is not the example's first test:\n${CMAKE_MATCH_1}")
endif()
