# Tessamond.dll: the login view, built beside the host program it is loaded by.
enable_language(RC)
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
)
set(tessamond_libraries login_core quenterbrooke dataengine_interfaces ui toolkit_shadow toolkit_config
                        toolkit_component toolkit_browser toolkit_ticket brennomastic platform_ole platform_win
                        ws2_32 iphlpapi advapi32 gdiplus msimg32 ole32)
add_library(tessamond SHARED ${tessamond_sources} src/Tessamond_win.cpp Tessamond.rc)
set_target_properties(tessamond PROPERTIES OUTPUT_NAME Tessamond PREFIX "")
target_include_directories(tessamond PUBLIC include PRIVATE src)
target_link_libraries(tessamond PRIVATE ostravine_exports ${tessamond_libraries})
