# Stages the kit's public headers as they are installed, under STAGE: the
# kit's own headers, and the host's plain types and the declaration reader
# the templates of testkit.h stand on, in the kit's own namespace (copies of
# the interface headers in xojo_plugin_testkit::internal, guarded by names of
# their own, so that a test may include the tree's interface headers beside
# them; what a user needs of them testkit.h names under
# xojo_plugin_testkit::). Included by kit/CMakeLists.txt, and run by
# scripts/ship_inspector.sh as
#   cmake -DSOURCE_DIR=ROOT -DSTAGE=DIR -P kit/stage_headers.cmake
# A file is written only when its text changes.
set(KIT_HEADERS testkit.h gtest.h isolation.h)
set(KIT_INTERNAL_HEADERS types.h declared_types.h)
foreach(header ${KIT_HEADERS})
  configure_file(${SOURCE_DIR}/kit/include/xojo_plugin_testkit/${header}
    ${STAGE}/xojo_plugin_testkit/${header} COPYONLY)
endforeach()
file(REMOVE_RECURSE ${STAGE}/xojo_plugin_testkit/interface)
foreach(header ${KIT_INTERNAL_HEADERS})
  file(READ ${SOURCE_DIR}/interface/${header} text)
  string(REPLACE "namespace nstext {" "namespace xojo_plugin_testkit::internal {" text "${text}")
  string(REPLACE "}  // namespace nstext" "}  // namespace xojo_plugin_testkit::internal" text "${text}")
  string(REPLACE "NSTEXT_INTERFACE_" "XOJO_PLUGIN_TESTKIT_INTERNAL_" text "${text}")
  string(REGEX REPLACE "// Also guarded by name:[^\n]*\n//[^\n]*\n" "" text "${text}")
  string(REGEX MATCH "[Nn][Ss][Tt][Ee][Xx][Tt]|QZV" stray "${text}")
  if(stray)
    message(FATAL_ERROR "interface/${header} names \"${stray}\" where the kit installs a copy of it")
  endif()
  set(target ${STAGE}/xojo_plugin_testkit/internal/${header})
  set(old "")
  if(EXISTS ${target})
    file(READ ${target} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${target} "${text}")
  endif()
endforeach()
