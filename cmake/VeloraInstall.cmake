# `cmake --install` lays out the C++ library (Velora::velora: headers under include/velora/ by
# their layout path, the static library) and, when built, the C interface (Velora::velora_native:
# include/velora/wrappers/capi/velora_capi.h and the shared library, with its import library on
# Windows). A consumer finds both with find_package(Velora) and CMAKE_PREFIX_PATH set to the prefix.
include(CMakePackageConfigHelpers)

# Public headers only: the frame kernel (model/kernel/), the grid kernels' per-target table and the
# tracer inside the charge's lines are the library's own business and stay out of the installed tree.
foreach(dir math model complete grids lines facade)
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velora/${dir}
          FILES_MATCHING PATTERN "*.h"
          PATTERN "kernel" EXCLUDE
          PATTERN "FieldLineTracer.h" EXCLUDE
          PATTERN "GridKernelTable.h" EXCLUDE)
endforeach()

set(velora_installed_targets velora)
if(TARGET velora_native)
  list(APPEND velora_installed_targets velora_native)
  install(FILES wrappers/capi/velora_capi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velora/wrappers/capi)
endif()

install(TARGETS ${velora_installed_targets} EXPORT VeloraTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velora)
install(EXPORT VeloraTargets NAMESPACE Velora:: FILE VeloraTargets.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velora)

configure_package_config_file(cmake/VeloraConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VeloraConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velora)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VeloraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VeloraConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/VeloraConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velora)
