/* A stand-in for the system's OpenGL library (opengl32.dll) for the probe's tests: it draws
   nothing, writes each call the probe makes to the file named by FAKEGL_LOG, and plays a
   failing driver when FAKEGL_FAULT says so: "draw" faults in the first glClear, "pixelformat"
   in wglSetPixelFormat. A failing driver also tries to put its own unhandled-exception filter
   in place when a context is made, as real drivers do. It exports what the probe calls, what
   gdi32 looks up for the pixel-format and swap calls, and what the system's GLU library
   imports. */
/* The system headers declare the wgl functions as imports of gdi32; here they are defined. */
#define _GDI32_
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>

/* Declared here because no OpenGL header is included; sizes must match the real API's types, since
   callers are built against those. */
typedef double GLdouble;
typedef float GLfloat;
typedef int GLint;
typedef unsigned int GLenum;
typedef unsigned int GLbitfield;
typedef int GLsizei;
typedef unsigned char GLubyte;

/* One handle for the whole process, not one per thread as in the real library. wglMakeCurrent sets
   it, wglDeleteContext clears it and wglGetCurrentContext reads it. */
static HGLRC current;

/* Appends one formatted line to the log. The file is opened and closed for each line, so what was
   logged before a crash is already written. Without FAKEGL_LOG, or when the file can't be opened,
   the call does nothing and the drawing code runs on. */
static void Log(const char* format, ...)
{
    char path[MAX_PATH];
    char line[512];
    DWORD written;
    HANDLE file;
    va_list args;
    if (!GetEnvironmentVariableA("FAKEGL_LOG", path, sizeof path))
        return;
    va_start(args, format);
    /* The bound of 511 leaves at most 510 characters and the terminator, so the line feed added
       below still fits into the 512 bytes; longer text is cut. */
    vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    strcat(line, "\n");
    file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
    CloseHandle(file);
}

/* True only when FAKEGL_FAULT equals the given place exactly. The variable is read at each call,
   so a test can change it while the process runs. */
static BOOL FaultWanted(const char* where)
{
    char fault[32];
    return GetEnvironmentVariableA("FAKEGL_FAULT", fault, sizeof fault) && strcmp(fault, where) == 0;
}

/* True for any non-empty value, even one that names no place where a fault is raised. */
static BOOL AnyFaultWanted(void)
{
    char fault[32];
    return GetEnvironmentVariableA("FAKEGL_FAULT", fault, sizeof fault) > 0;
}

static void Fault(void)
{
    /* An address in the first page, which Windows never maps, so the write raises an access
       violation. The volatile qualifiers keep the compiler from dropping the store. */
    volatile ULONG_PTR address = 0x10;
    /* Logged before the write, because control does not come back here after it. */
    Log("fault");
    *(volatile int*)address = 1;
}

/* Its log line shows that this filter got the exception rather than the program's own. The
   returned value ends the process without the system's error dialog. */
static LONG WINAPI DriverFilter(EXCEPTION_POINTERS* info)
{
    (void)info;
    Log("driver filter");
    return EXCEPTION_EXECUTE_HANDLER;
}

HGLRC WINAPI wglCreateContext(HDC dc)
{
    (void)dc;
    if (AnyFaultWanted()) {
        /* The call returns the filter that it replaces. "kept" in the log means that one was
           installed at this moment, "none" that there was none. */
        LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(DriverFilter);
        Log("driver filter set, previous %s", previous ? "kept" : "none");
    }
    Log("wglCreateContext");
    /* A made-up handle: it only has to be non-null, since the code here compares and stores it but
       never follows it. */
    return (HGLRC)(ULONG_PTR)0x4242;
}

BOOL WINAPI wglDeleteContext(HGLRC context)
{
    Log("wglDeleteContext");
    /* Deleting the current context also leaves none current, so wglGetCurrentContext can't return
       a deleted handle. */
    if (current == context)
        current = NULL;
    return TRUE;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context)
{
    (void)dc;
    /* A null context is how a caller releases the current one; it is logged as "none". */
    Log("wglMakeCurrent %s", context ? "context" : "none");
    current = context;
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void) { return current; }
HDC WINAPI wglGetCurrentDC(void) { return NULL; }
/* NULL tells the caller that no extension function is available. */
PROC WINAPI wglGetProcAddress(LPCSTR name) { (void)name; return NULL; }

/* Logs the requested descriptor so that a test can check it. The answer is fixed at 3, the same
   number that wglGetPixelFormat reports. */
int WINAPI wglChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd)
{
    (void)dc;
    Log("wglChoosePixelFormat size %u version %u flags %lu type %u colour %u depth %u", pfd->nSize, pfd->nVersion,
        pfd->dwFlags, pfd->iPixelType, pfd->cColorBits, pfd->cDepthBits);
    return 3;
}

int WINAPI wglDescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* pfd)
{
    (void)dc;
    Log("wglDescribePixelFormat %d", format);
    /* A null descriptor or too small a size gets only the return value, the highest format number,
       as the Win32 call does. Otherwise every format number gets the same description. */
    if (pfd && size >= sizeof *pfd) {
        memset(pfd, 0, sizeof *pfd);
        pfd->nSize = sizeof *pfd;
        pfd->nVersion = 1;
        pfd->dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
        pfd->cColorBits = 32;
        pfd->cDepthBits = 16;
    }
    return 3;
}

