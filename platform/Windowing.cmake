# Windowing: the application object and main loop, the thread message queue and pump,
# windows with message maps over Qt widgets, window classes and DCs, MDI frames and
# children, menus, timers and the keyboard hook.
add_library(moxtally_platform_windowing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardHook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowDC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowWidget.cpp
)
target_include_directories(moxtally_platform_windowing PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(moxtally_platform_windowing PUBLIC Qt6::Widgets)
# The graphics and resource libraries are written alongside; link each once it exists.
foreach(sibling graphics resources)
  if(TARGET moxtally_platform_${sibling})
    target_link_libraries(moxtally_platform_windowing PUBLIC moxtally_platform_${sibling})
  endif()
endforeach()
target_link_libraries(moxtally_platform INTERFACE moxtally_platform_windowing)
