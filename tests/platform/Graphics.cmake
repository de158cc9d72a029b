# Tests of the graphics layer: device-context drawing rules pixel by pixel, fonts from
# logical-font records, stock objects, system colours and metrics, and both printer
# surfaces (the recording one exactly, the PDF one through pdftotext). Headless.
add_executable(platform_graphics_tests
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceContextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceContextTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphicsSystemMetricsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrinterSurfaceTest.cpp
)
target_link_libraries(platform_graphics_tests PRIVATE moxtally_platform_graphics GTest::gtest)
gtest_discover_tests(platform_graphics_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 30)
