# Dialog services: dialogs from templates and their controls, the owner-drawn list box,
# message boxes, the common dialogs (Save As, Print, font chooser), the help viewer, the
# 3D-controls stand-in and the modal seam through which every modal run passes.
add_library(moxtally_platform_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ModalSeam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpViewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogUnits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogWindowAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ctl3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OwnerDrawListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialog.cpp
)
target_include_directories(moxtally_platform_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(moxtally_platform_dialogs PUBLIC Qt6::Widgets Qt6::PrintSupport)
# The sibling libraries are written alongside; link each once it exists.
foreach(sibling windowing graphics resources)
  if(TARGET moxtally_platform_${sibling})
    target_link_libraries(moxtally_platform_dialogs PUBLIC moxtally_platform_${sibling})
  endif()
endforeach()
target_link_libraries(moxtally_platform INTERFACE moxtally_platform_dialogs)
