#!/usr/bin/python3
# Draws the program's pictures and its icon into the files beside this script.
#
#   apt-get install python3-pil fonts-sjfonts fonts-dejavu-core fonts-dejavu-extra
#   /usr/bin/python3 windows/resources/generate.py
#
# The lettering is in the handwriting face "Steve" of Debian's fonts-sjfonts (it covers Cyrillic);
# the logos use DejaVu. Every run writes the same bytes. The build uses the committed files and never
# runs this script, so neither Python nor the fonts are needed to build or test the program.
#
# Writes, once for each language of LETTERING (ru, en), main_background.LANG.png and
# prompt_background.LANG.png (565x284), check_button.LANG.png (68x24), info_button.LANG.png (92x99)
# and credits.LANG.png (314x284); once for both, hide_button.png (42x23), which has no words; all
# 8-bit RGB PNGs with no chunk but the pixels, so that a decoder gives back exactly these colours.
# And app.ico (256 as PNG, then 128, 48, 32, 24, 16 as 32-bit bitmaps with alpha).
#
# Facts the drawing code relies on, checked at the end of each picture:
#  - every picture's transparent colour is its bottom-left pixel, and no other pixel has it;
#  - the prompt background equals the main one in the stretch the prompt shows (columns 3..217,
#    rows 160..256) and differs only in the lettering of the right-hand heading;
#  - every word fits the part of its picture that shows;
#  - the hide button, cut from the main background, is the same in every language.

import math
import os
import struct
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
HAND_FONT = "/usr/share/fonts/truetype/sjfonts/SteveHand.ttf"
LOGO_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

SS = 4  # supersampling factor for shapes

INK = (20, 38, 74)           # dark lettering
LOGO_BLUE = (12, 46, 112)    # the maker's logo

# Colours of the components that sit on the main background, so the picture blends with them.
CLOCK_STRIP = (0xCB, 0xF2, 0xF5)
LABEL4_BACK = (0x98, 0xD8, 0xFE)
CHECKBOX_BACK = (0xB3, 0xD5, 0xF2)
PROMPT_LABEL_BACK = (0x82, 0xCC, 0xF4)

# The words lettered into the pictures. Russian as the pictures have always said it; English as an
# English speaker would letter the same buttons and headings.
LETTERING = {
    "ru": {
        "devices": "Подключенные устройства:",
        "files": "Файлы на устройстве:",
        "restored": "Восстановленные файлы:",
        "check": "проверить",
        "info": "информация",
        "author": "Автор программы:",
        "site": "сайт: www.example.org",
    },
    "en": {
        "devices": "Connected devices:",
        "files": "Files on the device:",
        "restored": "Restored files:",
        "check": "check",
        "info": "info",
        "author": "Author:",
        "site": "web: www.example.org",
    },
}

W, H = 565, 284
PROMPT_STRETCH = (3, 160, 217, 256)  # columns 3..217, rows 160..256, inclusive


# ---------------------------------------------------------------------------- helpers

def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(c1, c2))


def gradient_stops(stops, v):
    """Colour at v along (position, colour) stops, clamped at both ends."""
    if v <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if v <= p1:
            return mix(c0, c1, (v - p0) / (p1 - p0))
    return stops[-1][1]


def vertical_gradient(size, stops):
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        column.putpixel((0, y), gradient_stops(stops, y))
    return column.resize((w, h), Image.NEAREST)


def overlay(size):
    """A transparent layer at SS times the size, for smooth shapes."""
    return Image.new("RGBA", (size[0] * SS, size[1] * SS), (0, 0, 0, 0))


def flatten(base, layer):
    """Downsamples a supersampled layer and lays it over base."""
    small = layer.convert("RGBa").resize(base.size, Image.BOX).convert("RGBA")
    out = base.convert("RGBA")
    out.alpha_composite(small)
    return out.convert(base.mode)


