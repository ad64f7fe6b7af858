# Korvaline.dll: the hall frame, built beside the host program that loads it.
set(korvaline_sources
  src/ApplyService_win.cpp
  src/BasicLiving_win.cpp
  src/BasicLivingDlg_win.cpp
  src/GameInstaller_win.cpp
  src/GuideDlg_win.cpp
  src/HallDialogs_win.cpp
  src/HallPaths_win.cpp
  src/HallRoomTab_win.cpp
  src/MainFrame_win.cpp
  src/MainFrameClose_win.cpp
  src/MainFrameCreate_win.cpp
  src/MainFrameDialogs_win.cpp
  src/MainFrameInput_win.cpp
  src/MainFrameLayout_win.cpp
  src/MainFrameNotices_win.cpp
  src/MainFramePanes_win.cpp
  src/MainFrameRoomEntry_win.cpp
  src/MainFrameRoomList_win.cpp
  src/MainFrameRooms_win.cpp
  src/WebBase_win.cpp
  src/GameRoomUI_win.cpp
  src/MatchRequest_win.cpp
  src/RoomContainer_win.cpp
  src/RoomSingleRowUI_win.cpp
  src/TextMeasure_win.cpp
  src/WebSite_win.cpp
  ${HOSTLINK_WIN_SOURCES}
)
set(korvaline_libraries hall_core hostlink module_interfaces player_reader quenterbrooke socket_engine_interfaces brennomastic ui
                        toolkit_shadow toolkit_config toolkit_browser toolkit_component toolkit_http web_address platform_win
                        pellucinor
                        comctl32 shell32 ws2_32)

add_library(korvaline SHARED ${korvaline_sources} src/Korvaline_win.cpp Korvaline.rc)
set_target_properties(korvaline PROPERTIES OUTPUT_NAME Korvaline PREFIX "")
target_include_directories(korvaline PRIVATE src ${PROJECT_SOURCE_DIR}/sharedviews/include)
target_link_libraries(korvaline PRIVATE ${korvaline_libraries} ostravine_exports)

# The same parts for the hall's tests, whose program carries the host's objects itself (so the
# host's services are its own, not imported).
if(BUILD_TESTING)
  add_library(korvaline_test_objects OBJECT ${korvaline_sources})
  target_include_directories(korvaline_test_objects PUBLIC src ${PROJECT_SOURCE_DIR}/sharedviews/include)
  target_link_libraries(korvaline_test_objects PUBLIC ${korvaline_libraries} ostravine_core toolkit_loader)
endif()

# The resource script takes the images in: it is compiled again when one changes.
file(GLOB korvaline_images CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/*.png ${CMAKE_CURRENT_SOURCE_DIR}/res/*.ico)
set_source_files_properties(Korvaline.rc PROPERTIES OBJECT_DEPENDS "${korvaline_images}")
