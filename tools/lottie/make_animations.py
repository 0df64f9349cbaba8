#!/usr/bin/env python3
"""Writes the first-run screens' vector animations (Lottie JSON) into
assets/lottie/. They are drawn from shape layers only (groups, rectangles,
ellipses, paths, fills, strokes, trim paths, transforms), the part of the
format that Qt Lottie draws. Every moving value is sampled from a plain
function of time into linear keyframes, so a looping animation loops
seamlessly when its functions are periodic over the animation's length.

Run from the repository: python3 tools/lottie/make_animations.py
"""

import json
import math
import random
from pathlib import Path

OUT = Path(__file__).resolve().parents[2] / "assets" / "lottie"

ACCENT = "#6C63FF"
PINK = "#FF6584"
GREEN = "#81C784"
CYAN = "#4DD0E1"
CARD = "#1A1A2E"
WHITE = "#FFFFFF"
SECONDARY = "#8E8EA0"


# ---------------------------------------------------------------- values


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [alpha]


def rnd(v):
    if isinstance(v, dict):
        return {k: rnd(x) for k, x in v.items()}
    if isinstance(v, bool):
        return v
    if isinstance(v, (list, tuple)):
        return [rnd(x) for x in v]
    return round(v, 2)


def static(v):
    return {"a": 0, "k": rnd(v)}


# How far a kept straight line may miss a sampled value; the confetti's
# many small pieces take a coarser one.
TOLERANCE = {"value": 0.4}


def sampled(fn, frames):
    """Keyframes of fn(t), linear in between: fn is read at every frame, and
    a keyframe is kept only where a straight line from the last one would
    miss a value by more than the tolerance (pixels, degrees or percent), so
    that a still stretch costs nothing and the file stays quick to read.
    Each keyframe carries its start and end value ("s" and "e")."""
    as_list = lambda v: [float(x) for x in (v if isinstance(v, (list, tuple)) else [v])]
    values = [as_list(fn(t)) for t in range(frames + 1)]
    tolerance = TOLERANCE["value"]

    def fits(a, b):
        for t in range(a + 1, b):
            u = (t - a) / (b - a)
            for k in range(len(values[t])):
                if abs(values[a][k] + (values[b][k] - values[a][k]) * u - values[t][k]) > tolerance:
                    return False
        return True
    times = [0]
    while times[-1] < frames:
        a, b = times[-1], times[-1] + 1
        while b < frames and fits(a, b + 1):
            b += 1
        times.append(b)
    if len(times) == 2 and values[0] == values[-1]:
        return static(values[0] if len(values[0]) > 1 else values[0][0])
    keys = []
    for i in range(len(times) - 1):
        keys.append({
            "t": times[i], "s": rnd(values[times[i]]), "e": rnd(values[times[i + 1]]),
            "i": {"x": [1], "y": [1]}, "o": {"x": [0], "y": [0]},
        })
    # Qt Lottie takes a last keyframe with a value for the start of another
    # segment and then holds the first value: the end is a bare time.
    keys.append({"t": times[-1]})
    return {"a": 1, "k": keys}


def prop(v, frames):
    """A static value, or a sampled one when v is a function of the frame."""
    return sampled(v, frames) if callable(v) else static(v)


def ease_out_cubic(u):
    u = min(max(u, 0.0), 1.0)
    return 1 - (1 - u) ** 3


def ease_in_out(u):
    u = min(max(u, 0.0), 1.0)
    return 4 * u ** 3 if u < 0.5 else 1 - (-2 * u + 2) ** 3 / 2


def ease_out_back(u, s=1.7):
    u = min(max(u, 0.0), 1.0) - 1
    return 1 + (s + 1) * u ** 3 + s * u ** 2


