#!/usr/bin/env python3
"""Draws the game's sprites (assets/sprites/**.png) from simple shapes, so that they can be redrawn at other sizes.

Only the standard library is used: shapes are signed distance functions rasterised with one-pixel antialiasing,
and the PNG writer is zlib plus the chunk layout. Run from anywhere: ./scripts/make_sprites.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def shape(self, sdf, color, box=None):
        """Blends `color` (r, g, b, a in 0..1) over every pixel by the coverage of the shape `sdf(x, y)` (pixels,
        negative inside). `box` (x0, y0, x1, y1) limits the pixels visited."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 2), min(self.h, int(y1) + 2)
        r, g, b, a = color
        for y in range(y0, y1):
            for x in range(x0, x1):
                cover = min(max(0.5 - sdf(x + 0.5, y + 0.5), 0.0), 1.0)
                if cover <= 0.0:
                    continue
                sa = a * cover
                p = self.px[y * self.w + x]
                da = p[3]
                oa = sa + da * (1.0 - sa)
                if oa <= 0.0:
                    continue
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * sa + p[i] * da * (1.0 - sa)) / oa
                p[3] = oa

    def save(self, name):
        path = os.path.join(ROOT, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(min(max(v, 0.0), 1.0) * 255)) for v in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)
        print("wrote", os.path.relpath(path))


# Signed distance functions (image rows run downwards, as in the file).

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
        return outside + min(max(dx, dy), 0.0) - radius

    return sdf


def polygon(points):
    """Convex or concave polygon; distance to the nearest edge, negative inside (even-odd rule)."""
    n = len(points)

    def sdf(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey if ey else 1e-9):
                inside = not inside
        return -best if inside else best

    return sdf


def segment(ax, ay, bx, by, width):
    def sdf(x, y):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - width / 2

    return sdf


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


WHITE = (1, 1, 1, 1)
SHADE = (0, 0, 0, 0.18)
GOLD = (1.0, 0.78, 0.15, 1)
GOLD_DARK = (0.85, 0.55, 0.05, 1)
INK = (0.16, 0.18, 0.24, 1)


def joystick_base():
    img = Image(256, 256)
    img.shape(circle(128, 128, 120), (1, 1, 1, 0.22))
    img.shape(ring(128, 128, 116, 8), (1, 1, 1, 0.85))
    for angle in range(0, 360, 90):
        a = math.radians(angle)
        tip = (128 + math.cos(a) * 100, 128 + math.sin(a) * 100)
        side = (math.cos(a + math.pi / 2) * 14, math.sin(a + math.pi / 2) * 14)
        back = (128 + math.cos(a) * 82, 128 + math.sin(a) * 82)
        img.shape(polygon([tip, (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])]),
                  (1, 1, 1, 0.8))
    img.save("ui/joystick_base")


def joystick_knob():
    img = Image(128, 128)
    img.shape(circle(64, 68, 58), (0, 0, 0, 0.25))
    img.shape(circle(64, 62, 56), WHITE)
    img.shape(circle(64, 62, 40), (0.88, 0.9, 0.95, 1))
    img.shape(ring(64, 62, 54, 4), (0.75, 0.78, 0.85, 1))
    img.save("ui/joystick_knob")


def coin(name="ui/coin", size=96):
    img = Image(size, size)
    s = size / 96
    img.shape(circle(48 * s, 50 * s, 44 * s), GOLD_DARK)
    img.shape(circle(48 * s, 46 * s, 44 * s), GOLD)
    img.shape(ring(48 * s, 46 * s, 33 * s, 5 * s), (1, 0.92, 0.55, 1))
    # An embossed star.
    pts = []
    for k in range(10):
        r = (22 if k % 2 == 0 else 9) * s
        a = math.radians(-90 + k * 36)
        pts.append((48 * s + math.cos(a) * r, 46 * s + math.sin(a) * r))
    img.shape(polygon(pts), GOLD_DARK)
    img.save(name)


def pill(name, w, h, radius):
    img = Image(w, h)
    img.shape(rounded_rect(2, 8, w - 2, h - 1, radius), (0, 0, 0, 0.3))
    img.shape(rounded_rect(2, 2, w - 2, h - 8, radius), WHITE)
    img.shape(rounded_rect(10, 8, w - 10, h * 0.45, radius * 0.6), (1, 1, 1, 0.35))
    img.save(name)


