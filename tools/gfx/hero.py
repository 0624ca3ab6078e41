"""The hero: a 48 x 48 figure built from a small skeleton.

The figure faces right and stands in the middle column of its 3 x 3 cells:
the collision box is 16 x 43 at (16, 5), so the head starts at row 5 and the
boots end on row 47. Limbs are thick lines between joints found by two-bone
inverse kinematics; the far arm and leg use a darker ramp than the near ones.
"""

import math

import palette as pal
from canvas import (Canvas, from_ascii, mask_capsule, mask_ellipse, mask_poly,
                    mask_rect, outline, separate, shade, shade_ball)

SIZE = 48
GROUND = 48          # the boots' lower edge
ANKLE = GROUND - 2.5
THIGH = 8.0
SHIN = 8.0
UPPER_ARM = 5.5
FOREARM = 5.5

HEAD = """
.....oooo.....
...ooHHHHoo...
..oHHiiiHHHo..
.oHHiiHHHHHHo.
.oHHHHHHHHHHHo
oHHHHHHHHhHHHh
oHHHHHhkkkkHkk
oHHHHssSkkkkek
.oHHhssSSSSSeS
.oHHHsSSSSSSSk
..ohhssSSSSSs.
...ohssSSSmms.
.....ossss....
"""

HEAD_KEY = {
    "o": pal.HAIR[0], "h": pal.HAIR[1], "H": pal.HAIR[2], "i": pal.HAIR[3],
    "s": pal.SKIN[1], "S": pal.SKIN[2], "k": pal.SKIN[3], "m": pal.SKIN[0],
    "e": pal.OUTLINE, "w": (255, 255, 255),
}

BOOT = [(-2.6, -2.5), (1.8, -2.5), (2.6, -0.8), (5.2, -0.2), (5.8, 2.5), (-2.6, 2.5)]


def _far(ramp):
    """The ramp of a limb on the far side of the body: one step darker."""
    return [ramp[0], ramp[0], ramp[1], ramp[2]]


def _joint(a, b, l1, l2, bend):
    """The middle joint of a two-bone limb from a to b; bend picks the side."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    d = max(0.01, min(d, l1 + l2 - 0.01))
    along = (l1 * l1 - l2 * l2 + d * d) / (2 * d)
    up = math.sqrt(max(0.0, l1 * l1 - along * along))
    ux, uy = dx / d, dy / d
    px, py = a[0] + ux * along, a[1] + uy * along
    # Perpendicular (-uy, ux); bend +1 puts the joint to the right of a->b.
    return (px - uy * up * bend, py + ux * up * bend)


def _reach(a, b, length):
    """b moved towards a so that it lies at most length away."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    if d <= length:
        return b
    return (a[0] + dx * length / d, a[1] + dy * length / d)


def _leg(canvas, hip, ankle, far):
    ankle = _reach(hip, ankle, THIGH + SHIN - 0.05)
    knee = _joint(hip, ankle, THIGH, SHIN, -1)
    trousers = _far(pal.TROUSERS) if far else pal.TROUSERS
    boots = _far(pal.BOOTS) if far else pal.BOOTS
    leg = mask_capsule(hip[0], hip[1], knee[0], knee[1], 2.7)
    leg |= mask_capsule(knee[0], knee[1], ankle[0], ankle[1], 2.4)
    separate(canvas, leg, pal.OUTLINE)
    shade(canvas, leg, trousers)
    boot = mask_poly([(ankle[0] + x, ankle[1] + y) for x, y in BOOT])
    boot |= mask_capsule(ankle[0], ankle[1] - 1.5, knee[0] * 0.35 + ankle[0] * 0.65,
                         knee[1] * 0.35 + ankle[1] * 0.65, 2.6)
    shade(canvas, boot, boots)


def _arm(canvas, shoulder, hand, far, straight=False):
    hand = _reach(shoulder, hand, UPPER_ARM + FOREARM - 0.05)
    if straight:
        elbow = ((shoulder[0] + hand[0]) / 2, (shoulder[1] + hand[1]) / 2)
    else:
        elbow = _joint(shoulder, hand, UPPER_ARM, FOREARM, 1)
    sleeve = _far(pal.TUNIC) if far else pal.TUNIC
    skin = _far(pal.SKIN) if far else pal.SKIN
    fore = mask_capsule(elbow[0], elbow[1], hand[0], hand[1], 1.7)
    fore |= mask_ellipse(hand[0], hand[1], 2.1, 2.1)
    upper = mask_capsule(shoulder[0], shoulder[1], elbow[0], elbow[1], 2.3)
    separate(canvas, fore | upper, pal.OUTLINE)
    shade(canvas, fore, skin)
    shade(canvas, upper, sleeve)