def window(u, fade_in=0.15, fade_out=0.25):
    """0 at both ends of [0, 1], 1 in between, with soft edges."""
    if u <= 0 or u >= 1:
        return 0.0
    if u < fade_in:
        return ease_in_out(u / fade_in)
    if u > 1 - fade_out:
        return ease_in_out((1 - u) / fade_out)
    return 1.0


# ---------------------------------------------------------------- shapes


def transform(frames, p=(0, 0), a=(0, 0), s=(100, 100), r=0, o=100):
    return {
        "ty": "tr",
        "p": prop(p, frames), "a": prop(a, frames), "s": prop(s, frames),
        "r": prop(r, frames), "o": prop(o, frames),
        "sk": static(0), "sa": static(0),
    }


def rect(w, h, x=0, y=0, radius=0, frames=0):
    size = (lambda t: list(w(t))) if callable(w) else [w, h]
    return {"ty": "rc", "d": 1, "s": prop(size, frames), "p": prop(lambda t: list(x(t)), frames) if callable(x) else static([x, y]),
            "r": static(radius)}


def ellipse(w, h, x=0, y=0, frames=0):
    return {"ty": "el", "d": 1, "s": prop([w, h] if not callable(w) else w, frames), "p": static([x, y])}


def path(points, closed=False, tangents=None):
    """A path through points; tangents, when given, are (in, out) offsets per point."""
    n = len(points)
    ins = [[0, 0]] * n
    outs = [[0, 0]] * n
    if tangents:
        ins = [list(t[0]) for t in tangents]
        outs = [list(t[1]) for t in tangents]
    return {"ty": "sh", "d": 1, "ks": static({"i": rnd(ins), "o": rnd(outs), "v": rnd(points), "c": closed})}


def fill(colour, alpha=1.0, opacity=100, frames=0):
    return {"ty": "fl", "c": static(rgba(colour, alpha)), "o": prop(opacity, frames), "r": 1}


def stroke(colour, width, cap=2, join=2):
    # Qt Lottie draws a stroke's own opacity as full: fade the group instead.
    return {"ty": "st", "c": static(rgba(colour)), "o": static(100), "w": static(width),
            "lc": cap, "lj": join, "ml": 4}


def trim(start, end, frames):
    return {"ty": "tm", "s": prop(start, frames), "e": prop(end, frames), "o": static(0), "m": 1}


def group(items, frames, name="group", **tr):
    return {"ty": "gr", "nm": name, "it": items + [transform(frames, **tr)]}


def layer(index, name, shapes, frames, start=0, **tr):
    ks = {
        "o": prop(tr.get("o", 100), frames), "r": prop(tr.get("r", 0), frames),
        "p": prop(tr.get("p", (0, 0, 0)), frames), "a": prop(tr.get("a", (0, 0, 0)), frames),
        "s": prop(tr.get("s", (100, 100, 100)), frames),
    }
    return {"ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1, "ks": ks, "ao": 0,
            # Out one frame late: a played-once animation rests on its last
            # frame, which an out-point at the length would leave empty.
            "shapes": shapes, "ip": start, "op": frames + 1, "st": 0, "bm": 0}


def animation(name, w, h, frames, layers, fps=30):
    # The first layer is drawn on top: callers list them back to front.
    ordered = list(reversed(layers))
    for i, l in enumerate(ordered):
        l["ind"] = i + 1
    return {"v": "5.7.4", "fr": fps, "ip": 0, "op": frames, "w": w, "h": h, "nm": name, "ddd": 0,
            "assets": [], "layers": ordered}


# ---------------------------------------------------------------- pieces


def glow(frames, x, y, radius, colour, alpha, pulse=0.08, cycles=1, phase=0.0):
    """A soft light: three stacked discs of falling opacity, breathing slowly."""
    rings = []
    for k, (scale, a) in enumerate(((1.0, 0.35), (0.7, 0.55), (0.42, 1.0))):
        d = 2 * radius * scale
        rings.append(group([ellipse(d, d), fill(colour, alpha * a)], frames, name=f"ring{k}"))

    def s(t):
        v = 100 * (1 + pulse * math.sin(2 * math.pi * (cycles * t / frames + phase)))
        return [v, v]
    return group(rings, frames, name="glow", p=(x, y), s=s)


