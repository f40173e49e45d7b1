"""A small chart maker for the balance report: line charts on an RGB canvas, written as PNG with
the standard library alone (zlib and struct), labelled with a 5x7 bitmap font."""
import struct
import zlib

# 5x7 glyphs, one string of 7 rows of 5 columns each ('#' is ink).
_FONT = {
    "0": ".###.#...##..###.#.###..##...#.###.", "1": "..#...##....#....#....#....#...###.",
    "2": ".###.#...#....#...#...#...#...#####", "3": "####.....#....#..##.....#....#####.",
    "4": "...#...##..#.#.#..#.#####...#....#.", "5": "######....####.....#....##...#.###.",
    "6": "..##..#...#....####.#...##...#.###.", "7": "#####....#...#...#...#....#....#...",
    "8": ".###.#...##...#.###.#...##...#.###.", "9": ".###.#...##...#.####....#...#..##..",
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...##...#####.#...##...#####.",
    "C": ".###.#...##....#....#....#...#.###.", "D": "####.#...##...##...##...##...#####.",
    "E": "######....#....####.#....#....#####", "F": "######....#....####.#....#....#....",
    "G": ".###.#...##....#.####...##...#.####", "H": "#...##...##...#######...##...##...#",
    "I": ".###...#....#....#....#....#...###.", "J": "..###...#....#....#....#.#..#..##..",
    "K": "#...##..#.#.#..##...#.#..#..#.#...#", "L": "#....#....#....#....#....#....#####",
    "M": "#...###.###.#.##.#.##...##...##...#", "N": "#...###..##.#.##..###...##...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "Q": ".###.#...##...##...##.#.##..#..##.#", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".#####....#.....###.....#....#####.", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...##...#.#.#...#..",
    "W": "#...##...##...##.#.##.#.###.###...#", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", "Z": "#####....#...#...#...#...#....#####",
    " ": "." * 35, ".": "." * 30 + "..#..", ",": "......................##...#...#...",
    ":": ".......#...................#.......", "-": "." * 15 + "#####" + "." * 15, "%": "##...##..#...#...#...#...#..##...##",
    "(": "...#...#...#....#....#.....#.....#.", ")": ".#.....#.....#....#....#...#...#...",
    "/": "....#...#....#...#...#....#...#....", "=": "." * 10 + "#####" + "....." + "#####" + "." * 10,
    "+": "." * 7 + "#....#..#####..#....#..." + "." * 4,
}


class Canvas:
    def __init__(self, width, height, background=(255, 255, 255)):
        self.w, self.h = width, height
        self.px = bytearray(bytes(background) * (width * height))

    def dot(self, x, y, color):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(color)

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.dot(x, y, color)

    def line(self, x0, y0, x1, y1, color, width=2):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.dot(int(x) + dx - width // 2, int(y) + dy - width // 2, color)

    def text(self, x, y, s, color=(40, 40, 50), scale=2):
        for ch in s.upper():
            g = _FONT.get(ch, _FONT[" "])
            rows = len(g) // 5
            for r in range(rows):
                for c in range(5):
                    if g[r * 5 + c] == "#":
                        self.rect(x + c * scale, y + r * scale, x + (c + 1) * scale, y + (r + 1) * scale, color)
            x += 6 * scale

    def text_width(self, s, scale=2):
        return len(s) * 6 * scale

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def chart(canvas, box, title, xs, series, y_max, y_label_fmt="{:.0f}", y_ticks=5):
    """One line chart in box (x, y, w, h): series is a list of (name, color, [y or None per x])."""
    x0, y0, w, h = box
    left, bottom, top = x0 + 70, y0 + h - 40, y0 + 34
    right = x0 + w - 16
    canvas.text(x0 + 70, y0 + 6, title, scale=2)
    canvas.rect(left, top, right, bottom, (247, 248, 252))
    for i in range(y_ticks + 1):
        v = y_max * i / y_ticks
        y = bottom - (bottom - top) * i / y_ticks
        canvas.line(left, int(y), right, int(y), (222, 226, 236), 1)
        label = y_label_fmt.format(v)
        canvas.text(left - 8 - canvas.text_width(label, 2), int(y) - 7, label, scale=2)
    n = len(xs)

    def px(i):
        return left + (right - left) * (i + 0.5) / n
    for i, x in enumerate(xs):
        if n <= 20 or i % 2 == 0:
            s = str(x)
            canvas.text(int(px(i)) - canvas.text_width(s, 2) // 2, bottom + 8, s, scale=2)
    canvas.line(left, bottom, right, bottom, (90, 95, 110), 2)
    canvas.line(left, top, left, bottom, (90, 95, 110), 2)
    for _, color, ys in series:
        prev = None
        for i, v in enumerate(ys):
            if v is None:
                prev = None
                continue
            p = (px(i), bottom - (bottom - top) * min(v, y_max) / y_max)
            if prev:
                canvas.line(prev[0], prev[1], p[0], p[1], color, 3)
            canvas.rect(int(p[0]) - 3, int(p[1]) - 3, int(p[0]) + 4, int(p[1]) + 4, color)
            prev = p


def legend(canvas, x, y, entries):
    for name, color in entries:
        canvas.rect(x, y + 3, x + 26, y + 11, color)
        canvas.text(x + 34, y, name, scale=2)
        x += 34 + canvas.text_width(name, 2) + 30