def card(name, w, h, radius):
    img = Image(w, h)
    img.shape(rounded_rect(4, 12, w - 4, h - 2, radius), (0, 0, 0, 0.25))
    img.shape(rounded_rect(4, 4, w - 4, h - 10, radius), WHITE)
    img.save(name)


def truck_icon():
    img = Image(256, 256)
    img.shape(circle(128, 128, 124), (0.2, 0.55, 0.95, 1))
    img.shape(circle(128, 128, 108), (0.35, 0.7, 1.0, 1))
    # Bed with a tall load, cab, bumper and wheels, side view facing right.
    img.shape(rounded_rect(34, 62, 146, 160, 8), (1.0, 0.62, 0.15, 1))
    for row in range(3):
        for col in range(3):
            x, y = 44 + col * 34, 70 + row * 30
            img.shape(rounded_rect(x, y, x + 28, y + 24, 4), (0.95, 0.8, 0.45, 1))
    img.shape(rounded_rect(30, 156, 214, 184, 8), (0.92, 0.25, 0.2, 1))
    img.shape(rounded_rect(150, 100, 206, 160, 10), (0.92, 0.25, 0.2, 1))
    img.shape(rounded_rect(162, 110, 198, 134, 5), (0.75, 0.9, 1.0, 1))
    img.shape(rounded_rect(206, 150, 228, 178, 5), (1.0, 0.85, 0.2, 1))
    for wx in (70, 176):
        img.shape(circle(wx, 188, 24), INK)
        img.shape(circle(wx, 188, 10), (0.8, 0.8, 0.85, 1))
    # An up arrow: the bigger model.
    img.shape(polygon([(196, 40), (230, 76), (210, 76), (210, 96), (182, 96), (182, 76), (162, 76)]), WHITE)
    img.save("ui/upgrade_truck")


def phone(img, color):
    img.shape(rounded_rect(34, 18, 62, 78, 6), color)
    img.shape(rounded_rect(38, 26, 58, 66, 2), (0.3, 0.35, 0.45, 1))
    img.shape(circle(48, 72, 2.5), (0.3, 0.35, 0.45, 1))


def vibrate_icons():
    img = Image(96, 96)
    img.shape(circle(48, 48, 46), (0.2, 0.75, 0.45, 1))
    phone(img, WHITE)
    for side in (-1, 1):
        for k, r in enumerate((22, 30)):
            cx = 48 + side * 2
            arc = intersect(ring(cx, 48, r, 4), (lambda s: (lambda x, y: (48 - x) * s + abs(y - 48) * 1.4))(side))
            img.shape(arc, WHITE)
    img.save("ui/vibrate_on")

    img = Image(96, 96)
    img.shape(circle(48, 48, 46), (0.55, 0.58, 0.65, 1))
    phone(img, WHITE)
    img.shape(segment(22, 22, 74, 74, 8), (0.55, 0.58, 0.65, 1))
    img.shape(segment(22, 22, 74, 74, 5), (0.95, 0.3, 0.3, 1))
    img.save("ui/vibrate_off")


def speaker(img, color):
    img.shape(rounded_rect(24, 38, 38, 58, 2), color)
    img.shape(polygon([(34, 40), (52, 24), (52, 72), (34, 56)]), color)


def sound_icons():
    img = Image(96, 96)
    img.shape(circle(48, 48, 46), (0.2, 0.6, 0.9, 1))
    speaker(img, WHITE)
    for r in (14, 24):
        # The right-hand part of a ring: sound waves leaving the speaker.
        img.shape(intersect(ring(54, 48, r, 4), lambda x, y: (54 - x) + abs(y - 48) * 0.9), WHITE)
    img.save("ui/sound_on")

    img = Image(96, 96)
    img.shape(circle(48, 48, 46), (0.55, 0.58, 0.65, 1))
    speaker(img, WHITE)
    img.shape(segment(22, 22, 74, 74, 8), (0.55, 0.58, 0.65, 1))
    img.shape(segment(22, 22, 74, 74, 5), (0.95, 0.3, 0.3, 1))
    img.save("ui/sound_off")