def eighth_note(colour, size=1.0):
    """A note head with a stem and a flag, its head's centre at the origin."""
    head = group([ellipse(26 * size, 19 * size), fill(colour)], 0, name="head", r=-22)
    stem = group([rect(4.5 * size, 62 * size, 11 * size, -31 * size, 2 * size), fill(colour)], 0, name="stem")
    fx, fy = 13 * size, -62 * size
    flag = group([
        path([[fx - 2 * size, fy], [fx + 16 * size, fy + 30 * size]], tangents=[
            ((0, 0), (6 * size, 10 * size)), ((4 * size, -14 * size), (0, 0))]),
        stroke(colour, 5 * size),
    ], 0, name="flag")
    return [flag, stem, head]


def beamed_notes(colour, size=1.0):
    """Two heads joined by a beam, the left head's centre at the origin."""
    items = []
    for dx in (0, 40 * size):
        items.append(group([ellipse(24 * size, 18 * size, dx, 0), fill(colour)], 0, name="head", r=0))
        items.append(group([rect(4.5 * size, 58 * size, dx + 10 * size, -29 * size, 2 * size), fill(colour)], 0,
                           name="stem"))
    beam = group([path([[8 * size, -58 * size], [52 * size, -66 * size], [52 * size, -54 * size],
                        [8 * size, -46 * size]], closed=True), fill(colour)], 0, name="beam")
    return [beam] + items


# ---------------------------------------------------------------- files


def music_notes():
    w, h, frames = 450, 560, 150
    rng = random.Random(7)
    colours = [ACCENT, PINK, CYAN, GREEN, ACCENT, CYAN, PINK, ACCENT, GREEN]
    layers = [
        layer(0, "glow", [
            glow(frames, 225, 230, 190, ACCENT, 0.16, pulse=0.06),
            glow(frames, 120, 120, 90, PINK, 0.10, pulse=0.1, phase=0.3),
            glow(frames, 350, 330, 110, CYAN, 0.08, pulse=0.1, phase=0.6),
        ], frames),
    ]
    # Staff lines drifting across, a quiet backdrop for the notes.
    for k in range(5):
        y0 = 150 + k * 16

        def wave(t, k=k):
            return [0, 6 * math.sin(2 * math.pi * (t / frames) + k * 0.35)]
        line = path([[-20, y0], [150, y0 - 30], [300, y0 + 30], [470, y0]], tangents=[
            ((0, 0), (60, -20)), ((-60, 0), (60, 0)), ((-60, 0), (60, 0)), ((-60, 20), (0, 0))])
        layers.append(layer(0, f"staff{k}", [group([line, stroke(WHITE, 1.4)], frames, p=wave, o=10)], frames))

    count = len(colours)
    for n in range(count):
        colour = colours[n]
        beamed = n % 3 == 1
        size = rng.uniform(0.75, 1.15)
        x0 = 50 + (n * 350 / (count - 1)) + rng.uniform(-15, 15)
        phase = (n * 0.37) % 1.0
        sway = rng.uniform(10, 22)
        spin = rng.uniform(-14, 14)
        rise = rng.uniform(300, 360)
        y_start = h - 110

        def u_of(t, phase=phase):
            return (t / frames + phase) % 1.0

        def pos(t, x0=x0, sway=sway, rise=rise, phase=phase):
            u = u_of(t)
            return [x0 + sway * math.sin(2 * math.pi * (u * 2 + phase)), y_start - rise * u, 0]

        def opa(t):
            return 100 * window(u_of(t), 0.15, 0.3)

        def rot(t, spin=spin, phase=phase):
            return spin * math.sin(2 * math.pi * (u_of(t) + phase))

        def scl(t):
            v = 100 * (0.7 + 0.3 * ease_out_cubic(u_of(t) / 0.3))
            return [v, v, 100]
        pieces = beamed_notes(colour, size) if beamed else eighth_note(colour, size)
        layers.append(layer(0, f"note{n}", [group(pieces, frames)], frames, p=pos, o=opa, r=rot, s=scl))

    # Small sparkles that twinkle in place.
    for k in range(10):
        x, y = rng.uniform(30, 420), rng.uniform(40, 420)
        colour = [WHITE, CYAN, PINK, ACCENT][k % 4]
        phase = rng.random()

        def tw(t, phase=phase):
            v = 0.5 + 0.5 * math.sin(2 * math.pi * (2 * t / frames + phase))
            return [100 * v, 100 * v, 100]

        def to(t, phase=phase):
            return 70 * (0.5 + 0.5 * math.sin(2 * math.pi * (2 * t / frames + phase)))
        d = rng.uniform(4, 8)
        layers.append(layer(0, f"spark{k}", [group([ellipse(d, d), fill(colour)], frames)], frames,
                            p=(x, y, 0), s=tw, o=to))
    return animation("music_notes", w, h, frames, layers)


