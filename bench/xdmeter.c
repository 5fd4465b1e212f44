/* Counts what gets drawn into one window, from the X server's DAMAGE reports.
 *
 *   xdmeter WINDOW [NAME=X,Y,W,H ...]
 *
 * Each rectangle the server reports drawn into WINDOW (raw rectangles: one
 * per drawing request, so a picture pushed twice counts twice) adds its area
 * to the total. For each named area of the window, the rectangles that
 * overlap it add their overlap, and each distinct server time at which one
 * does counts as one repaint of that area.
 *
 * Every line read on stdin is answered on stdout with the running totals:
 *   SECONDS PIXELS RECTS [NAME REPAINTS PIXELS ...]
 * SECONDS on CLOCK_MONOTONIC. Ends at the end of stdin or when the window goes. */
#define _POSIX_C_SOURCE 200809L

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { MaxAreas = 8 };

struct area {
    char name[32];
    int x, y, w, h;
    unsigned long long repaints, pixels;
    xcb_timestamp_t last;
    int seen;
};

static double now_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

static long long overlap(int ax, int aw, int bx, int bw) {
    const int lo = ax > bx ? ax : bx;
    const int hi = ax + aw < bx + bw ? ax + aw : bx + bw;
    return hi > lo ? hi - lo : 0;
}

static unsigned long long pixels, rects;

/* Adds one event to the totals; 0 once the window is gone. */
static int handle(xcb_generic_event_t* e, uint8_t damage_event, struct area* areas, int nareas) {
    const uint8_t type = e->response_type & 0x7F;
    int alive = type != XCB_DESTROY_NOTIFY;
    if (type == damage_event + XCB_DAMAGE_NOTIFY) {
        const xcb_damage_notify_event_t* dn = (const xcb_damage_notify_event_t*)e;
        const xcb_rectangle_t r = dn->area;
        pixels += (unsigned long long)r.width * r.height;
        ++rects;
        for (int i = 0; i < nareas; ++i) {
            struct area* a = &areas[i];
            const long long o = overlap(r.x, r.width, a->x, a->w) * overlap(r.y, r.height, a->y, a->h);
            if (o <= 0) continue;
            a->pixels += (unsigned long long)o;
            if (!a->seen || dn->timestamp != a->last) ++a->repaints;
            a->seen = 1;
            a->last = dn->timestamp;
        }
    }
    free(e);
    return alive;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: xdmeter WINDOW [NAME=X,Y,W,H ...]\n");
        return 2;
    }
    const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    struct area areas[MaxAreas];
    int nareas = 0;
    for (int i = 2; i < argc && nareas < MaxAreas; ++i) {
        struct area* a = &areas[nareas];
        memset(a, 0, sizeof *a);
        if (sscanf(argv[i], "%31[^=]=%d,%d,%d,%d", a->name, &a->x, &a->y, &a->w, &a->h) != 5) {
            fprintf(stderr, "xdmeter: bad area %s\n", argv[i]);
            return 2;
        }
        ++nareas;
    }

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xdmeter: no display\n");
        return 2;
    }
    xcb_damage_query_version_reply_t* v = xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!v || !ext || !ext->present) {
        fprintf(stderr, "xdmeter: the X server has no DAMAGE extension\n");
        return 2;
    }
    free(v);
    /* Hear of the window's end. */
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_void_cookie_t ck = xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t* err = xcb_request_check(c, ck);
    if (err) {
        fprintf(stderr, "xdmeter: no window %s\n", argv[1]);
        return 2;
    }
    xcb_damage_create(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(c);

    char line[256];
    size_t have = 0;
    struct pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c)))
            if (!handle(e, ext->first_event, areas, nareas)) return 0;
        if (xcb_connection_has_error(c)) return 1;
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return 1;
        if (!fds[1].revents) continue;
        const ssize_t n = read(STDIN_FILENO, line + have, sizeof line - 1 - have);
        if (n <= 0) return 0;
        have += (size_t)n;
        char* nl;
        while ((nl = memchr(line, '\n', have))) {
            /* A round trip first, so the answer covers all drawn before the question. */
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
            while ((e = xcb_poll_for_event(c)))
                if (!handle(e, ext->first_event, areas, nareas)) return 0;
            printf("%.6f %llu %llu", now_s(), pixels, rects);
            for (int i = 0; i < nareas; ++i)
                printf(" %s %llu %llu", areas[i].name, areas[i].repaints, areas[i].pixels);
            printf("\n");
            fflush(stdout);
            const size_t used = (size_t)(nl - line) + 1;
            memmove(line, nl + 1, have - used);
            have -= used;
        }
        if (have == sizeof line - 1) have = 0;
    }
}
