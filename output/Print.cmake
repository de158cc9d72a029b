# Save and print: the Save Analysis command, the print run with its pages (a report's and a
# comparison's) and the ABORT_PRINT dialog. Included by output/CMakeLists.txt into the
# moxtally_output library.
target_sources(moxtally_output PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SaveCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/SaveCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintPages.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintComparisonPages.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintComparisonPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AbortPrint.h
  ${CMAKE_CURRENT_LIST_DIR}/AbortPrint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintReport.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintReport.cpp)
target_include_directories(moxtally_output PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(moxtally_output PUBLIC moxtally_scan moxtally_platform)