def music_box():
    w, h, frames = 400, 400, 60
    cx, cy = 200, 210
    beat = lambda t: math.exp(-((t % 15) / 4.0))  # a kick every 15 frames

    layers = [layer(0, "glow", [glow(frames, cx, cy, 175, ACCENT, 0.18, pulse=0.05, cycles=4)], frames)]
    # Sound waves leaving on both sides, three at a time.
    for side in (-1, 1):
        for k in range(3):
            def sc(t, k=k):
                u = ((t / frames) * 2 + k / 3) % 1.0
                v = 70 + 60 * u
                return [v, v]

            def op(t, k=k):
                u = ((t / frames) * 2 + k / 3) % 1.0
                return 100 * window(u, 0.2, 0.6)
            r = 120
            a0, a1 = math.radians(-40), math.radians(40)
            pts = [[side * r * math.cos(a), r * math.sin(a)] for a in (a0, 0, a1)]
            arc = path(pts, tangents=[((0, 0), (side * 22, 22)), ((0, -42), (0, 42)), ((side * 22, -22), (0, 0))])
            layers.append(layer(0, f"wave{side}{k}", [group([arc, stroke(CYAN if k % 2 else ACCENT, 6)], frames,
                                                            s=sc, o=op)], frames, p=(cx, cy, 0)))

    def body_scale(t):
        v = 100 + 2.5 * beat(t)
        return [v, v, 100]
    cabinet = group([rect(180, 240, 0, 0, 28), fill(CARD), stroke(ACCENT, 5)], frames, name="cabinet")
    tweeter = group([ellipse(44, 44, 0, -68), fill("#23233A"), stroke(SECONDARY, 3),
                     ], frames, name="tweeter")
    tweeter_dot = group([ellipse(14, 14, 0, -68), fill(CYAN)], frames, name="tweeterDot")
    woofer_ring = group([ellipse(120, 120, 0, 30), fill("#14142A"), stroke(SECONDARY, 3)], frames, name="woofer")

    def cone(t):
        v = 100 + 14 * beat(t)
        return [v, v]
    woofer_cone = group([ellipse(82, 82), fill(ACCENT, 0.9), stroke("#8F88FF", 3)], frames, name="cone",
                        p=(0, 30), s=cone)

    def cap(t):
        v = 100 + 22 * beat(t)
        return [v, v]
    dust_cap = group([ellipse(30, 30), fill(PINK)], frames, name="cap", p=(0, 30), s=cap)
    leds = [group([ellipse(8, 8, x, 105), fill(GREEN if x < 0 else PINK)], frames, name="led") for x in (-22, 22)]
    layers.append(layer(0, "speaker", [dust_cap, woofer_cone, woofer_ring, tweeter_dot, tweeter] + leds + [cabinet],
                        frames, p=(cx, cy, 0), s=body_scale))

    # Two notes bobbing above the cabinet.
    for k, (x, colour) in enumerate(((-70, PINK), (78, CYAN))):
        def bob(t, x=x, k=k):
            return [cx + x, 62 + 8 * math.sin(2 * math.pi * (t / frames + k * 0.5)), 0]

        def tilt(t, k=k):
            return 10 * math.sin(2 * math.pi * (t / frames + k * 0.5 + 0.25))
        layers.append(layer(0, f"note{k}", [group(eighth_note(colour, 0.6), frames)], frames, p=bob, r=tilt))
    return animation("music_box", w, h, frames, layers)


