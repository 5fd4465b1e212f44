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
 * The requests of the client that owns WINDOW are recorded too (the X RECORD
 * extension): the pixels it sends to the server as pictures (PutImage and
 * MIT-SHM's ShmPutImage, into any window or pixmap) apart from the pixels it
 * has the server copy (CopyArea). The damage counts both, as the screen
 * changes either way; only the uploads were painted by the program.
 *
 * Every line read on stdin is answered on stdout with the running totals:
 *   SECONDS PIXELS RECTS [NAME REPAINTS PIXELS ...] phase COS SIN
 *   uploads PIXELS REQUESTS copies PIXELS REQUESTS
 * SECONDS on CLOCK_MONOTONIC. COS and SIN add up, for each drawing at a new
 * server time, where the moment it arrived falls in the desktop's 15.625 ms
 * timer period, as an angle: their direction tells the phase of a program's
 * ticks. Ends at the end of stdin or when the window goes. */
#define _DEFAULT_SOURCE

#include <xcb/damage.h>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <errno.h>
#include <math.h>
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
static double phase_cos, phase_sin;
static xcb_timestamp_t last_drawn;
static const double Period = 0.015625;

static unsigned long long uploaded, uploads, copied, copies;

static unsigned get16(const uint8_t* p, int swapped) {
    return swapped ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
}

static uint32_t get32(const uint8_t* p, int swapped) {
    return swapped ? (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]
                   : (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

/* Adds up the recorded requests of one reply of the RECORD stream. */
static void requests(const xcb_record_enable_context_reply_t* r, uint8_t shm_major) {
    enum { FromClient = 1, CopyArea = 62, PutImage = 72, ShmPutImage = 3 };
    if (r->category != FromClient) return;
    const uint8_t* p = xcb_record_enable_context_data((xcb_record_enable_context_reply_t*)r);
    const int n = xcb_record_enable_context_data_length(r);
    const int sw = r->client_swapped;
    for (int at = 0; at + 4 <= n;) {
        const uint8_t* q = p + at;
        uint32_t len = get16(q + 2, sw);
        int head = 0;
        if (len == 0) { /* BIG-REQUESTS: the length follows, and the fields move on */
            if (at + 8 > n) break;
            len = get32(q + 4, sw);
            head = 4;
        }
        if (len == 0) break;
        const uint8_t* f = q + head;
        const long size = (long)len * 4;
        if (q[0] == PutImage && size >= 24) {
            uploaded += (unsigned long long)get16(f + 12, sw) * get16(f + 14, sw);
            ++uploads;
        } else if (shm_major && q[0] == shm_major && q[1] == ShmPutImage && size >= 40) {
            uploaded += (unsigned long long)get16(f + 20, sw) * get16(f + 22, sw);
            ++uploads;
        } else if (q[0] == CopyArea && size >= 28) {
            copied += (unsigned long long)get16(f + 24, sw) * get16(f + 26, sw);
            ++copies;
        }
        at += (int)size;
    }
}

/* Starts recording the requests of the client owning `window` on a
 * connection of its own; returns it, or NULL when the server cannot. */
static xcb_connection_t* record(xcb_connection_t* c, xcb_window_t window, uint8_t* shm_major,
                                xcb_record_enable_context_cookie_t* cookie) {
    const xcb_query_extension_reply_t* rec = xcb_get_extension_data(c, &xcb_record_id);
    if (!rec || !rec->present) return NULL;
    free(xcb_record_query_version_reply(c, xcb_record_query_version(c, 1, 13), NULL));
    xcb_query_extension_reply_t* shm =
        xcb_query_extension_reply(c, xcb_query_extension(c, 7, "MIT-SHM"), NULL);
    *shm_major = shm && shm->present ? shm->major_opcode : 0;
    free(shm);
    xcb_record_range_t range;
    memset(&range, 0, sizeof range);
    range.core_requests.first = 62; /* CopyArea .. PutImage */
    range.core_requests.last = 72;
    if (*shm_major) {
        range.ext_requests.major.first = range.ext_requests.major.last = *shm_major;
        range.ext_requests.minor.first = range.ext_requests.minor.last = 3;
    }
    const xcb_record_client_spec_t client = window;
    const xcb_record_context_t context = xcb_generate_id(c);
    xcb_generic_error_t* err =
        xcb_request_check(c, xcb_record_create_context_checked(c, context, 0, 1, 1, &client, &range));
    if (err) {
        free(err);
        return NULL;
    }
    xcb_connection_t* data = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(data)) return NULL;
    *cookie = xcb_record_enable_context(data, context);
    xcb_flush(data);
    return data;
}

/* Takes in every reply the RECORD stream has ready. */
static void drain(xcb_connection_t* data, xcb_record_enable_context_cookie_t cookie, uint8_t shm_major) {
    void* reply;
    xcb_generic_error_t* err = NULL;
    while (xcb_poll_for_reply(data, cookie.sequence, &reply, &err) && reply) {
        requests(reply, shm_major);
        free(reply);
    }
    free(err);
}

/* Adds one event to the totals; 0 once the window is gone. */
static int handle(xcb_generic_event_t* e, uint8_t damage_event, struct area* areas, int nareas) {
    const uint8_t type = e->response_type & 0x7F;
    int alive = type != XCB_DESTROY_NOTIFY;
    if (type == damage_event + XCB_DAMAGE_NOTIFY) {
        const xcb_damage_notify_event_t* dn = (const xcb_damage_notify_event_t*)e;
        const xcb_rectangle_t r = dn->area;
        pixels += (unsigned long long)r.width * r.height;
        if (!rects || dn->timestamp != last_drawn) {
            const double angle = 2 * M_PI * fmod(now_s(), Period) / Period;
            phase_cos += cos(angle);
            phase_sin += sin(angle);
        }
        last_drawn = dn->timestamp;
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
    uint8_t shm_major = 0;
    xcb_record_enable_context_cookie_t cookie = {0};
    xcb_connection_t* data = record(c, window, &shm_major, &cookie);
    if (!data) fprintf(stderr, "xdmeter: the X server records no requests; no uploads counted\n");

    char line[256];
    size_t have = 0;
    struct pollfd fds[3] = {{xcb_get_file_descriptor(c), POLLIN, 0},
                            {STDIN_FILENO, POLLIN, 0},
                            {data ? xcb_get_file_descriptor(data) : -1, POLLIN, 0}};
    for (;;) {
        xcb_generic_event_t* e;
        while ((e = xcb_poll_for_event(c)))
            if (!handle(e, ext->first_event, areas, nareas)) return 0;
        if (data) drain(data, cookie, shm_major);
        if (xcb_connection_has_error(c)) return 1;
        if (poll(fds, 3, -1) < 0 && errno != EINTR) return 1;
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
            if (data) {
                /* The server sends what it recorded before the round trip's reply. */
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
                drain(data, cookie, shm_major);
            }
            printf("%.6f %llu %llu", now_s(), pixels, rects);
            for (int i = 0; i < nareas; ++i)
                printf(" %s %llu %llu", areas[i].name, areas[i].repaints, areas[i].pixels);
            printf(" phase %.6f %.6f", phase_cos, phase_sin);
            printf(" uploads %llu %llu copies %llu %llu\n", uploaded, uploads, copied, copies);
            fflush(stdout);
            const size_t used = (size_t)(nl - line) + 1;
            memmove(line, nl + 1, have - used);
            have -= used;
        }
        if (have == sizeof line - 1) have = 0;
    }
}
