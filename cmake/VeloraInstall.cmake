include(CMakePackageConfigHelpers)

foreach(dir math model facade)
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velora/${dir}
          FILES_MATCHING PATTERN "*.h")
endforeach()

install(TARGETS velora EXPORT VeloraTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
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
