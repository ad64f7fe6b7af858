// Resource ids of Ferrolynde.exe.
#pragma once

#define IDD_FERROLYNDE_DIALOG 102
#define IDR_MAINFRAME 128
