/* amrenc: 8 kHz mono signed 16-bit PCM (WAV or raw little-endian) to an
 * AMR-NB file, 12.2 kbit/s, DTX off.  DTX stays off because FFmpeg's amrnb
 * decoder rejects the comfort-noise frames other encoders emit in silence. */
#include <opencore-amrnb/interf_enc.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { FRAME_SAMPLES = 160, MAX_FRAME_BYTES = 64 };

static const char *prog = "amrenc";

static void fail(const char *what) {
    fprintf(stderr, "%s: %s\n", prog, what);
    exit(1);
}

static uint32_t le32(const unsigned char *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint16_t le16(const unsigned char *p) { return (uint16_t)(p[0] | p[1] << 8); }

/* Reads the whole stream: the inputs are short spoken clips. */
static unsigned char *slurp(FILE *in, size_t *len) {
    size_t cap = 1 << 16, n = 0;
    unsigned char *buf = malloc(cap);
    if (!buf) fail("out of memory");
    for (;;) {
        if (n == cap) {
            cap *= 2;
            unsigned char *grown = realloc(buf, cap);
            if (!grown) fail("out of memory");
            buf = grown;
        }
        size_t got = fread(buf + n, 1, cap - n, in);
        n += got;
        if (got == 0) break;
    }
    if (ferror(in)) fail("cannot read input");
    *len = n;
    return buf;
}

/* Finds the sample bytes of a WAV file and checks they are what AMR-NB takes.
 * A data size that runs past the end (a WAV written to a pipe) means "to EOF". */
static void wav_samples(const unsigned char *buf, size_t len, size_t *off, size_t *bytes) {
    int have_fmt = 0;
    size_t pos = 12;
    while (pos + 8 <= len) {
        const unsigned char *id = buf + pos;
        uint32_t size = le32(buf + pos + 4);
        pos += 8;
        if (memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || pos + 16 > len) fail("WAV fmt chunk is truncated");
            uint16_t format = le16(buf + pos), channels = le16(buf + pos + 2);
            uint32_t rate = le32(buf + pos + 4);
            uint16_t bits = le16(buf + pos + 14);
            if (format == 0xFFFE && size >= 26 && pos + 26 <= len) format = le16(buf + pos + 24);
            if (format != 1) fail("WAV is not integer PCM");
            if (channels != 1) fail("WAV must be mono");
            if (rate != 8000) fail("WAV must be 8000 Hz");
            if (bits != 16) fail("WAV must be 16-bit");
            have_fmt = 1;
        } else if (memcmp(id, "data", 4) == 0) {
            if (!have_fmt) fail("WAV data chunk comes before fmt");
            *off = pos;
            *bytes = (size > len - pos) ? len - pos : size;
            return;
        }
        if (size > len - pos) break;
        pos += size + (size & 1);
    }
    fail("WAV has no data chunk");
}

int main(int argc, char **argv) {
    int raw = 0, argi = 1;
    if (argc > 0 && argv[0][0]) prog = argv[0];
    if (argi < argc && strcmp(argv[argi], "-r") == 0) {
        raw = 1;
        argi++;
    }
    if (argc - argi != 2) {
        fprintf(stderr,
                "usage: %s [-r] INPUT OUTPUT.amr\n"
                "  INPUT: 8000 Hz mono 16-bit PCM, WAV or (with -r, or without a RIFF header)\n"
                "  raw little-endian; \"-\" reads standard input / writes standard output\n",
                prog);
        return 2;
    }
    const char *inName = argv[argi], *outName = argv[argi + 1];

    FILE *in = strcmp(inName, "-") == 0 ? stdin : fopen(inName, "rb");
    if (!in) {
        fprintf(stderr, "%s: %s: %s\n", prog, inName, strerror(errno));
        return 1;
    }
    size_t len = 0;
    unsigned char *buf = slurp(in, &len);
    if (in != stdin) fclose(in);

    size_t off = 0, bytes = len;
    if (!raw && len >= 12 && memcmp(buf, "RIFF", 4) == 0) {
        if (memcmp(buf + 8, "WAVE", 4) != 0) fail("RIFF input is not WAVE");
        wav_samples(buf, len, &off, &bytes);
    }
    size_t samples = bytes / 2;
    if (samples == 0) fail("input has no samples");

    void *enc = Encoder_Interface_init(0);
    if (!enc) fail("cannot start the AMR-NB encoder");

    FILE *out = strcmp(outName, "-") == 0 ? stdout : fopen(outName, "wb");
    if (!out) {
        fprintf(stderr, "%s: %s: %s\n", prog, outName, strerror(errno));
        return 1;
    }
    fwrite("#!AMR\n", 1, 6, out);

    short frame[FRAME_SAMPLES];
    unsigned char packed[MAX_FRAME_BYTES];
    for (size_t s = 0; s < samples; s += FRAME_SAMPLES) {
        /* The last frame is padded with silence. */
        for (size_t i = 0; i < FRAME_SAMPLES; i++)
            frame[i] = s + i < samples ? (short)le16(buf + off + 2 * (s + i)) : 0;
        int n = Encoder_Interface_Encode(enc, MR122, frame, packed, 0);
        if (n <= 0) fail("encoder failed");
        fwrite(packed, 1, (size_t)n, out);
    }
    Encoder_Interface_exit(enc);
    free(buf);
    if (fflush(out) != 0 || ferror(out) || (out != stdout && fclose(out) != 0)) fail("cannot write output");
    return 0;
}