def equalizer():
    w, h, frames = 400, 400, 60
    base, max_h = 300, 250
    layers = [layer(0, "glow", [glow(frames, 200, 200, 170, ACCENT, 0.16, pulse=0.05, cycles=2)], frames)]
    layers.append(layer(0, "floor", [group([rect(300, 6, 200, base + 16, 3), fill(WHITE, 0.08)], frames)], frames))
    colours = [CYAN, ACCENT, ACCENT, PINK, ACCENT, ACCENT, CYAN]
    count = len(colours)
    bar_w, gap = 26, 14
    x_first = 200 - (count - 1) * (bar_w + gap) / 2
    rng = random.Random(3)
    for k in range(count):
        centre = 1 - abs(k - (count - 1) / 2) / ((count - 1) / 2)
        low, high = 34 + 20 * centre, 110 + 100 * centre
        c1, c2 = rng.choice((1, 2)), rng.choice((2, 3))
        p1, p2 = rng.random(), rng.random()

        def height(t, low=low, high=high, c1=c1, c2=c2, p1=p1, p2=p2):
            v = 0.5 + 0.32 * math.sin(2 * math.pi * (c1 * t / frames + p1)) \
                + 0.18 * math.sin(2 * math.pi * (c2 * t / frames + p2))
            return low + (high - low) * min(max(v, 0), 1)
        # A round-capped vertical stroke trimmed to the bar's height: trims
        # animate cleanly where a moving rectangle's centre would lag.
        x = x_first + k * (bar_w + gap)
        top = base - max_h
        # Qt Lottie trims from a path's last point: the path runs downwards.
        column = path([[x, top + bar_w / 2], [x, base - bar_w / 2]])
        span = max_h - bar_w

        def bar_end(t, height=height):
            return 100 * min(max((height(t) - bar_w) / span, 0.0), 1.0)

        def peak_at(t, height=height):
            return 100 * min((height(t) - bar_w / 2 + 14) / span, 1.0)
        layers.append(layer(0, f"bar{k}", [
            group([column, trim(lambda t, f=peak_at: f(t) - 0.5, peak_at, frames), stroke(WHITE, 9)], frames,
                  name="peak", o=85),
            group([column, trim(0, bar_end, frames), stroke(colours[k], bar_w)], frames, name="bar"),
        ], frames))
    return animation("equalizer", w, h, frames, layers)


