# Graphics: drawing objects, device contexts with the classic drawing rules on QPainter,
# system colours and metrics with the classic look, and the printer surfaces.
add_library(moxtally_platform_graphics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Brush.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrinterSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtPainterBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingPrinterSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StockObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemMetrics.cpp
)
target_include_directories(moxtally_platform_graphics PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(moxtally_platform_graphics PUBLIC Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
target_link_libraries(moxtally_platform INTERFACE moxtally_platform_graphics)
