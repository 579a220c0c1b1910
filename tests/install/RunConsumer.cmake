# STEP=install: installs the build tree VELORA_BINARY_DIR into a fresh PREFIX.
# STEP=consumer: configures, builds and runs the project CONSUMER_SOURCE against PREFIX, with the
# cross build's TOOLCHAIN and EMULATOR ("|"-separated) when there are any.
function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "step failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  run_step(${CMAKE_COMMAND} --install ${VELORA_BINARY_DIR} --prefix ${PREFIX})
  return()
endif()

set(configure ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${CONSUMER_BUILD} -G ${GENERATOR} ${COMPILER}
              -DCMAKE_PREFIX_PATH=${PREFIX})
if(TOOLCHAIN)
  # The toolchain searches packages only under its root paths; the prefix is one of them.
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${PREFIX})
endif()
string(REPLACE "|" ";" emulator "${EMULATOR}")

file(REMOVE_RECURSE ${CONSUMER_BUILD})
run_step(${configure})
run_step(${CMAKE_COMMAND} --build ${CONSUMER_BUILD})
# A Windows program finds velora_native.dll through WINEPATH under Wine (the prefix's bin/);
# elsewhere the build tree's run path points at the prefix's lib/.
run_step(${CMAKE_COMMAND} -E env WINEPATH=${PREFIX}/bin ${emulator} ${CONSUMER_BUILD}/consumer${EXE_SUFFIX})
message(STATUS "${out}")