def confetti():
    w, h, frames = 450, 800, 120
    rng = random.Random(11)
    colours = [ACCENT, PINK, GREEN, CYAN, "#FFD54F", WHITE]
    layers = []
    count = 60
    TOLERANCE["value"] = 2.0
    for k in range(count):
        colour = colours[k % len(colours)]
        x0 = (k + rng.uniform(0.1, 0.9)) * w / count
        y0 = rng.uniform(-260, -20)
        delay = rng.uniform(0, 30)
        speed = rng.uniform(7, 11)
        sway = rng.uniform(12, 40)
        sway_f = rng.uniform(0.8, 2.0)
        spin = rng.uniform(-540, 540)
        flip_f = rng.uniform(0.6, 1.4)
        kind = k % 3

        def pos(t, x0=x0, y0=y0, delay=delay, speed=speed, sway=sway, sway_f=sway_f):
            tt = max(0.0, t - delay)
            return [x0 + sway * math.sin(2 * math.pi * sway_f * tt / 60), y0 + speed * tt, 0]

        def rot(t, spin=spin, delay=delay):
            return spin * max(0.0, t - delay) / frames

        def flip(t, flip_f=flip_f, delay=delay):
            return [100, 100 * math.cos(2 * math.pi * flip_f * max(0.0, t - delay) / 60), 100]

        def opa(t):
            return 100 if t < frames - 25 else 100 * (frames - t) / 25
        if kind == 0:
            piece = [rect(14, 8, radius=1.5), fill(colour)]
        elif kind == 1:
            d = rng.uniform(7, 11)
            piece = [ellipse(d, d), fill(colour)]
            flip = (100, 100, 100)
        else:
            piece = [path([[-9, 0], [-3, -5], [3, 5], [9, 0]], tangents=[
                ((0, 0), (2, -4)), ((-2, 0), (2, 0)), ((-2, 0), (2, 0)), ((-2, 4), (0, 0))]),
                stroke(colour, 3.5)]
        layers.append(layer(0, f"piece{k}", [group(piece, frames)], frames, p=pos, r=rot, s=flip, o=opa))
    TOLERANCE["value"] = 0.4
    return animation("confetti", w, h, frames, layers)


def success_check():
    w, h, frames = 200, 200, 60
    c = 100
    draw_ring = lambda t: 100 * ease_in_out(t / 22)
    pop = lambda t: [100 * (0.6 + 0.4 * ease_out_back((t - 14) / 16))] * 2 if t > 14 else [60, 60]
    disc_o = lambda t: 100 * ease_out_cubic((t - 14) / 10)
    check_end = lambda t: 100 * ease_out_cubic((t - 24) / 16)
    burst = []
    for k in range(8):
        a = 2 * math.pi * k / 8

        def ray(t, a=a):
            u = ease_out_cubic((t - 22) / 20)
            r0, r1 = 80 + 8 * u, 82 + 18 * u
            return u, r0, r1
        segs = path([[math.cos(a) * 84, math.sin(a) * 84], [math.cos(a) * 98, math.sin(a) * 98]])
        burst.append(segs)

    def burst_o(t):
        if t < 22:
            return 0
        u = (t - 22) / 22
        return 100 * max(0.0, 1 - u) if u > 0.3 else 100 * u / 0.3

    def burst_s(t):
        v = 85 + 15 * ease_out_cubic((t - 22) / 20)
        return [v, v]
    layers = [
        layer(0, "burst", [group(burst + [stroke(ACCENT, 4)], frames, s=burst_s, o=burst_o)], frames, start=22,
              p=(c, c, 0)),
        layer(0, "disc", [group([ellipse(132, 132), fill(ACCENT, 0.22)], frames, s=pop, o=disc_o)], frames,
              p=(c, c, 0)),
        layer(0, "ring", [group([ellipse(150, 150), trim(0, draw_ring, frames), stroke(ACCENT, 8)], frames, r=-90)],
              frames, start=1, p=(c, c, 0)),
        layer(0, "check", [group([path([[-30, 2], [-9, 24], [33, -22]]), trim(0, check_end, frames),
                                  stroke(WHITE, 11)], frames)], frames, p=(c, c, 0)),
    ]
    return animation("success_check", w, h, frames, layers)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for make in (music_notes, music_box, equalizer, confetti, success_check):
        data = make()
        target = OUT / f"{data['nm']}.json"
        target.write_text(json.dumps(data, separators=(",", ":"), ensure_ascii=False) + "\n")
        print(f"{target.relative_to(OUT.parents[1])}: {target.stat().st_size // 1024} KiB")


if __name__ == "__main__":
    main()
