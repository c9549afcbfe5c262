/* Every change of an X screen until the time is up: the CLOCK_BOOTTIME milliseconds of each
 * changed frame and the share of its pixels that are near white (a map's canvas), and the frame
 * itself as OUTDIR/N.ppm to look at. Used by startup_seen.sh to tell when a map reached the screen.
 *   screen_watch DURATION_MS OUTDIR [MAX_FRAMES]
 * Prints "N MILLISECONDS WHITE_PERCENT" per frame. */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Writes the frame and answers the percentage of near-white pixels. */
static double save(const char *dir, int n, const XImage *image)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%d.ppm", dir, n);
    FILE *file = fopen(path, "wb");
    unsigned char *row = malloc((size_t)image->width * 3);
    long white = 0;
    if (file)
        fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        const unsigned int *pixels
            = (const unsigned int *)(image->data + (size_t)y * image->bytes_per_line);
        for (int x = 0; x < image->width; ++x) {
            const unsigned char r = pixels[x] >> 16, g = pixels[x] >> 8, b = pixels[x];
            row[3 * x] = r;
            row[3 * x + 1] = g;
            row[3 * x + 2] = b;
            white += r > 240 && g > 240 && b > 240;
        }
        if (file)
            fwrite(row, 3, image->width, file);
    }
    free(row);
    if (file)
        fclose(file);
    return 100.0 * white / ((double)image->width * image->height);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: screen_watch DURATION_MS OUTDIR [MAX_FRAMES]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    const double end = now() + atof(argv[1]);
    const int maxFrames = argc > 3 ? atoi(argv[3]) : 400;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XShmSegmentInfo info;
    XImage *image
        = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                          ZPixmap, NULL, &info, width, height);
    const size_t size = (size_t)image->bytes_per_line * image->height;
    info.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    info.shmaddr = image->data = shmat(info.shmid, NULL, 0);
    info.readOnly = False;
    XShmAttach(display, &info);
    XSync(display, False);
    shmctl(info.shmid, IPC_RMID, NULL);
    char *last = malloc(size);
    for (int frames = 0; now() < end && frames < maxFrames;) {
        XShmGetImage(display, RootWindow(display, screen), image, 0, 0, AllPlanes);
        const double t = now();
        if (frames == 0 || memcmp(last, image->data, size) != 0) {
            memcpy(last, image->data, size);
            const double white = save(argv[2], frames, image);
            printf("%d %.1f %.0f\n", frames, t, white);
            fflush(stdout);
            ++frames;
        }
        const struct timespec pause = {0, 3000000};
        nanosleep(&pause, NULL);
    }
    free(last);
    return 0;
}