class Face:
    """A font at a pixel size. Text is drawn supersampled, so that a light stroke can thicken it and
    a squeeze can narrow it to fit a small button."""

    def __init__(self, path, size, weight=0, squeeze=1.0):
        self.big = ImageFont.truetype(path, size * SS)
        self.weight = weight  # extra stroke, in supersampled pixels
        self.squeeze = squeeze

    def bbox(self, text):
        l, t, r, b = self.big.getbbox(text, stroke_width=self.weight)
        k = self.squeeze / SS
        return l * k, t / SS, r * k, b / SS

    def mask(self, size, xy, text):
        wide = math.ceil(size[0] * SS / self.squeeze)
        big = Image.new("L", (wide, size[1] * SS), 0)
        ImageDraw.Draw(big).text((round(xy[0] * SS / self.squeeze), round(xy[1] * SS)), text, font=self.big,
                                 fill=255, stroke_width=self.weight, stroke_fill=255)
        return big.resize(size, Image.BOX)


def hand(size, weight=1, squeeze=1.0):
    return Face(HAND_FONT, size, weight, squeeze)


def text_layer(size, xy, text, face, fill, halo=None, halo_radius=1.2):
    """Text with an optional soft halo, drawn on its own transparent layer."""
    mask = face.mask(size, xy, text)
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    if halo is not None:
        spread = mask.filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.GaussianBlur(halo_radius))
        glow = Image.new("RGBA", size, halo[:3] + (0,))
        glow.putalpha(spread.point(lambda v: min(255, v * 2) * halo[3] // 255))
        layer.alpha_composite(glow)
    ink = Image.new("RGBA", size, fill[:3] + (0,))
    ink.putalpha(mask)
    layer.alpha_composite(ink)
    return layer


def put_text(img, xy, text, face, fill, halo=None, halo_radius=1.2):
    layer = text_layer(img.size, xy, text, face, fill, halo, halo_radius)
    out = img.convert("RGBA")
    out.alpha_composite(layer)
    return out.convert("RGB")


def assert_fits(face, text, xy, box, name):
    """The ink of text drawn at xy stays inside box (left, top, right, bottom, inclusive)."""
    l, t, r, b = face.bbox(text)
    x, y = xy
    inside = x + l >= box[0] and y + t >= box[1] and x + r <= box[2] + 1 and y + b <= box[3] + 1
    assert inside, f"{name}: {text!r} at {xy} spans {(x + l, y + t, x + r, y + b)}, beyond {box}"


def centred_x(face, text, cx):
    l, t, r, b = face.bbox(text)
    return cx - (r - l) / 2 - l


def stamp_path(draw, points, widths, colour):
    """A stroke of varying width, stamped as discs along a polyline (coordinates already scaled)."""
    for (x, y), wd in zip(points, widths):
        r = wd / 2
        draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)


def spiral(cx, cy, r0, r1, turns, start_angle, steps, direction=1):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        a = start_angle + direction * t * turns * 2 * math.pi
        r = lerp(r0, r1, t)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def leaf_polygon(base, angle, length, width):
    """A lens-shaped leaf from base towards angle."""
    ux, uy = math.cos(angle), math.sin(angle)
    vx, vy = -uy, ux
    side = []
    for i in range(13):
        t = i / 12
        half = width / 2 * math.sin(math.pi * t) ** 0.9
        side.append((base[0] + ux * length * t, base[1] + uy * length * t, half))
    upper = [(x + vx * h, y + vy * h) for x, y, h in side]
    lower = [(x - vx * h, y - vy * h) for x, y, h in reversed(side)]
    return upper + lower


def rounded_mask(size, box, radius):
    m = Image.new("L", (size[0] * SS, size[1] * SS), 0)
    x0, y0, x1, y1 = box
    ImageDraw.Draw(m).rounded_rectangle(
        (x0 * SS, y0 * SS, (x1 + 1) * SS - 1, (y1 + 1) * SS - 1), radius * SS, fill=255)
    return m.resize(size, Image.BOX)


def reserve_transparent_colour(img):
    """Makes the bottom-left pixel's colour occur nowhere else by nudging look-alikes one step."""
    px = img.load()
    w, h = img.size
    key = px[0, h - 1]
    for y in range(h):
        for x in range(w):
            if (x, y) != (0, h - 1) and px[x, y] == key:
                r, g, b = key
                px[x, y] = (r, g, b + 1 if b < 255 else b - 1)
    return key


def assert_transparent_colour_only_at_bottom_left(img, name):
    px = img.load()
    w, h = img.size
    key = px[0, h - 1]
    hits = [(x, y) for y in range(h) for x in range(w) if px[x, y] == key]
    assert hits == [(0, h - 1)], f"{name}: transparent colour {key} also at {hits[:5]}"


# ---------------------------------------------------------------------------- file writers

def png_bytes(img):
    """RGBA, 8 bits per channel, no ancillary chunks."""
    w, h = img.size
    raw = img.tobytes("raw", "RGBA")
    scan = b"".join(b"\0" + raw[y * w * 4:(y + 1) * w * 4] for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(scan, 9))
            + chunk(b"IEND", b""))


