# Tests of the dialog services: the modal seam and message boxes, the common dialogs and
# the help viewer, dialogs from templates and their controls, the owner-drawn list box and
# the 3D-controls stand-in. Headless: QT_QPA_PLATFORM=offscreen.
# The tests run on the platform GUI test harness; they wait until it is part of the build.
if(NOT TARGET moxtally_platform_test_harness)
  return()
endif()
add_executable(platform_dialogs_tests
  ${CMAKE_CURRENT_LIST_DIR}/DialogsTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModalSeamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommonDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ctl3dTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListBoxTest.cpp
)
target_link_libraries(platform_dialogs_tests PRIVATE moxtally_platform
                      moxtally_platform_test_harness GTest::gtest)
gtest_discover_tests(platform_dialogs_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 30)