BOOL WINAPI wglSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd)
{
    (void)dc;
    (void)pfd;
    /* Logged ahead of the fault, so the log ends with this call and then "fault". */
    Log("wglSetPixelFormat %d", format);
    if (FaultWanted("pixelformat"))
        Fault();
    return TRUE;
}

int WINAPI wglGetPixelFormat(HDC dc) { (void)dc; return 3; }

/* Records where the window is and two of its extended styles at the moment of the swap, so a test
   can tell how the window was shown. A DC without a window gives zeros throughout. */
BOOL WINAPI wglSwapBuffers(HDC dc)
{
    HWND window = WindowFromDC(dc);
    RECT rect = {0, 0, 0, 0};
    LONG_PTR exStyle = window ? GetWindowLongPtrA(window, GWL_EXSTYLE) : 0;
    if (window)
        GetWindowRect(window, &rect);
    Log("wglSwapBuffers window %ld %ld %ld %ld tool %d app %d", rect.left, rect.top, rect.right, rect.bottom,
        (exStyle & WS_EX_TOOLWINDOW) != 0, (exStyle & WS_EX_APPWINDOW) != 0);
    return TRUE;
}

/* WINAPI and the parameter list must match the real function: in a 32-bit build the callee removes
   the arguments from the stack, and a mismatch would corrupt the caller's. */
void WINAPI glViewport(GLint x, GLint y, GLsizei width, GLsizei height) { Log("glViewport %d %d %d %d", x, y, width, height); }
void WINAPI glMatrixMode(GLenum mode) { Log("glMatrixMode %u", mode); }
void WINAPI glLoadIdentity(void) { Log("glLoadIdentity"); }
/* Two decimals keep the log text stable: 0.5 is written as "0.50". */
void WINAPI glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Log("glClearColor %.2f %.2f %.2f %.2f", r, g, b, a); }

void WINAPI glClear(GLbitfield mask)
{
    /* The mask is logged in decimal: colour and depth together, 0x4000 | 0x100, appear as 16640. */
    Log("glClear %u", mask);
    if (FaultWanted("draw"))
        Fault();
}

void WINAPI glEnableClientState(GLenum array) { Log("glEnableClientState %u", array); }
void WINAPI glDisableClientState(GLenum array) { Log("glDisableClientState %u", array); }
void WINAPI glEnable(GLenum cap) { Log("glEnable %u", cap); }
void WINAPI glDisable(GLenum cap) { Log("glDisable %u", cap); }
void WINAPI glFlush(void) { Log("glFlush"); }

/* What the system's GLU library imports: matrices are logged by name only, the rest does nothing. */
void WINAPI glMultMatrixd(const GLdouble* m) { (void)m; Log("glMultMatrixd"); }
void WINAPI glMultMatrixf(const GLfloat* m) { (void)m; Log("glMultMatrixf"); }
void WINAPI glTranslated(GLdouble x, GLdouble y, GLdouble z) { (void)x; (void)y; (void)z; Log("glTranslated"); }
void WINAPI glTranslatef(GLfloat x, GLfloat y, GLfloat z) { (void)x; (void)y; (void)z; Log("glTranslatef"); }
/* From here on calls leave no log line, so a test can't observe them. */
void WINAPI glScalef(GLfloat x, GLfloat y, GLfloat z) { (void)x; (void)y; (void)z; }
void WINAPI glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    (void)l; (void)r; (void)b; (void)t; (void)n; (void)f;
}
void WINAPI glBegin(GLenum mode) { (void)mode; }
void WINAPI glEnd(void) {}
void WINAPI glVertex3f(GLfloat x, GLfloat y, GLfloat z) { (void)x; (void)y; (void)z; }
void WINAPI glNormal3f(GLfloat x, GLfloat y, GLfloat z) { (void)x; (void)y; (void)z; }
void WINAPI glTexCoord2f(GLfloat s, GLfloat t) { (void)s; (void)t; }
void WINAPI glPixelStorei(GLenum name, GLint value) { (void)name; (void)value; }
/* Only the first value is written, whatever is asked for; a query with several results leaves the
   others as they were. */
void WINAPI glGetIntegerv(GLenum name, GLint* values) { (void)name; if (values) *values = 0; }
/* The same static text for every name; the caller must not free it. */
const GLubyte* WINAPI glGetString(GLenum name) { (void)name; return (const GLubyte*)"Fake"; }
void WINAPI glGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* values)
{
    (void)target; (void)level; (void)name;
    if (values) *values = 0;
}
void WINAPI glTexImage1D(GLenum target, GLint level, GLint internal, GLsizei width, GLint border, GLenum format,
                         GLenum type, const void* pixels)
{
    (void)target; (void)level; (void)internal; (void)width; (void)border; (void)format; (void)type; (void)pixels;
}
void WINAPI glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                         GLenum format, GLenum type, const void* pixels)
{
    (void)target; (void)level; (void)internal; (void)width; (void)height; (void)border; (void)format; (void)type;
    (void)pixels;
}
