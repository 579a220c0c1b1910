# GoogleTest for the test suites. A native build uses the installed package; a cross build has no
# GoogleTest for its target, so it compiles Debian's copy of the sources (libgtest-dev ships them
# under /usr/src/googletest) with the cross compiler, into the build tree only.
set(VELORA_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(CMAKE_CROSSCOMPILING AND NOT TARGET GTest::gtest)
  if(NOT EXISTS ${VELORA_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "A cross build needs GoogleTest's sources in ${VELORA_GOOGLETEST_SOURCE_DIR} "
                        "(Debian package libgtest-dev), or VELORA_GOOGLETEST_SOURCE_DIR set to them.")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELORA_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
