# Tessamond.dll: the login view, built beside the host program it is loaded by.
set(tessamond_sources
  src/AccountList_win.cpp
  src/AccountStore_win.cpp
  src/Adapters_win.cpp
  src/CheckButton_win.cpp
  src/LoginPage_win.cpp
  src/LogonDlg_win.cpp
  src/LogonFlow_win.cpp
  src/LogonLink_win.cpp
  src/LogonMessage_win.cpp
  src/MobileCheckDlg_win.cpp
  src/PasswordHook_win.cpp
  src/SoftKeyboard_win.cpp
  src/WebBase_win.cpp
  src/WebDialogs_win.cpp
  src/WindowWnd_win.cpp
  ${HOSTLINK_WIN_SOURCES}
)
set(tessamond_libraries login_core hostlink hall_contracts player_reader quenterbrooke socket_engine_interfaces ui toolkit_shadow toolkit_config
                        toolkit_component toolkit_browser toolkit_ticket brennomastic platform_ole platform_win
                        ws2_32 iphlpapi advapi32 gdiplus msimg32 ole32)
add_library(tessamond SHARED ${tessamond_sources} src/Tessamond_win.cpp Tessamond.rc)
set_target_properties(tessamond PROPERTIES OUTPUT_NAME Tessamond PREFIX "")
target_include_directories(tessamond PRIVATE src)
target_link_libraries(tessamond PRIVATE ostravine_exports ${tessamond_libraries})

# The library's windows under Wine, in a test program that compiles the library's sources and
# resources beside the host program's own objects (its application object, settings, players
# and profiles).
if(BUILD_TESTING)
  hall_add_test(login_win_tests
    SOURCES ${tessamond_sources} Tessamond.rc tests/LibraryModule_winTest.cpp tests/LoginWindows_winTest.cpp
            tests/LogonDlg_winTest.cpp tests/LogonDlgPage_winTest.cpp tests/LogonHostile_winTest.cpp
            tests/SavedAccountsFile_winTest.cpp tests/WebBase_winTest.cpp
    LIBS ostravine_app ostravine_core toolkit_loader ${tessamond_libraries} web_address)
  target_include_directories(login_win_tests PRIVATE src)
  # The logon tests start the host's service engine, which is loaded from beside the program.
  add_dependencies(login_win_tests brennomastic ostravine_engine)
endif()
if(BUILD_TESTING)
  # Xvfb runs no window manager, and Wine waits two seconds for one whenever an activated
  # window is hidden: the program runs with Wine's windows unmanaged (a per-program setting of
  # the prefix, made before it starts).
  add_test(NAME login_win_tests_unmanaged
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-run reg add
                   "HKCU\\Software\\Wine\\AppDefaults\\login_win_tests.exe\\X11 Driver" /v Managed /d N /f)
  set_tests_properties(login_win_tests_unmanaged PROPERTIES FIXTURES_SETUP login_win_tests_unmanaged)
  set_tests_properties(login_win_tests PROPERTIES FIXTURES_REQUIRED login_win_tests_unmanaged)
endif()
