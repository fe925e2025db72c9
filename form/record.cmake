# The exchange record and its field codecs: no window, so host programs and tests can use it alone.
add_library(zv_record STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RekordWymiany.h
  ${CMAKE_CURRENT_LIST_DIR}/RekordWymiany.cpp
)
target_include_directories(zv_record PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zv_record PUBLIC zv_platform Qt6::Core PRIVATE zv_warnings)
