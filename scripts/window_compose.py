"""A window as the player sees it on an X display where a compositing manager runs: the window's
own contents with every window stacked above it laid over them, windows with an alpha channel
(Wine's layered windows, such as the hall's first-run guide) blended by their alpha.

Under a compositing manager each window keeps its own contents off the screen, so a plain read
of a window gives that window alone; without one, Xvfb gives a layered window's area black.
Reads go through libX11 with ctypes (no X library for Python is needed)."""
import ctypes
import ctypes.util

Z_PIXMAP = 2
IS_VIEWABLE = 2
INPUT_OUTPUT = 1


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Display:
    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetSelectionOwner.restype = ctypes.c_ulong
        x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window that goes away between the listing and the read must not end the program
        # (libX11's default handler exits): its read just fails.
        self.handler = ERROR_HANDLER(lambda display, event: 0)
        x.XSetErrorHandler(self.handler)
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise OSError("cannot open display %s" % name)
        self.root = x.XDefaultRootWindow(self.dpy)

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def compositing(self):
        """True while a compositing manager holds the screen's selection."""
        atom = self.x.XInternAtom(self.dpy, b"_NET_WM_CM_S0", 0)
        return self.x.XGetSelectionOwner(self.dpy, atom) != 0

    def stacked(self):
        """The root's children, bottom first."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return windows

    def attributes(self, window):
        attributes = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
            return None
        return attributes

    def pixels(self, window, width, height):
        """The window's pixels as rows of 32-bit little-endian words (0xAARRGGBB), or None."""
        image = self.x.XGetImage(self.dpy, window, 0, 0, width, height, 0xFFFFFFFF, Z_PIXMAP)
        self.x.XSync(self.dpy, 0)
        if not image:
            return None
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.byte_order != 0:
                return None
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            return [data[y * info.bytes_per_line: y * info.bytes_per_line + width * 4] for y in range(height)]
        finally:
            self.x.XFree(image.contents.data)
            self.x.XFree(image)


def blend_row(target, source, start, has_alpha):
    """Lays source (32-bit pixels) over target (a bytearray of them) from pixel start on."""
    begin = start * 4
    if not has_alpha:
        target[begin:begin + len(source)] = source
        return
    if not any(source[3::4]):  # wholly transparent: a shadow's inside, say
        return
    for i in range(0, len(source), 4):
        alpha = source[i + 3]
        if alpha == 0:
            continue
        j = begin + i
        if alpha == 255:
            target[j:j + 4] = source[i:i + 4]
            continue
        # Premultiplied, as a layered window's pixels are: source + target * (1 - alpha).
        keep = 255 - alpha
        for k in range(3):
            target[j + k] = min(255, source[i + k] + (target[j + k] * keep + 127) // 255)


def compose(display_name, window):
    """(width, height, rows of RGB bytes each led by a PNG filter byte) of the window with what
    lies over it, or None when no compositing manager runs (a plain read then shows all)."""
    display = Display(display_name)
    try:
        if not display.compositing():
            return None
        target = display.attributes(window)
        if target is None:
            return None
        width, height = target.width, target.height
        base = display.pixels(window, width, height)
        if base is None:
            return None
        rows = [bytearray(row) for row in base]
        windows = display.stacked()
        above = windows[windows.index(window) + 1:] if window in windows else []
        for other in above:
            a = display.attributes(other)
            if a is None or a.map_state != IS_VIEWABLE or a.c_class != INPUT_OUTPUT:
                continue
            # The overlap, in the target's coordinates.
            left, top = max(a.x, target.x) - target.x, max(a.y, target.y) - target.y
            right = min(a.x + a.width, target.x + width) - target.x
            bottom = min(a.y + a.height, target.y + height) - target.y
            if left >= right or top >= bottom:
                continue
            pixels = display.pixels(other, a.width, a.height)
            if pixels is None:
                continue
            offset_x, offset_y = target.x - a.x, target.y - a.y
            for y in range(top, bottom):
                row = pixels[y + offset_y][(left + offset_x) * 4:(right + offset_x) * 4]
                blend_row(rows[y], row, left, a.depth == 32)
        out = []
        for row in rows:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            out.append(b"\0" + bytes(rgb))
        return width, height, out
    finally:
        display.close()
