/* Starts a program and reports when its window first gets drawn into.
 *
 *   firstframe WIDTH HEIGHT PROGRAM [ARGS...]
 *
 * Prints "MS PID WINDOW START" once the program's top-level window of WIDTH x
 * HEIGHT receives its first damage (the X DAMAGE extension's report of
 * drawing), MS counted from just before the exec, START that moment in
 * seconds on CLOCK_MONOTONIC; then waits for the program and exits with its
 * status. The window is told apart from the window
 * manager's frame by its _NET_WM_PID. Needs DISPLAY. */
#define _POSIX_C_SOURCE 200809L

#include <xcb/damage.h>
#include <xcb/xcb.h>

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

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: firstframe WIDTH HEIGHT PROGRAM [ARGS...]\n");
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
    struct pollfd x = {xcb_get_file_descriptor(c), POLLIN, 0};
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
                    if (watched[i] == dn->drawable && window_pid(c, dn->drawable, pid_atom) == child) {
                        printf("%.1f %d %u %.6f\n", now_ms() - start, (int)child, (unsigned)dn->drawable,
                               start / 1e3);
                        fflush(stdout);
                        reported = 1;
                    }
            }
            free(e);
        }
        if (reported) break;
        if (xcb_connection_has_error(c)) return 2;
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "firstframe: the program ended before drawing\n");
            return 1;
        }
        poll(&x, 1, 100);
    }
    xcb_disconnect(c);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
