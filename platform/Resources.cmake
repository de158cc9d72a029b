# moxtally_platform_resources: the reader of the embedded compiled resources (ResourceFile)
# and the per-user key/value store that stands in for the registry (KeyValueStore).
# Neither needs Qt.
add_library(moxtally_platform_resources STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ResourceTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/WinStyles.h
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyValueStore.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyValueStore.cpp)
target_include_directories(moxtally_platform_resources PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(moxtally_platform_resources PUBLIC moxtally_resources)
target_link_libraries(moxtally_platform INTERFACE moxtally_platform_resources)