def png_filtered_rows(raw, w, h):
    """Each scanline under each of PNG's five filters (none, sub, up, average, Paeth), 3 bytes a pixel."""
    stride = w * 3
    rows = []
    prev = bytes(stride)
    for y in range(h):
        row = raw[y * stride:(y + 1) * stride]
        left = bytes(3) + row[:-3]
        upleft = bytes(3) + prev[:-3]
        variants = [row, bytearray(stride), bytearray(stride), bytearray(stride), bytearray(stride)]
        for i in range(stride):
            x, a, b, c = row[i], left[i], prev[i], upleft[i]
            variants[1][i] = (x - a) & 255
            variants[2][i] = (x - b) & 255
            variants[3][i] = (x - ((a + b) >> 1)) & 255
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            variants[4][i] = (x - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([bytes([f]) + bytes(v) for f, v in enumerate(variants)])
        prev = row
    return rows


def picture_png_bytes(img):
    """8-bit RGB, no ancillary chunks (no gamma or colour profile that a decoder could apply), and of the
    ways tried here the smallest: one filter for every row or the usual per-row guess, each deflated at
    the highest level with zlib's default and its filtered strategy."""
    img = img.convert("RGB")
    w, h = img.size
    rows = png_filtered_rows(img.tobytes(), w, h)

    def cost(line):
        return sum(v if v < 128 else 256 - v for v in line[1:])

    scans = [b"".join(r[f] for r in rows) for f in range(5)]
    scans.append(b"".join(min(r, key=cost) for r in rows))
    best = None
    for scan in scans:
        for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED):
            packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9, strategy)
            packed = packer.compress(scan) + packer.flush()
            if best is None or len(packed) < len(best):
                best = packed

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", best)
            + chunk(b"IEND", b""))


