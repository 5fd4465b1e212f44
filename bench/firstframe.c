/* Starts a program and reports when its window first gets drawn into.
 *
 *   firstframe [--sound SOURCE] WIDTH HEIGHT PROGRAM [ARGS...]
 *
 * Prints "MS PID WINDOW" once the program's top-level window of WIDTH x
 * HEIGHT receives its first damage (the X DAMAGE extension's report of
 * drawing), MS counted from just before the exec; then waits for the program
 * and exits with its status. The window is told apart from the window
 * manager's frame by its _NET_WM_PID. Needs DISPLAY.
 *
 * With --sound, parec records the PulseAudio SOURCE (a null sink's monitor)
 * from before the exec, and the line gets two more fields: when the first
 * sample that is not silence came out, and the first one above -30 dBFS,
 * each in ms from the exec, -1 when none came within 5 s. The line is
 * printed once both are known. */
#define _POSIX_C_SOURCE 200809L

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

static long window_pid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pid_atom) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, pid_atom, XCB_ATOM_CARDINAL, 0, 1), NULL);
    long pid = -1;
    if (r && xcb_get_property_value_length(r) == 4) pid = *(uint32_t*)xcb_get_property_value(r);
    free(r);
    return pid;
}

enum { Rate = 48000, Loud = 1036 /* -30 dBFS */ };

/* parec on SOURCE, mono 16-bit at Rate, with a small latency; its output's
 * read end, once it delivers (the stream runs), or -1. */
static int start_parec(const char* source, pid_t* pid) {
    int fds[2];
    if (pipe(fds) < 0) return -1;
    *pid = fork();
    if (*pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        char device[256];
        snprintf(device, sizeof device, "--device=%s", source);
        execlp("parec", "parec", device, "--raw", "--format=s16le", "--rate=48000", "--channels=1",
               "--latency-msec=5", "--process-time-msec=2", (char*)NULL);
        perror("firstframe: parec");
        _exit(127);
    }
    close(fds[1]);
    if (*pid < 0) return -1;
    struct pollfd p = {fds[0], POLLIN, 0};
    char first[64];
    if (poll(&p, 1, 10000) <= 0 || read(fds[0], first, sizeof first) <= 0) {
        fprintf(stderr, "firstframe: parec delivers nothing\n");
        return -1;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return fds[0];
}

/* Reads what parec has; dates the first quiet-breaking and loud samples by
 * the block's arrival less the samples after them. */
static void read_sound(int fd, double start, double* any_ms, double* loud_ms) {
    static unsigned char buf[65536];
    static int odd = -1; /* a byte left over from the last read */
    for (;;) {
        size_t have = 0;
        if (odd >= 0) buf[have++] = (unsigned char)odd;
        const ssize_t n = read(fd, buf + have, sizeof buf - have);
        if (n <= 0) return;
        const double at = now_ms() - start;
        have += (size_t)n;
        const size_t samples = have / 2;
        odd = (have % 2) ? buf[have - 1] : -1;
        for (size_t i = 0; i < samples; ++i) {
            const int v = (int16_t)(buf[2 * i] | buf[2 * i + 1] << 8);
            const double when = at - (double)(samples - i) * 1000.0 / Rate;
            if (*any_ms < 0 && v != 0) *any_ms = when;
            if (*loud_ms < 0 && (v > Loud || v < -Loud)) *loud_ms = when;
        }
    }
}

int main(int argc, char** argv) {
    const char* sound = NULL;
    if (argc > 2 && !strcmp(argv[1], "--sound")) {
        sound = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4) {
        fprintf(stderr, "usage: firstframe [--sound SOURCE] WIDTH HEIGHT PROGRAM [ARGS...]\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "firstframe: no display\n");
        return 2;
    }
    xcb_damage_query_version_reply_t* v =
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!v || !ext || !ext->present) {
        fprintf(stderr, "firstframe: the X server has no DAMAGE extension\n");
        return 2;
    }
    free(v);
    const xcb_atom_t pid_atom = atom(c, "_NET_WM_PID");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    pid_t parec = -1;
    const int sound_fd = sound ? start_parec(sound, &parec) : -1;
    if (sound && sound_fd < 0) return 2;
    double any_ms = -1, loud_ms = -1;
    if (sound_fd >= 0) read_sound(sound_fd, now_ms(), &any_ms, &loud_ms); /* drop what came before */
    any_ms = loud_ms = -1;

    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        perror("firstframe: exec");
        _exit(127);
    }
    if (child < 0) return 2;

    /* Windows of the right size, each watched for damage, and whose they are. */
    enum { Max = 64 };
    xcb_window_t watched[Max];
    int count = 0;
    int reported = 0;
    double frame_ms = -1;
    xcb_window_t frame_window = 0;
    struct pollfd x[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {sound_fd, POLLIN, 0}};
    while (!reported) {
        xcb_generic_event_t* e;
        while (!reported && (e = xcb_poll_for_event(c))) {
            const uint8_t type = e->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                const xcb_create_notify_event_t* cn = (const xcb_create_notify_event_t*)e;
                if (cn->width == width && cn->height == height && count < Max) {
                    watched[count++] = cn->window;
                    xcb_damage_create(c, xcb_generate_id(c), cn->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(c);
                }
            } else if (type == ext->first_event + XCB_DAMAGE_NOTIFY) {
                const xcb_damage_notify_event_t* dn = (const xcb_damage_notify_event_t*)e;
                for (int i = 0; i < count && !reported; ++i)
                    if (frame_ms < 0 && watched[i] == dn->drawable &&
                        window_pid(c, dn->drawable, pid_atom) == child) {
                        frame_ms = now_ms() - start;
                        frame_window = dn->drawable;
                    }
            }
            free(e);
        }
        if (sound_fd >= 0) {
            read_sound(sound_fd, start, &any_ms, &loud_ms);
            if (now_ms() - start > 5000) {
                if (any_ms < 0) any_ms = -2;
                if (loud_ms < 0) loud_ms = -2;
            }
        }
        if (frame_ms >= 0 && (sound_fd < 0 || (any_ms != -1 && loud_ms != -1))) {
            if (sound_fd < 0)
                printf("%.1f %d %u\n", frame_ms, (int)child, (unsigned)frame_window);
            else
                printf("%.1f %d %u %.1f %.1f\n", frame_ms, (int)child, (unsigned)frame_window,
                       any_ms < 0 ? -1 : any_ms, loud_ms < 0 ? -1 : loud_ms);
            fflush(stdout);
            reported = 1;
        }
        if (reported) break;
        if (xcb_connection_has_error(c)) return 2;
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "firstframe: the program ended before drawing\n");
            return 1;
        }
        poll(x, sound_fd >= 0 ? 2 : 1, frame_ms < 0 ? 100 : 5);
    }
    if (parec > 0) {
        kill(parec, SIGTERM);
        close(sound_fd);
        waitpid(parec, NULL, 0);
    }
    xcb_disconnect(c);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
