#!/usr/bin/env python3
"""Writes the ribbon's own SVG icons (32 x 32, one style: dark blue lines, pale blue
faces, orange for what the command acts on) and ribbon.qrc beside this script."""
import os

LINE, FACE, MARK, RED = "#1f4e79", "#cfe2f3", "#e67e22", "#d62728"
HERE = os.path.dirname(os.path.abspath(__file__))
icons = {}


def svg(name, body):
    icons[name] = ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                   f'<g fill="none" stroke="{LINE}" stroke-width="1.5" stroke-linejoin="round" '
                   f'stroke-linecap="round">{body}</g></svg>\n')


def poly(points, fill="none", extra=""):
    pts = " ".join(f"{x},{y}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" {extra}/>'


def line(x1, y1, x2, y2, extra=""):
    return f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" {extra}/>'


def circle(cx, cy, r, fill="none", extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {extra}/>'


def text(x, y, t, size=9, color=LINE):
    return (f'<text x="{x}" y="{y}" font-family="DejaVu Sans" font-size="{size}" font-weight="bold" '
            f'fill="{color}" stroke="none" text-anchor="middle">{t}</text>')


DASH = 'stroke-dasharray="2,2"'
# A cube in a cabinet projection: front square and a receding top and right face.
F = [(5, 11), (21, 11), (21, 27), (5, 27)]
T = [(5, 11), (11, 5), (27, 5), (21, 11)]
R = [(21, 11), (27, 5), (27, 21), (21, 27)]
BACK = [(11, 5), (27, 5), (27, 21), (11, 21)]
LEFT = [(5, 11), (11, 5), (11, 21), (5, 27)]
BOTTOM = [(5, 27), (11, 21), (27, 21), (21, 27)]


def cube(mark=None, hidden=None):
    out = ""
    if hidden:
        out += poly(hidden, MARK, f'fill-opacity="0.55" {DASH}')
    for face in (F, T, R):
        out += poly(face, MARK if face is mark else FACE)
    if not hidden:
        out += line(11, 5, 11, 21, DASH) + line(11, 21, 5, 27, DASH) + line(11, 21, 27, 21, DASH)
    return out


svg("view-front", cube(F))
svg("view-top", cube(T))
svg("view-right", cube(R))
svg("view-back", cube(hidden=BACK))
svg("view-left", cube(hidden=LEFT))
svg("view-bottom", cube(hidden=BOTTOM))
svg("view-iso", poly(F, FACE) + poly(T, MARK) + poly(R, FACE) + line(16, 19, 16, 30) + line(16, 19, 3, 24) + line(16, 19, 29, 24))
svg("view-back-iso", poly(F, FACE) + poly(T, FACE) + poly(R, MARK) +
    '<path d="M4 6 A10 10 0 0 1 14 2" />' + poly([(14, 0), (17, 2.5), (13, 4.5)], LINE))

# Render modes on a sphere.
SPHERE = circle(16, 16, 12)
svg("render-shaded", '<defs><radialGradient id="g" cx="0.35" cy="0.35" r="0.8"><stop offset="0" stop-color="#ffffff"/>'
    f'<stop offset="1" stop-color="#5b8fc7"/></radialGradient></defs>' + circle(16, 16, 12, "url(#g)", 'stroke="none"'))
svg("render-shaded-edges", '<defs><radialGradient id="g" cx="0.35" cy="0.35" r="0.8"><stop offset="0" stop-color="#ffffff"/>'
    f'<stop offset="1" stop-color="#5b8fc7"/></radialGradient></defs>' + circle(16, 16, 12, "url(#g)", 'stroke-width="2"') +
    '<ellipse cx="16" cy="16" rx="12" ry="4.5" stroke-width="1.2"/>')
svg("render-wireframe", SPHERE + '<ellipse cx="16" cy="16" rx="12" ry="4.5"/><ellipse cx="16" cy="16" rx="4.5" ry="12"/>' + line(4, 16, 28, 16, 'stroke-width="0"'))
svg("render-mesh", poly([(4, 26), (16, 5), (28, 26)], FACE) + line(10, 15.5, 22, 15.5) + line(10, 15.5, 16, 26) + line(22, 15.5, 16, 26) +
    line(7, 20.7, 13, 20.7) + line(19, 20.7, 25, 20.7))
svg("render-transparent", poly([(9, 9), (23, 9), (23, 23), (9, 23)], MARK) + circle(16, 16, 12, "#5b8fc7", 'fill-opacity="0.35"'))

# Display.
svg("perspective", poly([(3, 16), (27, 5), (27, 27)], FACE, 'fill-opacity="0.6"') + line(20, 8, 20, 24) + circle(3, 16, 1.5, LINE))
svg("preselection", poly([(4, 4), (20, 4), (20, 20), (4, 20)], FACE, f'stroke="{MARK}" stroke-width="2.5"') +
    poly([(17, 15), (17, 30), (21, 26), (24, 31), (26, 30), (23, 25), (28, 25)], "#ffffff"))
svg("pmi", line(4, 24, 28, 24) + line(4, 20, 4, 28) + line(28, 20, 28, 28) + poly([(4, 24), (8, 22), (8, 26)], LINE) +
    poly([(28, 24), (24, 22), (24, 26)], LINE) + text(16, 17, "PMI", 10, MARK))
svg("pmi-part", poly([(4, 14), (16, 8), (28, 14), (16, 20)], FACE) + line(4, 26, 28, 26) + poly([(4, 26), (8, 24), (8, 28)], LINE) +
    poly([(28, 26), (24, 24), (24, 28)], LINE) + text(16, 7, "PMI", 7, MARK))
svg("part-wireframe", poly(F) + poly(T) + poly(R) + line(11, 5, 11, 21) + line(11, 21, 5, 27) + line(11, 21, 27, 21) +
    circle(21, 11, 2, MARK, 'stroke="none"'))
svg("background-color", '<rect x="3" y="5" width="26" height="20" rx="2" fill="#5b8fc7"/>' +
    poly([(10, 21), (16, 11), (22, 21)], "#ffffff") + '<rect x="3" y="26" width="26" height="3" fill="' + MARK + '" stroke="none"/>')
svg("screenshot-area", f'<rect x="5" y="5" width="22" height="18" {DASH}/>' + poly([(8, 26), (8, 30)]) +
    line(2, 8, 8, 8) + line(8, 2, 8, 8) + line(24, 24, 30, 24) + line(24, 24, 24, 30) + circle(16, 14, 4, MARK))

# Measures.
ARROWS = lambda x1, x2, y: (line(x1, y, x2, y) + poly([(x1, y), (x1 + 4, y - 2.5), (x1 + 4, y + 2.5)], LINE) +
                            poly([(x2, y), (x2 - 4, y - 2.5), (x2 - 4, y + 2.5)], LINE))
svg("measure-distance", circle(5, 22, 2.5, MARK) + circle(27, 22, 2.5, MARK) + ARROWS(5, 27, 12) + line(5, 9, 5, 19, DASH) + line(27, 9, 27, 19, DASH))
svg("measure-point-line", circle(6, 8, 2.5, MARK) + line(3, 27, 29, 27, 'stroke-width="2.5"') + line(6, 11, 6, 26, DASH) +
    poly([(6, 26), (3.5, 22), (8.5, 22)], LINE) + poly([(6, 11), (3.5, 15), (8.5, 15)], LINE))
svg("measure-line-line", line(3, 5, 29, 5, f'stroke="{MARK}" stroke-width="2.5"') + line(3, 27, 29, 27, f'stroke="{MARK}" stroke-width="2.5"') +
    line(16, 7, 16, 25) + poly([(16, 7), (13.5, 11), (18.5, 11)], LINE) + poly([(16, 25), (13.5, 21), (18.5, 21)], LINE))
svg("measure-point-plane", poly([(2, 24), (10, 18), (30, 18), (22, 24)], FACE) + circle(16, 5, 2.5, MARK) + line(16, 8, 16, 20, DASH) +
    poly([(16, 21), (13.5, 17), (18.5, 17)], LINE))
svg("measure-line-plane", poly([(2, 26), (10, 20), (30, 20), (22, 26)], FACE) + line(4, 6, 28, 6, f'stroke="{MARK}" stroke-width="2.5"') +
    line(16, 8, 16, 22, DASH) + poly([(16, 22), (13.5, 18), (18.5, 18)], LINE))
svg("measure-plane-plane", poly([(2, 12), (10, 6), (30, 6), (22, 12)], MARK) + poly([(2, 28), (10, 22), (30, 22), (22, 28)], FACE) +
    line(16, 10, 16, 24) + poly([(16, 24), (13.5, 20), (18.5, 20)], LINE))
svg("measure-axis", '<ellipse cx="8" cy="16" rx="4" ry="10" fill="' + FACE + '"/><ellipse cx="24" cy="16" rx="4" ry="10" fill="' + FACE + '"/>' +
    line(8, 2, 8, 30, f'stroke="{MARK}" {DASH}') + line(24, 2, 24, 30, f'stroke="{MARK}" {DASH}') + ARROWS(8, 24, 16))
svg("measure-center", circle(8, 16, 6, FACE) + circle(24, 16, 6, FACE) + circle(8, 16, 1.5, MARK) + circle(24, 16, 1.5, MARK) + line(8, 16, 24, 16, DASH))
svg("measure-diameter", circle(16, 16, 12, FACE) + line(7.5, 24.5, 24.5, 7.5) + poly([(24.5, 7.5), (19.5, 9), (23, 12.5)], LINE) +
    poly([(7.5, 24.5), (12.5, 23), (9, 19.5)], LINE) + text(12, 13, "Ø", 9, MARK))
svg("measure-radius", circle(16, 16, 12, FACE) + circle(16, 16, 1.5, LINE) + line(16, 16, 24.5, 7.5) +
    poly([(24.5, 7.5), (19.5, 9), (23, 12.5)], LINE) + text(12, 27, "R", 9, MARK))
svg("measure-angle", line(4, 28, 28, 28, 'stroke-width="2"') + line(4, 28, 22, 6, 'stroke-width="2"') +
    f'<path d="M18 28 A14 14 0 0 0 13 17" stroke="{MARK}" stroke-width="2"/>')
svg("measure-length", line(3, 20, 29, 20, f'stroke="{MARK}" stroke-width="2.5"') + line(3, 14, 3, 26) + line(29, 14, 29, 26) +
    ARROWS(3, 29, 9))
svg("measure-arc", f'<path d="M4 26 A14 14 0 0 1 28 26" stroke="{MARK}" stroke-width="2.5"/>' + line(4, 29, 4, 22) + line(28, 29, 28, 22) +
    '<path d="M8 14 A11 11 0 0 1 24 14"/>')

# Markup.
svg("magnetic-line", '<path d="M6 4 v12 a10 10 0 0 0 20 0 v-12 h-6 v12 a4 4 0 0 1 -8 0 v-12 z" fill="' + FACE + '"/>' +
    line(6, 8, 12, 8, f'stroke="{MARK}" stroke-width="3"') + line(20, 8, 26, 8, f'stroke="{MARK}" stroke-width="3"'))
svg("note-3d", '<path d="M4 5 h24 v16 h-14 l-6 6 v-6 h-4 z" fill="' + FACE + '"/>' + text(16, 17, "3D", 9, MARK))
svg("seal", circle(16, 14, 10, "none", f'stroke="{RED}" stroke-width="2"') + circle(16, 14, 7, "none", f'stroke="{RED}"') +
    poly([(16, 9), (17.5, 13), (21, 13), (18, 15.5), (19, 19), (16, 17), (13, 19), (14, 15.5), (11, 13), (14.5, 13)], RED, 'stroke="none"') +
    line(8, 29, 24, 29, f'stroke="{RED}" stroke-width="2"'))
svg("component-note", poly([(3, 20), (11, 14), (19, 20), (11, 26)], FACE) + line(14, 15, 22, 7) + '<rect x="20" y="2" width="10" height="8" fill="#ffffff"/>' +
    line(22, 5, 28, 5, f'stroke="{MARK}"') + line(22, 7.5, 26, 7.5, f'stroke="{MARK}"'))
svg("serial-number", poly([(3, 22), (11, 16), (19, 22), (11, 28)], FACE) + line(14, 18, 19, 13) + circle(23, 9, 7, "#ffffff") + text(23, 12.5, "1", 10, MARK))
svg("suffix-add", '<rect x="3" y="8" width="18" height="14" fill="' + FACE + '"/>' + text(12, 18.5, "A", 10) +
    line(25, 10, 25, 22, f'stroke="{MARK}" stroke-width="2.5"') + line(19, 16, 31, 16, f'stroke="{MARK}" stroke-width="2.5"'))
svg("suffix-edit", '<rect x="3" y="8" width="18" height="14" fill="' + FACE + '"/>' + text(12, 18.5, "A", 10) +
    poly([(20, 26), (21, 21), (29, 13), (33, 17), (25, 25)], MARK))

# Sections.
def plane(label):
    return poly([(2, 24), (10, 12), (30, 12), (22, 24)], FACE, 'fill-opacity="0.8"') + text(16, 22, label, 8, MARK)


svg("plane-xy", plane("XY") + line(16, 18, 16, 3) + poly([(16, 3), (14, 7), (18, 7)], LINE))
svg("plane-xz", plane("XZ") + line(16, 18, 16, 3) + poly([(16, 3), (14, 7), (18, 7)], LINE))
svg("plane-yz", plane("YZ") + line(16, 18, 16, 3) + poly([(16, 3), (14, 7), (18, 7)], LINE))
svg("plane-three-points", poly([(2, 26), (10, 14), (30, 14), (22, 26)], FACE) + poly([(9, 22), (15, 16), (23, 21)], "none", f'stroke="{MARK}"') +
    circle(9, 22, 2, MARK) + circle(15, 16, 2, MARK) + circle(23, 21, 2, MARK))
svg("plane-on-face", poly(F, FACE) + poly(T, MARK) + poly(R, FACE) + poly([(0, 9), (9, 1), (31, 1), (23, 9)], "none", f'stroke="{MARK}" {DASH}'))
svg("section-cut", poly([(5, 11), (13, 11), (13, 27), (5, 27)], FACE) + poly([(5, 11), (11, 5), (19, 5), (13, 11)], FACE) +
    poly([(13, 11), (19, 5), (19, 21), (13, 27)], MARK) + poly([(16, 8), (24, 0), (24, 24), (16, 31)], "none", f'stroke="{RED}" {DASH}'))
svg("section-reverse", plane("") + line(10, 18, 10, 3) + poly([(10, 3), (8, 7), (12, 7)], LINE) +
    line(22, 18, 22, 31, f'stroke="{MARK}"') + poly([(22, 31), (20, 27), (24, 27)], MARK, f'stroke="{MARK}"'))
svg("clip-line", plane("") + line(6, 18, 26, 18, f'stroke="{RED}" stroke-width="2.5"') + line(8, 8, 12, 4) + line(14, 8, 18, 4) + line(20, 8, 24, 4))
svg("section-apply", plane("") + f'<path d="M10 7 l5 5 l10 -10" stroke="{MARK}" stroke-width="3"/>')
svg("section-view", plane("") + '<path d="M4 6 q12 -8 24 0 q-12 8 -24 0 z" fill="#ffffff"/>' + circle(16, 6, 2.5, MARK))
svg("section-create", plane("") + line(25, 2, 25, 12, f'stroke="{MARK}" stroke-width="2.5"') + line(20, 7, 30, 7, f'stroke="{MARK}" stroke-width="2.5"'))
svg("section-create-add", plane("") + line(25, 2, 25, 12, f'stroke="{MARK}" stroke-width="2.5"') + line(20, 7, 30, 7, f'stroke="{MARK}" stroke-width="2.5"') +
    '<rect x="3" y="2" width="10" height="8" fill="#ffffff"/>' + line(5, 6, 11, 6))

# Assembly.
svg("free-drag", poly([(6, 12), (18, 12), (18, 24), (6, 24)], FACE) + line(18, 12, 28, 4, f'stroke="{MARK}" stroke-width="2"') +
    poly([(28, 4), (22, 5), (26, 9)], MARK, f'stroke="{MARK}"'))
svg("assemble", poly([(3, 14), (13, 14), (13, 28), (3, 28)], FACE) + poly([(19, 4), (29, 4), (29, 18), (19, 18)], MARK) +
    line(13, 21, 19, 11, DASH))

# Clash: two boxes whose common part is red.
A = [(4, 12), (20, 12), (20, 28), (4, 28)]
B = [(12, 4), (28, 4), (28, 20), (12, 20)]
BOTH = [(12, 12), (20, 12), (20, 20), (12, 20)]


def clash(extra="", both=RED):
    return poly(A, FACE) + poly(B, FACE) + poly(BOTH, both) + extra


svg("clash-detect", clash())
svg("clash-show-all", clash(circle(6, 6, 3, RED) + circle(27, 27, 3, RED)))
svg("clash-show-selected", clash(poly([(11, 11), (21, 11), (21, 21), (11, 21)], "none", f'stroke="{MARK}" stroke-width="2.5"')))
svg("clash-section", clash(line(2, 30, 30, 2, f'stroke="{MARK}" stroke-width="2" {DASH}')))
svg("clash-box", poly(A, "none", DASH) + poly(B, "none", DASH) + poly(BOTH, "none", f'stroke="{RED}" stroke-width="2.5"'))
svg("clash-contour", poly(A, "none") + poly(B, "none") + poly(BOTH, "none", f'stroke="{RED}" stroke-width="3"'))
svg("clash-volume", poly(A, "none", DASH) + poly(B, "none", DASH) + poly(BOTH, RED) + poly([(12, 12), (15, 9), (23, 9), (20, 12)], RED, 'fill-opacity="0.6"') +
    poly([(20, 12), (23, 9), (23, 17), (20, 20)], RED, 'fill-opacity="0.8"'))
svg("clash-model-selected", poly(A, MARK) + poly(B, FACE, 'fill-opacity="0.4"'))
svg("clash-model-inputs", poly(A, MARK) + poly(B, MARK, 'fill-opacity="0.7"'))
svg("compare", poly([(3, 8), (14, 8), (14, 26), (3, 26)], "#5b8fc7") + poly([(18, 8), (29, 8), (29, 26), (18, 26)], RED) +
    line(16, 3, 16, 30, DASH))

# Animation.
svg("anim-range", line(3, 16, 29, 16) + line(9, 9, 9, 23, f'stroke="{MARK}" stroke-width="2.5"') + line(23, 9, 23, 23, f'stroke="{MARK}" stroke-width="2.5"') +
    line(9, 16, 23, 16, f'stroke="{MARK}" stroke-width="3"'))
svg("anim-track", f'<path d="M3 26 C 10 4, 20 30, 29 6" stroke="{MARK}" {DASH}/>' + circle(29, 6, 2.5, LINE) + circle(3, 26, 2.5, FACE))
svg("anim-scene", '<rect x="3" y="7" width="20" height="16" fill="' + FACE + '"/>' + poly([(23, 12), (30, 8), (30, 22), (23, 18)], MARK))
svg("anim-position", poly([(3, 16), (13, 16), (13, 26), (3, 26)], FACE, DASH) + poly([(17, 4), (27, 4), (27, 14), (17, 14)], MARK) +
    line(10, 18, 20, 10) + poly([(21, 9), (15, 10), (19, 14)], LINE))
svg("anim-show-hide", poly([(3, 8), (15, 8), (15, 24), (3, 24)], MARK) + poly([(17, 8), (29, 8), (29, 24), (17, 24)], "none", DASH))
svg("anim-color", circle(11, 12, 7, RED, 'fill-opacity="0.8"') + circle(21, 12, 7, "#2ca02c", 'fill-opacity="0.8"') + circle(16, 21, 7, "#1f77b4", 'fill-opacity="0.8"'))
svg("anim-section", poly([(5, 11), (13, 11), (13, 27), (5, 27)], FACE) + poly([(13, 11), (19, 5), (19, 21), (13, 27)], MARK) +
    poly([(23, 12), (30, 16), (23, 20)], LINE))
svg("anim-clash", clash() + poly([(24, 24), (31, 27.5), (24, 31)], LINE))

for name, body in icons.items():
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(body)
with open(os.path.join(HERE, "ribbon.qrc"), "w") as f:
    f.write('<RCC>\n  <qresource prefix="/ribbon">\n')
    for name in sorted(icons):
        f.write(f'    <file>{name}.svg</file>\n')
    f.write("  </qresource>\n</RCC>\n")
print(len(icons), "icons")
