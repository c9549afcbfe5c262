/* Milliseconds from a key pressed on an X display to the first changed pixel of a screen region:
 * what a user sees, whatever program draws the region. Used by app_key_bench.sh to time two
 * programs alike. The region is grabbed again only when the server reports drawing into it
 * (XDamage on the root window), so the probe does not hold the server that both programs draw
 * through, and every KEY_TO_PIXEL_FALLBACK_MS (50) in case some drawing goes unreported; without
 * the extension, or with KEY_TO_PIXEL_POLL=1, it grabs without pause.
 *   key_to_pixel KEY X Y WIDTH HEIGHT [TIMEOUT_MS]
 * KEY is a keysym name with optional ctrl+, shift+ or alt+ before it ("Return", "ctrl+z").
 * Prints the milliseconds, or -1 when nothing changed within the timeout. */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <poll.h>

/* From libXtst, which this machine has without its header. */
extern int XTestFakeKeyEvent(Display *display, unsigned int keycode, Bool isPress,
                             unsigned long delay);

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static XImage *grab(Display *display, XShmSegmentInfo *info, int x, int y, int width, int height)
{
    int screen = DefaultScreen(display);
    XImage *image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    DefaultDepth(display, screen), ZPixmap, NULL, info, width,
                                    height);
    info->shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
    info->shmaddr = image->data = shmat(info->shmid, NULL, 0);
    info->readOnly = False;
    XShmAttach(display, info);
    XSync(display, False);
    shmctl(info->shmid, IPC_RMID, NULL);
    XShmGetImage(display, RootWindow(display, screen), image, x, y, AllPlanes);
    return image;
}

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: key_to_pixel KEY X Y WIDTH HEIGHT [TIMEOUT_MS]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    const int x = atoi(argv[2]), y = atoi(argv[3]), width = atoi(argv[4]), height = atoi(argv[5]);
    const double timeout = argc > 6 ? atof(argv[6]) : 5000;

    unsigned int modifiers[3];
    int modifierCount = 0;
    const char *key = argv[1];
    for (;;) {
        const char *plus = strchr(key, '+');
        if (!plus || plus == key)
            break;
        KeySym modifier = 0;
        if (!strncmp(key, "ctrl+", 5))
            modifier = XK_Control_L;
        else if (!strncmp(key, "shift+", 6))
            modifier = XK_Shift_L;
        else if (!strncmp(key, "alt+", 4))
            modifier = XK_Alt_L;
        if (!modifier || modifierCount == 3)
            break;
        modifiers[modifierCount++] = XKeysymToKeycode(display, modifier);
        key = plus + 1;
    }
    const KeySym keysym = XStringToKeysym(key);
    if (keysym == NoSymbol) {
        fprintf(stderr, "unknown key %s\n", key);
        return 2;
    }
    const unsigned int keycode = XKeysymToKeycode(display, keysym);

    XShmSegmentInfo beforeInfo, afterInfo;
    XImage *before = grab(display, &beforeInfo, x, y, width, height);
    XImage *after = grab(display, &afterInfo, x, y, width, height);
    const size_t bytes = (size_t)before->bytes_per_line * before->height;
    /* Touches every page of both images now (the second is only ever grabbed into): a first
     * compare after the key would otherwise fault them in, which takes tens of milliseconds and
     * delays noticing the change. */
    memcpy(after->data, before->data, bytes);

    int damageEvent = 0, damageError = 0;
    Damage damage = 0;
    const char *pollOnly = getenv("KEY_TO_PIXEL_POLL");
    if (!(pollOnly && !strcmp(pollOnly, "1"))
        && XDamageQueryExtension(display, &damageEvent, &damageError)) {
        damage = XDamageCreate(display, RootWindow(display, DefaultScreen(display)),
                               XDamageReportRawRectangles);
        XSync(display, False);
        /* Drawing reported before the key is not the key's. */
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    double lastGrab = 0;
    const char *fallback = getenv("KEY_TO_PIXEL_FALLBACK_MS");
    const double fallbackMs = fallback ? atof(fallback) : 50;

    const double start = now();
    for (int i = 0; i < modifierCount; ++i)
        XTestFakeKeyEvent(display, modifiers[i], True, 0);
    XTestFakeKeyEvent(display, keycode, True, 0);
    XTestFakeKeyEvent(display, keycode, False, 0);
    for (int i = modifierCount - 1; i >= 0; --i)
        XTestFakeKeyEvent(display, modifiers[i], False, 0);
    XFlush(display);

    double elapsed = -1;
    if (damage) {
        /* Grab only after drawing that touches the region, and now and then regardless. */
        const int fd = ConnectionNumber(display);
        for (;;) {
            int touched = 0;
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != damageEvent + XDamageNotify)
                    continue;
                const XDamageNotifyEvent *notify = (const XDamageNotifyEvent *)&event;
                const XRectangle *area = &notify->area;
                if (area->x < x + width && area->x + area->width > x && area->y < y + height
                    && area->y + area->height > y)
                    touched = 1;
            }
            double t = now() - start;
            if (touched || t - lastGrab >= fallbackMs) {
                XShmGetImage(display, RootWindow(display, DefaultScreen(display)), after, x, y,
                             AllPlanes);
                t = now() - start;
                lastGrab = t;
                if (memcmp(before->data, after->data, bytes) != 0) {
                    elapsed = t;
                    break;
                }
            }
            if (t > timeout)
                break;
            struct pollfd wait = {fd, POLLIN, 0};
            poll(&wait, 1, 5);
        }
    } else {
        for (;;) {
            XShmGetImage(display, RootWindow(display, DefaultScreen(display)), after, x, y,
                         AllPlanes);
            const double t = now() - start;
            if (memcmp(before->data, after->data, bytes) != 0) {
                elapsed = t;
                break;
            }
            if (t > timeout)
                break;
        }
    }
    printf("%.1f\n", elapsed);
    /* The key's moment, for lining the figure up with a profile taken with -k CLOCK_MONOTONIC. */
    if (getenv("KEY_TO_PIXEL_MARKS"))
        fprintf(stderr, "key at %.6f\n", start / 1000.0);
    if (damage)
        XDamageDestroy(display, damage);
    XShmDetach(display, &beforeInfo);
    XShmDetach(display, &afterInfo);
    XCloseDisplay(display);
    return 0;
}
