# Tests of save and print: the pages on the recording printer surface with its fixed
# metrics, the print run with the modal seam answering the Print dialog, a PDF read back
# with pdftotext, and the Save Analysis command writing into temporary directories.
# Included by tests/output/CMakeLists.txt into the output_tests program.
target_sources(output_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PrintTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintComparisonPagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintReportTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintPdfTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveAnalysisTest.cpp)
target_link_libraries(output_tests PRIVATE moxtally_output moxtally_platform_test_harness)
