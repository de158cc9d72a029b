# Tests of the windowing layer: the message queue and pump, message maps, window lifetime,
# MDI, accelerators, the keyboard hook, timers, capture and painting; and the GUI test
# harness that every platform GUI test program can link (moxtally_platform_test_harness).
# Headless: QT_QPA_PLATFORM=offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_library(moxtally_platform_test_harness STATIC
  ${CMAKE_CURRENT_LIST_DIR}/harness/GuiTestHarness.cpp)
target_include_directories(moxtally_platform_test_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR}/harness)
target_link_libraries(moxtally_platform_test_harness PUBLIC moxtally_platform_windowing Qt6::Test
                      GTest::gtest)

add_executable(platform_windowing_tests
  ${CMAKE_CURRENT_LIST_DIR}/MessageQueueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageMapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowLifetimeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdiTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowPaintTest.cpp
)
target_link_libraries(platform_windowing_tests PRIVATE moxtally_platform_test_harness
                      GTest::gtest_main)
gtest_discover_tests(platform_windowing_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 30)
