// Resource ids of Sorvandelique.dll (its images are named resources listed in res/Images.rc).
#pragma once

// The remark dialog.
#define IDD_REMARK          6069
#define IDC_REMARK_EDIT     6070
#define IDC_REMARK_OK       6071
#define IDC_REMARK_CANCEL   6072
#define IDC_REMARK_PROMPT   6073
