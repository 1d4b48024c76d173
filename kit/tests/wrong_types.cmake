# Compiles wrong_types.cpp once per case: case 0 must compile, every other
# case must fail on the kit's own check (its static_assert or a result type
# that does not convert), not on something else.
#   cmake -DCXX=... -DINCLUDE=... -DSOURCE=... -P wrong_types.cmake
set(CASES 29)
foreach(n RANGE 0 ${CASES})
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${INCLUDE} -DWRONG_TYPE=${n} ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(n EQUAL 0)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the right types do not compile:\n${err}")
    endif()
  elseif(status EQUAL 0)
    message(FATAL_ERROR "case ${n} compiles, though a type differs from its declaration")
  elseif(NOT err MATCHES "declared type|number of arguments|handler's type|conversion from|cannot convert")
    message(FATAL_ERROR "case ${n} fails for another reason:\n${err}")
  endif()
endforeach()
message(STATUS "wrong types: case 0 compiles, cases 1 to ${CASES} do not")