def _torso(canvas, hip, lean):
    x, y = hip
    top = y - 12
    body = mask_poly([(x - 4.5 + lean, top), (x + 4.5 + lean, top), (x + 5.2, y - 3),
                      (x + 5.5, y + 2.5), (x - 5.5, y + 2.5), (x - 5.0, y - 3)])
    shade(canvas, body, pal.TUNIC + [pal.TUNIC[3]])
    belt = {(i, j) for i, j in body if int(y) - 1 <= j <= int(y)}
    canvas.paint(belt, pal.WOOD[1])
    bx = max(i for i, j in belt)
    canvas.put(bx - 1, int(y) - 1, pal.GOLD[3])
    canvas.put(bx - 1, int(y), pal.GOLD[2])
    return (x + lean, top)


def _scarf(canvas, neck, wave):
    nx, ny = neck
    band = mask_rect(int(nx) - 4, int(ny) - 1, 9, 3)
    tail = mask_poly([(nx - 3, ny - 1), (nx - 8, ny + wave[0]), (nx - 12, ny + wave[1]),
                      (nx - 12, ny + wave[1] + 2.5), (nx - 8, ny + wave[0] + 3), (nx - 3, ny + 2)])
    shade(canvas, tail, [pal.SCARF[0], pal.SCARF[0], pal.SCARF[1], pal.SCARF[2]])
    shade(canvas, band, pal.SCARF)


def _ponytail(canvas, head_x, head_y, flap):
    """The hair tied at the back of the head, streaming behind."""
    x, y = head_x + 2, head_y + 4
    tail = mask_poly([(x + 1, y - 1.5), (x - 4, y - 1 + flap[0]), (x - 8, y + flap[1]),
                      (x - 7, y + 2 + flap[1]), (x - 4, y + 2.5 + flap[0]), (x + 1, y + 3)])
    shade(canvas, tail, pal.HAIR)
    canvas.paint(mask_rect(int(x), int(y), 2, 2), pal.SCARF[2])


def _dust(canvas, puffs):
    dust = [(150, 130, 110), (196, 178, 150), (226, 212, 184), (246, 238, 220)]
    for x, y, r in puffs:
        m = mask_ellipse(x, y, r, r * 0.85)
        shade_ball(canvas, m, x, y, r, r * 0.85, dust)


def figure(hip_dy=0, lean=0.0, feet=((5, 0), (-5, 0)), hands=((4, 9), (-4, 9)),
           straight=(False, False), wave=(1, 3), crouch=0, flap=(0, 0), dust=()):
    """Draws the hero facing right.

    feet: (near, far) ankle offsets (dx from the hip, lift above the ground);
    hands: (near, far) hand offsets from the shoulder; flap: the ponytail's
    sway; dust: puffs kicked up behind the feet (x, y, radius).
    """
    c = Canvas(SIZE, SIZE)
    hip = (24.0, 29.5 + hip_dy + crouch)
    shoulder_y = hip[1] - 9.5
    near_sh = (hip[0] + lean + 0.5, shoulder_y)
    far_sh = (hip[0] + lean - 1.5, shoulder_y)
    ankles = [(hip[0] + dx, ANKLE - lift) for dx, lift in feet]

    _arm(c, far_sh, (far_sh[0] + hands[1][0], far_sh[1] + hands[1][1]), True, straight[1])
    _leg(c, (hip[0] - 1, hip[1]), ankles[1], True)
    neck = _torso(c, hip, lean)
    _scarf(c, (neck[0], neck[1] + 0.5), wave)
    _leg(c, (hip[0] + 1, hip[1]), ankles[0], False)
    head_x, head_y = int(round(neck[0])) - 6, int(round(neck[1])) - 11
    _ponytail(c, head_x, head_y, flap)
    from_ascii(HEAD, HEAD_KEY, c, head_x, head_y)
    _dust(c, dust)
    _arm(c, near_sh, (near_sh[0] + hands[0][0], near_sh[1] + hands[0][1]), False, straight[0])
    outline(c, pal.OUTLINE)
    return c


def _run_foot(p, stride=7.0, lift=6.0):
    """Ankle offset and lift at phase p of the stride (stance first)."""
    p %= 1.0
    if p < 0.5:
        return (stride - 4 * stride * p, 0.0)
    q = (p - 0.5) / 0.5
    return (-stride * math.cos(math.pi * q), lift * math.sin(math.pi * q))


