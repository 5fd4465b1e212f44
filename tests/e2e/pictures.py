"""Screenshots, or parts of them, and comparing them."""

import struct
import zlib


class Shot:
    """An RGB screenshot, or a part of one."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, raw):
        fields, at = [], 0
        while len(fields) < 4:
            while raw[at:at + 1].isspace():
                at += 1
            if raw[at:at + 1] == b"#":
                at = raw.index(b"\n", at) + 1
                continue
            end = at
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit P6 picture")
        w, h = int(fields[1]), int(fields[2])
        return cls(w, h, raw[at + 1:at + 1 + w * h * 3])

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[(r * self.width + x0) * 3:(r * self.width + x1) * 3] for r in range(y0, y1)]
        return Shot(x1 - x0, y1 - y0, b"".join(rows))

    def colours(self):
        counts = {}
        d = self.data
        for i in range(0, len(d), 3):
            c = d[i:i + 3]
            counts[c] = counts.get(c, 0) + 1
        return counts

    def count(self, predicate):
        d = self.data
        return sum(1 for i in range(0, len(d), 3) if predicate(d[i], d[i + 1], d[i + 2]))

    def bbox(self, predicate):
        """Bounding box (x0, y0, x1, y1), exclusive ends, of matching pixels, or None."""
        xs, ys = [], []
        d, w = self.data, self.width
        for y in range(self.height):
            row = y * w * 3
            for x in range(w):
                i = row + x * 3
                if predicate(d[i], d[i + 1], d[i + 2]):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)

    def save_png(self, path):
        raw = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def differing(a, b, threshold=24):
    """Fraction of pixels whose colours differ by more than threshold in some channel."""
    assert (a.width, a.height) == (b.width, b.height)
    da, db = a.data, b.data
    n = sum(1 for i in range(0, len(da), 3)
            if abs(da[i] - db[i]) > threshold or abs(da[i + 1] - db[i + 1]) > threshold
            or abs(da[i + 2] - db[i + 2]) > threshold)
    return n / max(1, a.width * a.height)


def diff_bbox(a, b, threshold=24):
    """Bounding box of the pixels that differ between two equal-sized shots."""
    da, db, w = a.data, b.data, a.width
    xs, ys = [], []
    for y in range(a.height):
        for x in range(w):
            i = (y * w + x) * 3
            if (abs(da[i] - db[i]) > threshold or abs(da[i + 1] - db[i + 1]) > threshold
                    or abs(da[i + 2] - db[i + 2]) > threshold):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def whitish(r, g, b):
    return r > 200 and g > 200 and b > 200
