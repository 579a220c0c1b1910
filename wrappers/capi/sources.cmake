# The C interface's sources, shared by the shared library and by the fuzz targets, which compile
# them in so that the entry points are instrumented with the library behind them.
set(VELORA_CAPI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/velora_capi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capi_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/velora_capi_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/velora_capi_complete.cpp
)