def swipe_hint():
    img = Image(192, 192)
    img.shape(ring(96, 96, 70, 6), (1, 1, 1, 0.75))
    img.shape(circle(96, 96, 26), WHITE)
    for angle in range(0, 360, 90):
        a = math.radians(angle)
        tip = (96 + math.cos(a) * 92, 96 + math.sin(a) * 92)
        side = (math.cos(a + math.pi / 2) * 16, math.sin(a + math.pi / 2) * 16)
        back = (96 + math.cos(a) * 72, 96 + math.sin(a) * 72)
        img.shape(polygon([tip, (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])]),
                  WHITE)
    img.save("ui/swipe_hint")


def check():
    img = Image(64, 64)
    img.shape(circle(32, 32, 30), (0.25, 0.8, 0.4, 1))
    img.shape(segment(18, 33, 28, 43, 7), WHITE)
    img.shape(segment(28, 43, 47, 22, 7), WHITE)
    img.save("ui/check")


def star():
    img = Image(128, 128)
    pts = []
    for k in range(10):
        r = 60 if k % 2 == 0 else 26
        a = math.radians(-90 + k * 36)
        pts.append((64 + math.cos(a) * r, 68 + math.sin(a) * r))
    img.shape(polygon(pts), GOLD_DARK)
    pts = [(x, y - 4) for x, y in pts]
    img.shape(polygon(pts), (1.0, 0.85, 0.2, 1))
    img.save("ui/star")


def delivery_pad():
    img = Image(256, 256)
    img.shape(circle(128, 128, 124), (0.15, 0.15, 0.18, 0.9))
    # Hazard stripes on the rim.
    rim = ring(128, 128, 110, 20)
    for k in range(16):
        a0 = math.radians(k * 22.5)
        a1 = math.radians(k * 22.5 + 11.25)
        wedge = polygon([(128, 128), (128 + math.cos(a0) * 200, 128 + math.sin(a0) * 200),
                         (128 + math.cos(a1) * 200, 128 + math.sin(a1) * 200)])
        img.shape(intersect(rim, wedge), (1.0, 0.8, 0.1, 1))
    # Four arrows pointing in.
    for angle in range(45, 360, 90):
        a = math.radians(angle)
        tip = (128 + math.cos(a) * 40, 128 + math.sin(a) * 40)
        side = (math.cos(a + math.pi / 2) * 22, math.sin(a + math.pi / 2) * 22)
        back = (128 + math.cos(a) * 84, 128 + math.sin(a) * 84)
        img.shape(polygon([tip, (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])]),
                  WHITE)
    img.shape(circle(128, 128, 22), (1.0, 0.8, 0.1, 1))
    img.save("world/pad_delivery")


def finish_pad():
    img = Image(256, 256)
    disc = circle(128, 128, 124)
    img.shape(disc, (0.1, 0.1, 0.12, 1))
    for row in range(8):
        for col in range(8):
            if (row + col) % 2 == 0:
                cell = rounded_rect(col * 32, row * 32, col * 32 + 32, row * 32 + 32, 0.5)
                img.shape(intersect(cell, circle(128, 128, 112)), WHITE, (col * 32, row * 32, col * 32 + 32,
                                                                          row * 32 + 32))
    img.shape(ring(128, 128, 118, 8), (1.0, 0.8, 0.1, 1))
    img.save("world/pad_finish")


def full_load():
    """The frame that blinks over a full load: a bright rim and a faint tint, so that the load stays visible."""
    w, h = 212, 256
    img = Image(w, h)
    outer = rounded_rect(4, 4, w - 4, h - 4, 28)
    img.shape(outer, (1.0, 0.42, 0.22, 0.22))
    img.shape(subtract(outer, rounded_rect(22, 22, w - 22, h - 22, 14)), (1.0, 0.36, 0.2, 1))
    img.save("world/full_load")


if __name__ == "__main__":
    joystick_base()
    joystick_knob()
    coin()
    pill("ui/button", 400, 128, 56)
    card("ui/card", 600, 640, 48)
    truck_icon()
    vibrate_icons()
    sound_icons()
    swipe_hint()
    check()
    star()
    delivery_pad()
    finish_pad()
    full_load()