def _run_hand(p):
    t = (math.cos(2 * math.pi * p) + 1) / 2
    back, front = (-5.0, 7.5), (5.5, 4.0)
    return (back[0] + (front[0] - back[0]) * t, back[1] + (front[1] - back[1]) * t)


def run_frames():
    """The five frames of the run cycle; every frame keeps a boot on the ground."""
    frames = []
    for f in range(5):
        pa = f / 5.0
        pb = pa + 0.5
        near, far = _run_foot(pa), _run_foot(pb)
        stance = near if near[1] == 0 else far
        bob = 1 if abs(stance[0]) < 4 else 0
        frames.append(figure(
            hip_dy=bob, lean=1.0, feet=(near, far),
            hands=(_run_hand(pb), _run_hand(pa)),
            wave=((1, 3), (2, 1), (0, 2), (2, 4), (1, 0))[f],
            flap=((0, -1), (1, 1), (0, 2), (-1, 0), (1, -1))[f],
            dust=() if f in (0, 3) else ((15, 45.5, 2.3), (11, 44.5, 1.8))))
    return frames


def throw_side():
    return figure(lean=0.5, feet=((4, 0), (-9, 0)), hands=((10.5, -0.5), (-4, 7)),
                  straight=(True, False), wave=(1, 2), flap=(0, 1))


def throw_up():
    return figure(lean=-0.5, feet=((4, 0), (-9, 0)), hands=((6, -10), (-3, 8)),
                  straight=(True, False), wave=(2, 4), flap=(1, 2))


def throw_down():
    return figure(lean=1.0, feet=((5, 2), (-9, 0)), hands=((5, 9.5), (-5, 5)),
                  straight=(True, False), wave=(0, -1), crouch=1, flap=(-1, -2))


def statue():
    """The hero's bust on a pedestal between two torches (the '0' scenery)."""
    c = Canvas(SIZE, SIZE)
    for side in (7, 40):
        post = mask_rect(side - 1, 15, 3, 26)
        shade(c, post, pal.CHARCOAL)
        bowl = mask_poly([(side - 4, 12), (side + 5, 12), (side + 3, 16), (side - 2, 16)])
        shade(c, bowl, pal.CHARCOAL)
        flame = mask_poly([(side - 3, 12), (side - 2, 7), (side, 9), (side + 1, 2),
                           (side + 3, 8), (side + 4, 12)])
        c.paint(flame, pal.ORANGE[2])
        c.paint(mask_poly([(side - 1, 12), (side, 8), (side + 1, 6), (side + 2.5, 12)]), pal.GOLD[3])
        c.put(side + 1, 10, pal.GOLD[4])
    stone = {"o": pal.STONE[1], "h": pal.STONE[1], "H": pal.STONE[2], "i": pal.STONE[3],
             "s": pal.STONE[2], "S": pal.STONE[3], "k": pal.STONE[4], "m": pal.STONE[1],
             "e": pal.STONE[0]}
    shoulders = mask_poly([(17, 31), (18, 24), (22, 22.5), (27, 22.5), (31, 24), (32, 31)])
    shade(c, shoulders, pal.STONE)
    for x in range(19, 31):
        c.put(x, 24, pal.STONE[1])
    tail = mask_poly([(20, 14.5), (15, 14), (12, 16), (13, 18), (16, 17.5), (20, 18)])
    shade(c, tail, pal.STONE)
    from_ascii(HEAD, stone, c, 18, 11)
    shade(c, mask_rect(16, 31, 16, 3), pal.STONE)
    column = mask_rect(18, 34, 12, 6)
    shade(c, column, pal.STONE)
    for x in range(20, 29, 3):
        c.put(x, 36, pal.STONE[1])
        c.put(x, 37, pal.STONE[1])
    shade(c, mask_rect(9, 40, 30, 3), pal.STONE)
    shade(c, mask_rect(2, 43, 44, 5), pal.STONE)
    outline(c, pal.OUTLINE)
    return c


def life_icon():
    """The hero's head for the extra-life pickup (16 x 16)."""
    c = Canvas(16, 16)
    from_ascii(HEAD, HEAD_KEY, c, 1, 1)
    shade(c, mask_rect(3, 13, 10, 2), pal.TUNIC)
    c.paint(mask_rect(4, 12, 8, 1), pal.SCARF[2])
    outline(c, pal.OUTLINE)
    return c
