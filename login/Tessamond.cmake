# Tessamond.dll: the login view, built beside the host program it is loaded by.
enable_language(RC)
add_library(tessamond SHARED
  src/AccountStore_win.cpp
  src/Adapters_win.cpp
  src/CheckButton_win.cpp
  src/LoginPage_win.cpp
  src/LogonDlg_win.cpp
  src/LogonFlow_win.cpp
  src/LogonLink_win.cpp
  src/LogonMessage_win.cpp
  src/MobileCheck_win.cpp
  src/PasswordHook_win.cpp
  src/Tessamond_win.cpp
  Tessamond.rc
)
set_target_properties(tessamond PROPERTIES OUTPUT_NAME Tessamond PREFIX "")
target_include_directories(tessamond PUBLIC include PRIVATE src)
target_link_libraries(tessamond PRIVATE login_core ostravine_exports quenterbrooke dataengine_interfaces ui
                                        toolkit_shadow toolkit_config toolkit_component platform_win ws2_32
                                        iphlpapi advapi32)

