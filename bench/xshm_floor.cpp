// The window system's own floor: a plain Xlib program that puts a 160 x 160 image into a
// 640 x 480 window sixty times a second through MIT-SHM (shared memory, no copy through the
// socket), each put waiting for the server's completion event, as a display path of our own
// would. Prints the frame count and the CPU time of the process, in the same form as
// bench_stage_pacing, so that scripts/measure-cpu.sh can set the two side by side.
//
//   bench_xshm_floor [seconds, default 30]   (needs a display; no toolkit)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 160;
constexpr long kPeriodNs = 1000000000L / 60;
constexpr double kWarmUpSeconds = 3.0;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double seconds(const timespec& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void advance(timespec& t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const double runSeconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (!XShmQueryExtension(display)) {
        std::fprintf(stderr, "the display has no MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth,
        kHeight, 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);

    XShmSegmentInfo segment {};
    XImage* image = XShmCreateImage(
        display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment, kSide, kSide);
    if (image == nullptr) {
        std::fprintf(stderr, "no shared image\n");
        return 1;
    }
    segment.shmid = shmget(IPC_PRIVATE,
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(kSide),
        IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        std::fprintf(stderr, "shmget: %s\n", std::strerror(errno));
        return 1;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    // Removed now, so that the segment goes with the process however it ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    const int completion = XShmGetEventBase(display) + ShmCompletion;

    // Wait until the window is shown.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            break;
        }
    }

    timespec next {};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const double start = seconds(next);
    double cpuAtStart = -1.0;
    long frames = 0;
    for (long k = 0;; ++k) {
        advance(next, kPeriodNs);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        const double now = seconds(next) - start;
        if (cpuAtStart < 0.0 && now >= kWarmUpSeconds) {
            cpuAtStart = cpuSeconds();
            frames = 0;
        }
        if (now >= kWarmUpSeconds + runSeconds) {
            break;
        }
        // A new picture each frame: one moving row, as cheap as the pictures get.
        std::memset(
            image->data + static_cast<long>(image->bytes_per_line) * ((k + kSide - 1) % kSide), 0,
            static_cast<std::size_t>(image->bytes_per_line));
        std::memset(image->data + static_cast<long>(image->bytes_per_line) * (k % kSide), 0xff,
            static_cast<std::size_t>(image->bytes_per_line));
        XShmPutImage(display, window, gc, image, 0, 0, (kWidth - kSide) / 2, (kHeight - kSide) / 2,
            kSide, kSide, True);
        XFlush(display);
        // The image may be written again once the server has read it.
        for (XEvent event;;) {
            XNextEvent(display, &event);
            if (event.type == completion) {
                break;
            }
        }
        ++frames;
    }
    const double cpu = cpuSeconds() - cpuAtStart;
    std::printf("frames %ld in %.1f s (%.2f per second)\n", frames, runSeconds,
        static_cast<double>(frames) / runSeconds);
    std::printf("process CPU: %.2f %% of one core, %.0f us per frame (Xlib/MIT-SHM floor)\n",
        100.0 * cpu / runSeconds, 1e6 * cpu / static_cast<double>(frames > 0 ? frames : 1));
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    XFreeGC(display, gc);
    XCloseDisplay(display);
    return 0;
}
