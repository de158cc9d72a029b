# Tests of the compiled resources and their reader, and of the per-user key/value store.
# No display is needed; every store lives in a temporary directory.
add_executable(platform_resources_tests
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyValueStoreTest.cpp)
target_link_libraries(platform_resources_tests PRIVATE moxtally_platform_resources GTest::gtest_main)
gtest_discover_tests(platform_resources_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 30)