def icon_dib_bytes(img):
    """32-bit BGRA image with its AND mask, as an icon stores it (header height doubled)."""
    w, h = img.size
    raw = img.tobytes("raw", "BGRA")
    xor = b"".join(raw[y * w * 4:(y + 1) * w * 4] for y in range(h - 1, -1, -1))
    mask_stride = ((w + 31) // 32) * 4
    alpha = img.getchannel("A").load()
    mask_rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if alpha[x, y] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(bytes(row))
    mask = b"".join(mask_rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def ico_bytes(images):
    """images: list of (size, bytes) in the order they are to be stored."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = [], []
    for size, data in images:
        dim = 0 if size == 256 else size
        entries.append(struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset))
        blobs.append(data)
        offset += len(data)
    return header + b"".join(entries) + b"".join(blobs)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------- main background

def background_base():
    # Top to bottom: the pale cyan of the clock strip, the blue of the "Автоматический" label,
    # the blue behind the prompt's labels.
    stops = [(0, (0xDE, 0xF7, 0xFA)), (16, CLOCK_STRIP), (86, LABEL4_BACK),
             (190, PROMPT_LABEL_BACK), (283, (0x6C, 0xBF, 0xEE))]
    img = vertical_gradient((W, H), stops)

    # A soft light from the upper right.
    glow = Image.new("L", (W, H), 0)
    ImageDraw.Draw(glow).ellipse((300, -160, 760, 140), fill=90)
    glow = glow.filter(ImageFilter.GaussianBlur(60))
    img = Image.composite(Image.new("RGB", (W, H), (255, 255, 255)), img, glow)

    # Large pale swirls, growing toward the lower right; one sweeps through the lower left.
    layer = overlay((W, H))
    d = ImageDraw.Draw(layer)
    swirls = [
        # centre, inner and outer radius, turns, start angle, widths, alpha
        ((430, 215), 10, 175, 1.55, 0.6, (3, 30), 62),
        ((548, 110), 6, 105, 1.35, 2.2, (2, 18), 52),
        ((150, 238), 8, 150, 1.45, 4.0, (2, 26), 70),
        ((330, 290), 20, 120, 0.9, 3.3, (4, 16), 40),
    ]
    for (cx, cy), r0, r1, turns, a0, (w0, w1), alpha in swirls:
        steps = int(r1 * turns * 10)
        pts = spiral(cx * SS, cy * SS, r0 * SS, r1 * SS, turns, a0, steps)
        widths = [lerp(w0, w1, (i / steps) ** 0.8) * SS for i in range(steps + 1)]
        stamp_path(d, pts, widths, (255, 255, 255, alpha))
        # A thin bright edge along each swirl.
        edge = spiral(cx * SS, cy * SS, r0 * SS, r1 * SS, turns, a0 - 0.05, steps)
        stamp_path(d, edge, [1.2 * SS] * len(edge), (255, 255, 255, min(255, alpha + 50)))
    img = flatten(img, layer)

    # The faded emblem in the upper middle: a shield with a flash drive and a check mark.
    layer = overlay((W, H))
    d = ImageDraw.Draw(layer)
    ex, ey = 328 * SS, 24 * SS
    faded = (255, 255, 255, 110)
    d.ellipse((ex - 34 * SS, ey - 34 * SS, ex + 34 * SS, ey + 34 * SS), outline=faded, width=3 * SS)
    d.ellipse((ex - 27 * SS, ey - 27 * SS, ex + 27 * SS, ey + 27 * SS), outline=faded, width=1 * SS)
    d.rounded_rectangle((ex - 9 * SS, ey - 20 * SS, ex + 9 * SS, ey + 14 * SS), 4 * SS, fill=faded)
    d.rectangle((ex - 5 * SS, ey - 27 * SS, ex + 5 * SS, ey - 20 * SS), fill=faded)
    d.line((ex - 5 * SS, ey - 2 * SS, ex - 1 * SS, ey + 4 * SS, ex + 6 * SS, ey - 8 * SS),
           fill=(120, 170, 220, 90), width=3 * SS, joint="curve")
    img = flatten(img, layer)

    # The ornamental strip down the left edge: a vine with leaves on the check box's blue.
    strip_w = 22
    layer = overlay((W, H))
    d = ImageDraw.Draw(layer)
    d.rectangle((1 * SS, 1 * SS, strip_w * SS - 1, (H - 1) * SS - 1), fill=CHECKBOX_BACK + (255,))
    vine_dark = (92, 140, 196, 255)
    vine_light = (236, 248, 255, 255)

    def vine_x(y):
        return 11.5 + 4.5 * math.sin(2 * math.pi * y / 36.0)

    pts = [(vine_x(1 + i / SS) * SS, 1 * SS + i) for i in range((H - 2) * SS)]
    stamp_path(d, pts, [1.5 * SS] * len(pts), vine_dark)
    for k in range(H // 18 + 1):
        # A leaf at every bend of the vine, pointing back across the strip and down.
        y = 9 + 18 * k
        x = vine_x(y)
        angle = math.radians(125 if x > 11.5 else 55)
        leaf = leaf_polygon((x, y), angle, 8.0, 4.2)
        d.polygon([(px * SS, py * SS) for px, py in leaf], fill=vine_light, outline=vine_dark, width=int(0.9 * SS))
        # A berry where the vine crosses the middle.
        by = y + 9
        bx = vine_x(by) + (2.8 if x > 11.5 else -2.8)
        d.ellipse(((bx - 1.4) * SS, (by - 1.4) * SS, (bx + 1.4) * SS, (by + 1.4) * SS), fill=vine_dark)
    # Two rules close the strip: a dark one and a light one beside it.
    d.rectangle((strip_w * SS, 1 * SS, (strip_w + 1) * SS - 1, (H - 1) * SS - 1), fill=(112, 160, 210, 255))
    d.rectangle(((strip_w + 1) * SS, 1 * SS, (strip_w + 2) * SS - 1, (H - 1) * SS - 1),
                fill=(255, 255, 255, 150))
    img = flatten(img, layer)

    # The thin grey line along the edges.
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, W - 1, H - 1), outline=(0x8E, 0x9B, 0xA8))
    return img


def background(left_heading, right_heading):
    img = background_base()
    font = hand(14)
    halo = (255, 255, 255, 160)
    # Each heading stands above its list, which is 209 pixels wide.
    assert_fits(font, left_heading, (112, 5), (110, 0, 321, 31), "left heading")
    assert_fits(font, right_heading, (336, 5), (334, 0, 545, 31), "right heading")
    img = put_text(img, (112, 5), left_heading, font, INK, halo)
    img = put_text(img, (336, 5), right_heading, font, INK, halo)
    reserve_transparent_colour(img)
    assert_transparent_colour_only_at_bottom_left(img, "background")
    return img


# ---------------------------------------------------------------------------- buttons

def glossy_face(size, box, radius, top, middle, bottom, outline):
    """A rounded glossy face (colours top/middle/bottom) with an outline, as RGBA at size."""
    w, h = size
    x0, y0, x1, y1 = box
    bh = y1 - y0 + 1
    stops = [(y0, top), (y0 + bh * 0.48, middle), (y0 + bh * 0.52, mix(middle, bottom, 0.35)), (y1, bottom)]
    face = vertical_gradient(size, stops).convert("RGBA")
    face.putalpha(rounded_mask(size, box, radius))

    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    # Upper gloss: a pale band over the top half.
    d.rounded_rectangle(((x0 + 2) * SS, (y0 + 1.2) * SS, (x1 - 1) * SS, (y0 + bh * 0.47) * SS),
                        max(1, radius - 2) * SS, fill=(255, 255, 255, 95))
    # Outline.
    d.rounded_rectangle((x0 * SS, y0 * SS, (x1 + 1) * SS - 1, (y1 + 1) * SS - 1), radius * SS,
                        outline=outline + (255,), width=int(1.1 * SS))
    small = layer.convert("RGBa").resize(size, Image.BOX).convert("RGBA")
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.alpha_composite(face)
    out.alpha_composite(small)
    return out


def check_button(main_bg, text):
    # Around its rounded face the picture shows the main background beneath Button1 (35,48), so
    # the corners blend in there; the prompt's button sits on a similar blue.
    size = (68, 24)
    img = main_bg.crop((35, 48, 35 + 68, 48 + 24)).convert("RGBA")
    face = glossy_face(size, (0, 0, 66, 22), 9,
                       (0xE4, 0xF6, 0xFF), (0x9C, 0xD9, 0xFA), (0x5C, 0xB4, 0xEA), (0x2F, 0x6E, 0xA8))
    img.alpha_composite(face)
    img = img.convert("RGB")
    font = hand(13, squeeze=0.8)
    l, t, r, b = font.bbox(text)
    x = centred_x(font, text, 67 / 2)
    y = (23 - (b - t)) / 2 - t - 1
    assert_fits(font, text, (x, y), (2, 1, 64, 20), "check button")
    img = put_text(img, (x, y), text, font, INK, (255, 255, 255, 150), 1.0)
    reserve_transparent_colour(img)
    assert_transparent_colour_only_at_bottom_left(img, "check button")
    return img


def info_button(caption):
    size = (92, 99)
    vis = (9, 16, 81, 80)  # the part SpeedButton1 shows when released
    stops = [(0, (0xD8, 0xF2, 0xFF)), (vis[1], (0xC6, 0xEC, 0xFF)), (48, (0x8E, 0xD3, 0xFA)),
             (vis[3], (0x55, 0xAE, 0xEA)), (98, (0x48, 0xA2, 0xE2))]
    img = vertical_gradient(size, stops).convert("RGBA")

    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    # A gloss over the upper half of the visible part and a thin frame just inside it.
    d.rounded_rectangle(((vis[0] + 3) * SS, (vis[1] + 2) * SS, (vis[2] - 2) * SS, 46 * SS), 8 * SS,
                        fill=(255, 255, 255, 70))
    d.rounded_rectangle(((vis[0] + 1) * SS, (vis[1] + 1) * SS, vis[2] * SS, vis[3] * SS), 9 * SS,
                        outline=(255, 255, 255, 140), width=int(1.2 * SS))
    img.alpha_composite(layer.convert("RGBa").resize(size, Image.BOX).convert("RGBA"))
    img = img.convert("RGB")

    # The maker's logo, large and dark blue, with a white rim.
    logo = Face(LOGO_FONT, 16, squeeze=0.92)
    text = "Kalmet"
    l, t, r, b = logo.bbox(text)
    cx = (vis[0] + vis[2] + 1) / 2
    img = put_text(img, (centred_x(logo, text, cx), 34 - t), text, logo, LOGO_BLUE, (255, 255, 255, 230), 1.0)
    # A swoosh under the logo.
    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    d.arc(((cx - 30) * SS, 50 * SS, (cx + 30) * SS, 66 * SS), 200, 340, fill=LOGO_BLUE + (200,),
          width=int(1.6 * SS))
    img = flatten(img, layer)

    word = hand(13, squeeze=0.78)
    l, t, r, b = word.bbox(caption)
    at = (centred_x(word, caption, cx), 62 - t)
    assert_fits(word, caption, at, (vis[0] + 2, vis[1], vis[2] - 2, vis[3] - 2), "info button")
    img = put_text(img, at, caption, word, (255, 255, 255),
                   (16, 60, 120, 120), 1.3)
    reserve_transparent_colour(img)
    assert_transparent_colour_only_at_bottom_left(img, "info button")
    return img


def hide_button(main_bg):
    # The picture covers main-window pixels 520..561 x 0..22; rows 3..18 show.
    size = (42, 23)
    img = main_bg.crop((520, 0, 562, 23)).convert("RGBA")
    d = ImageDraw.Draw(img)
    d.rectangle((0, 18, 41, 22), fill=(0xA4, 0xDC, 0xFB, 255))  # the light-blue strip below the bar
    d.line((0, 18, 41, 18), fill=(0xC8, 0xEC, 0xFF, 255))
    face = glossy_face(size, (0, 3, 40, 17), 7,
                       (0xFF, 0xA8, 0x9E), (0xE8, 0x3A, 0x2E), (0xA8, 0x12, 0x0C), (0x6E, 0x0A, 0x06))
    img.alpha_composite(face)

    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    cx, cy, arm = 20.5, 10.5, 4.2
    for dx in (-1, 1):
        d.line(((cx - arm) * SS, (cy - arm * dx) * SS, (cx + arm) * SS, (cy + arm * dx) * SS),
               fill=(0x3A, 0x06, 0x04, 255), width=int(2.3 * SS))
    img.alpha_composite(layer.convert("RGBa").resize(size, Image.BOX).convert("RGBA"))
    img = img.convert("RGB")
    reserve_transparent_colour(img)
    assert_transparent_colour_only_at_bottom_left(img, "hide button")
    return img


# ---------------------------------------------------------------------------- credits

def credits(author, site):
    size = (314, 284)
    img = vertical_gradient(size, [(0, (255, 255, 255)), (60, (0xF2, 0xFA, 0xFF)),
                                   (240, (0xA6, 0xDA, 0xF8))])
    # A pale swirl behind the name.
    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    pts = spiral(250 * SS, 150 * SS, 6 * SS, 95 * SS, 1.3, 1.0, 1200)
    stamp_path(d, pts, [lerp(2, 18, i / 1200) * SS for i in range(1201)], (255, 255, 255, 120))
    img = flatten(img, layer)

    img = put_text(img, (22, 14), author, hand(17), INK, (255, 255, 255, 200))
    big = hand(40)
    img = put_text(img, (40, 38), "Kalmet", big, LOGO_BLUE, (255, 255, 255, 220), 1.5)
    img = put_text(img, (70, 84), "Software", big, LOGO_BLUE, (255, 255, 255, 220), 1.5)
    small = hand(16)
    img = put_text(img, (22, 148), "e-mail: kalmet@example.org", small, INK, (255, 255, 255, 180))
    img = put_text(img, (22, 172), site, small, INK, (255, 255, 255, 180))

    # The maker's logo: a round badge with a K, and the name beside it.
    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    bx, by, br = 196, 222, 15
    d.ellipse(((bx - br) * SS, (by - br) * SS, (bx + br) * SS, (by + br) * SS), fill=LOGO_BLUE + (255,))
    d.ellipse(((bx - br + 3) * SS, (by - br + 3) * SS, (bx + br - 3) * SS, (by + br - 3) * SS),
              outline=(255, 255, 255, 200), width=int(1.2 * SS))
    img = flatten(img, layer)
    kfont = Face(SANS_BOLD, 17)
    l, t, r, b = kfont.bbox("K")
    img = put_text(img, (centred_x(kfont, "K", bx), by - (b - t) / 2 - t), "K", kfont, (255, 255, 255))
    logo = Face(LOGO_FONT, 17)
    img = put_text(img, (215, 211), "almet", logo, LOGO_BLUE, (255, 255, 255, 200), 1.0)

    # The ornamental band along the bottom: a wave between two rules, with dots in its troughs.
    band_top = 250
    layer = overlay(size)
    d = ImageDraw.Draw(layer)
    d.rectangle((0, band_top * SS, size[0] * SS, size[1] * SS), fill=(0x3E, 0x8E, 0xD0, 255))
    d.rectangle((0, (band_top + 2) * SS, size[0] * SS, (band_top + 3) * SS - 1), fill=(255, 255, 255, 200))
    d.rectangle((0, (size[1] - 4) * SS, size[0] * SS, (size[1] - 3) * SS - 1), fill=(255, 255, 255, 200))
    pts = [(x, (band_top + 17 + 6 * math.sin(2 * math.pi * x / SS / 24)) * SS) for x in range(size[0] * SS)]
    stamp_path(d, pts, [2.0 * SS] * len(pts), (255, 255, 255, 230))
    for k in range(size[0] // 24 + 1):
        x = 18 + k * 24
        d.ellipse(((x - 2) * SS, (band_top + 7) * SS, (x + 2) * SS, (band_top + 11) * SS),
                  fill=(0xD6, 0xF0, 0xFF, 255))
        x = 6 + k * 24
        d.ellipse(((x - 2) * SS, (band_top + 23) * SS, (x + 2) * SS, (band_top + 27) * SS),
                  fill=(0xD6, 0xF0, 0xFF, 255))
    img = flatten(img, layer)
    reserve_transparent_colour(img)
    assert_transparent_colour_only_at_bottom_left(img, "credits")
    return img


# ---------------------------------------------------------------------------- icon

def icon_master(n=1024):
    """The glossy blue button with a silver rim and a silver-white 'i', on transparency."""
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    c = n / 2

    def disc(r, dy=0.0):
        m = Image.new("L", (n, n), 0)
        ImageDraw.Draw(m).ellipse((c - r, c - r + dy, c + r, c + r + dy), fill=255)
        return m

    def fill_gradient(stops):
        return vertical_gradient((n, n), [(p * n, col) for p, col in stops]).convert("RGBA")

    # A soft shadow under the button.
    shadow = Image.new("RGBA", (n, n), (0, 20, 60, 0))
    shadow.putalpha(disc(0.47 * n, 0.015 * n).filter(ImageFilter.GaussianBlur(0.012 * n))
                    .point(lambda v: v * 90 // 255))
    img.alpha_composite(shadow)

    # The silver rim.
    rim = fill_gradient([(0.03, (0xFB, 0xFC, 0xFD)), (0.5, (0xC4, 0xCB, 0xD3)), (0.97, (0x7E, 0x88, 0x94))])
    rim.putalpha(disc(0.465 * n))
    img.alpha_composite(rim)
    edge = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    ImageDraw.Draw(edge).ellipse((c - 0.465 * n, c - 0.465 * n, c + 0.465 * n, c + 0.465 * n),
                                 outline=(0x55, 0x60, 0x6C, 255), width=int(0.008 * n))
    img.alpha_composite(edge)
    # A dark groove between the rim and the button.
    groove = Image.new("RGBA", (n, n), (0x3A, 0x48, 0x5A, 255))
    groove.putalpha(disc(0.405 * n))
    img.alpha_composite(groove)

    # The blue button: deep blue below, lit from beneath, with a gloss over its top.
    blue = fill_gradient([(0.1, (0x6C, 0xC0, 0xFF)), (0.5, (0x1C, 0x74, 0xDC)), (0.9, (0x08, 0x3C, 0x9E))])
    blue.putalpha(disc(0.39 * n))
    img.alpha_composite(blue)
    glow = Image.new("RGBA", (n, n), (0x5A, 0xC8, 0xFF, 0))
    g = Image.new("L", (n, n), 0)
    ImageDraw.Draw(g).ellipse((c - 0.3 * n, c + 0.08 * n, c + 0.3 * n, c + 0.42 * n), fill=170)
    g = ImageChops.multiply(g.filter(ImageFilter.GaussianBlur(0.06 * n)), disc(0.39 * n))
    glow.putalpha(g)
    img.alpha_composite(glow)
    gloss = fill_gradient([(0.12, (255, 255, 255)), (0.5, (255, 255, 255))])
    gm = Image.new("L", (n, n), 0)
    ImageDraw.Draw(gm).ellipse((c - 0.33 * n, c - 0.375 * n, c + 0.33 * n, c + 0.02 * n), fill=255)
    fade = vertical_gradient((n, n), [(0.12 * n, (150, 150, 150)), (0.5 * n, (10, 10, 10))]).convert("L")
    gloss.putalpha(ImageChops.multiply(gm, fade))
    img.alpha_composite(gloss)

    # The letter i: a dot and a stem with a small flag and foot, silver-white with a dark shadow.
    def letter(dx, dy):
        m = Image.new("L", (n, n), 0)
        d = ImageDraw.Draw(m)
        d.ellipse((c - 0.062 * n + dx, 0.285 * n - 0.062 * n + dy, c + 0.062 * n + dx, 0.285 * n + 0.062 * n + dy),
                  fill=255)
        d.rounded_rectangle((c - 0.055 * n + dx, 0.40 * n + dy, c + 0.055 * n + dx, 0.72 * n + dy),
                            0.02 * n, fill=255)
        d.rounded_rectangle((c - 0.11 * n + dx, 0.40 * n + dy, c + 0.03 * n + dx, 0.45 * n + dy),
                            0.02 * n, fill=255)
        d.rounded_rectangle((c - 0.12 * n + dx, 0.675 * n + dy, c + 0.12 * n + dx, 0.73 * n + dy),
                            0.02 * n, fill=255)
        return m

    sh = Image.new("RGBA", (n, n), (0x02, 0x1E, 0x55, 0))
    sh.putalpha(letter(0.008 * n, 0.014 * n).filter(ImageFilter.GaussianBlur(0.01 * n))
                .point(lambda v: v * 200 // 255))
    img.alpha_composite(sh)
    silver = fill_gradient([(0.22, (0xFF, 0xFF, 0xFF)), (0.55, (0xEE, 0xF2, 0xF7)), (0.73, (0xB8, 0xC4, 0xD2))])
    silver.putalpha(letter(0, 0))
    img.alpha_composite(silver)
    return img


def icon_image(master, size):
    out = master.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")
    # Fully transparent pixels carry no colour, so the files stay clean and comparable.
    px = out.load()
    for y in range(size):
        for x in range(size):
            if px[x, y][3] == 0:
                px[x, y] = (0, 0, 0, 0)
    return out


# ---------------------------------------------------------------------------- main

def main():
    hide = None
    for language, words in LETTERING.items():
        main_bg = background(words["devices"], words["files"])
        prompt_bg = background(words["devices"], words["restored"])

        x0, y0, x1, y1 = PROMPT_STRETCH
        stretch = (x0, y0, x1 + 1, y1 + 1)
        assert ImageChops.difference(main_bg.crop(stretch), prompt_bg.crop(stretch)).getbbox() is None
        differ = ImageChops.difference(main_bg, prompt_bg).getbbox()
        assert differ is not None and differ[0] >= 330 and differ[3] <= 34, differ  # the right heading only

        pictures = {
            "main_background": main_bg,
            "prompt_background": prompt_bg,
            "check_button": check_button(main_bg, words["check"]),
            "info_button": info_button(words["info"]),
            "credits": credits(words["author"], words["site"]),
        }
        for name, img in pictures.items():
            write(f"{name}.{language}.png", picture_png_bytes(img))

        drawn = hide_button(main_bg)
        assert hide is None or ImageChops.difference(hide, drawn).getbbox() is None, "hide button"
        hide = drawn
    write("hide_button.png", picture_png_bytes(hide))

    master = icon_master()
    images = []
    for size in (256, 128, 48, 32, 24, 16):
        img = icon_image(master, size)
        images.append((size, png_bytes(img) if size == 256 else icon_dib_bytes(img)))
    write("app.ico", ico_bytes(images))


if __name__ == "__main__":
    main()
