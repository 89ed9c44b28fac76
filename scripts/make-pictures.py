#!/usr/bin/env python3
"""Writes the button and sound picture strips into pictures/ as SVG.

Every strip is one row of equal cells; the program cuts cell n out of it by number
(play::PictureClip). Run it again after changing a glyph and commit the SVG files.
"""
import os
import sys

FACE = "#c0c0c0"
LIGHT = "#ffffff"
SHADOW = "#808080"
DARK = "#000000"
INK = "#000000"
GREY_INK = "#808080"
GREY_ETCH = "#ffffff"


def button_face(w, h, state):
    """A raised face for 'up', a sunken one for 'down', a flat raised one for 'grey'."""
    top, bottom = (LIGHT, DARK) if state != "down" else (DARK, LIGHT)
    inner_top, inner_bottom = (FACE, SHADOW) if state != "down" else (SHADOW, FACE)
    return (
        f'<rect x="0" y="0" width="{w}" height="{h}" fill="{FACE}"/>'
        f'<path d="M0 {h} V0 H{w}" stroke="{top}" fill="none" stroke-width="2"/>'
        f'<path d="M0 {h} H{w} V0" stroke="{bottom}" fill="none" stroke-width="2"/>'
        f'<path d="M2 {h - 2} H{w - 2} V2" stroke="{inner_bottom}" fill="none" stroke-width="1"/>'
        f'<path d="M2 {h - 2} V2 H{w - 2}" stroke="{inner_top}" fill="none" stroke-width="1"/>'
    )


def with_states(glyph, w, h, state):
    """The glyph on its face: pressed glyphs move one pixel down and right; greyed ones are
    drawn etched (white one pixel lower right, grey on top)."""
    out = [button_face(w, h, state)]
    if state == "grey":
        out.append(f'<g transform="translate(1,1)">{glyph(GREY_ETCH)}</g>')
        out.append(glyph(GREY_INK))
    elif state == "down":
        out.append(f'<g transform="translate(1,1)">{glyph(INK)}</g>')
    else:
        out.append(glyph(INK))
    return "".join(out)


# Transport glyphs in a 24 x 22 cell.
def tri_right(x, y, s, c):
    return f'<path d="M{x} {y} L{x + s} {y + s} L{x} {y + 2 * s} Z" fill="{c}"/>'


def tri_left(x, y, s, c):
    return f'<path d="M{x + s} {y} L{x} {y + s} L{x + s} {y + 2 * s} Z" fill="{c}"/>'


def bar(x, y, w, h, c):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{c}"/>'


TRANSPORT = {
    "play": lambda c: tri_right(9, 5, 6, c),
    "stop": lambda c: bar(7, 6, 10, 10, c),
    "first": lambda c: bar(5, 5, 2, 12, c) + tri_left(7, 5, 6, c) + tri_left(12, 5, 6, c),
    "previous": lambda c: tri_left(7, 5, 6, c) + bar(14, 5, 3, 12, c),
    "next": lambda c: bar(7, 5, 3, 12, c) + tri_right(11, 5, 6, c),
    "last": lambda c: tri_right(6, 5, 6, c) + tri_right(11, 5, 6, c) + bar(17, 5, 2, 12, c),
    "pause": lambda c: bar(7, 6, 4, 11, c) + bar(13, 6, 4, 11, c),
}
ORDER = ["play", "stop", "first", "previous", "next", "last"]


def rc_cc():
    cells = [("grey", g) for g in ORDER]          # 0-5 greyed
    cells.append(("grey", "pause"))               # 6 greyed pause
    cells += [("up", g) for g in ORDER]           # 7-12 enabled
    cells.append(("up", "pause"))                 # 13 pause
    cells += [("down", g) for g in ORDER]         # 14-19 pressed
    cells.append(("down", "pause"))               # 20 pressed pause
    return 24, 22, [with_states(TRANSPORT[g], 24, 22, s) for s, g in cells]


# The info and return buttons of the viewer windows.
def info_glyph(c):
    return (f'<circle cx="12" cy="11" r="7" fill="none" stroke="{c}" stroke-width="1.5"/>'
            f'<rect x="11" y="9" width="2" height="6" fill="{c}"/>'
            f'<rect x="11" y="6" width="2" height="2" fill="{c}"/>')


def main_window_glyph(c):
    # A small window with a caption bar and an arrow pointing into it.
    return (f'<rect x="8" y="5" width="11" height="11" fill="none" stroke="{c}" stroke-width="1"/>'
            f'<rect x="8" y="5" width="11" height="3" fill="{c}"/>'
            f'<path d="M4 17 L11 10 M11 10 H7 M11 10 V14" stroke="{c}" stroke-width="1.5" fill="none"/>')


def pic_clip7():
    cells = [with_states(info_glyph, 24, 22, "up"), with_states(info_glyph, 24, 22, "down"),
             with_states(info_glyph, 24, 22, "grey"),
             with_states(main_window_glyph, 24, 22, "up"),
             with_states(main_window_glyph, 24, 22, "down")]
    return 24, 22, cells


# Sound pictures, 80 x 60.
def keyboard(x, y):
    keys = "".join(
        f'<rect x="{x + 6 * i}" y="{y}" width="6" height="18" fill="#ffffff" stroke="#000000" stroke-width="0.8"/>'
        for i in range(8))
    blacks = "".join(
        f'<rect x="{x + 6 * i + 4}" y="{y}" width="4" height="11" fill="#000000"/>'
        for i in (0, 1, 3, 4, 5))
    return keys + blacks


def note(x, y, colour):
    return (f'<ellipse cx="{x}" cy="{y}" rx="4" ry="3" fill="{colour}"/>'
            f'<rect x="{x + 3}" y="{y - 16}" width="1.5" height="16" fill="{colour}"/>'
            f'<path d="M{x + 4.5} {y - 16} q6 4 3 10" stroke="{colour}" stroke-width="1.5" fill="none"/>')


def sound_background(colour):
    return (f'<rect x="0" y="0" width="80" height="60" fill="{colour}"/>'
            '<rect x="0.5" y="0.5" width="79" height="59" fill="none" stroke="#000000"/>')


def pic_clip2():
    midi = sound_background("#ffffc0") + keyboard(16, 36) + note(30, 28, "#000080") + note(50, 24, "#000080")
    wave = (sound_background("#c0ffc0") +
            '<path d="M6 30 Q13 6 20 30 T34 30 T48 30 T62 30 T76 30" stroke="#008000" stroke-width="3" fill="none"/>'
            '<path d="M6 30 H76" stroke="#004000" stroke-width="0.8"/>')
    rmi = (sound_background("#e0e0ff") +
           '<rect x="10" y="8" width="60" height="46" rx="3" fill="none" stroke="#800000" stroke-width="2" stroke-dasharray="4 2"/>'
           + keyboard(16, 32) + note(40, 26, "#800000"))
    return 80, 60, [midi, wave, rmi]


# View panel of the main window: the preview screen toggle and the audio controller.
def monitor(lit):
    def glyph(c):
        screen = "#00c0ff" if lit and c == INK else ("#404040" if c == INK else c)
        return (f'<rect x="5" y="4" width="14" height="10" fill="{screen}" stroke="{c}" stroke-width="1"/>'
                f'<rect x="10" y="14" width="4" height="2" fill="{c}"/><rect x="7" y="16" width="10" height="2" fill="{c}"/>')
    return glyph


def speaker(c):
    return (f'<path d="M5 9 H9 L14 5 V17 L9 13 H5 Z" fill="{c}"/>'
            f'<path d="M16 8 Q18 11 16 14 M18 6 Q22 11 18 16" stroke="{c}" stroke-width="1.2" fill="none"/>')


def pic_clip3():
    cells = [with_states(monitor(True), 24, 22, "up"), with_states(monitor(False), 24, 22, "up"),
             with_states(monitor(True), 24, 22, "grey"), with_states(speaker, 24, 22, "grey"),
             with_states(speaker, 24, 22, "down"), with_states(speaker, 24, 22, "up")]
    return 24, 22, cells


# Main toolbar, 28 x 26: for button i, cell 3i released, 3i + 1 pressed, 3i + 2 greyed.
def page(x, y, c, fill="#ffffff"):
    fill = fill if c == INK else "none"
    return f'<path d="M{x} {y} H{x + 8} L{x + 11} {y + 3} V{y + 14} H{x} Z" fill="{fill}" stroke="{c}" stroke-width="1"/>'


TOOLBAR = [
    # move: a page and an arrow leaving it
    lambda c: page(5, 5, c) + f'<path d="M13 16 H23 M19 12 L23 16 L19 20" stroke="{c}" stroke-width="2" fill="none"/>',
    # copy: two pages
    lambda c: page(5, 4, c) + page(12, 8, c),
    # delete: a cross
    lambda c: f'<path d="M8 7 L20 19 M20 7 L8 19" stroke="{c}" stroke-width="3"/>',
    # rename: a text line and a cursor
    lambda c: (f'<rect x="5" y="11" width="12" height="4" fill="{c}"/>'
               f'<path d="M20 6 V20 M18 6 H22 M18 20 H22" stroke="{c}" stroke-width="1.5"/>'),
    # create directory: a folder with a plus
    lambda c: (f'<path d="M4 9 H10 L12 11 H22 V20 H4 Z" fill="{"#ffff80" if c == INK else "none"}" stroke="{c}"/>'
               f'<path d="M13 15.5 H19 M16 12.5 V18.5" stroke="{c}" stroke-width="1.5"/>'),
    # save image: a floppy disk
    lambda c: (f'<rect x="6" y="5" width="16" height="16" fill="{"#4040c0" if c == INK else "none"}" stroke="{c}"/>'
               f'<rect x="9" y="5" width="10" height="6" fill="#ffffff" stroke="{c}"/>'
               f'<rect x="9" y="14" width="10" height="7" fill="{c}"/>'),
    # print image: a printer
    lambda c: (f'<rect x="9" y="4" width="10" height="6" fill="#ffffff" stroke="{c}"/>'
               f'<rect x="5" y="10" width="18" height="8" fill="{c}"/>'
               f'<rect x="9" y="16" width="10" height="6" fill="#ffffff" stroke="{c}"/>'),
    # file information: i in a circle
    lambda c: (f'<circle cx="14" cy="13" r="8" fill="none" stroke="{c}" stroke-width="1.5"/>'
               f'<rect x="13" y="11" width="2" height="7" fill="{c}"/><rect x="13" y="7" width="2" height="2" fill="{c}"/>'),
    # file search: a magnifier
    lambda c: (f'<circle cx="12" cy="11" r="5" fill="none" stroke="{c}" stroke-width="2"/>'
               f'<path d="M16 15 L22 21" stroke="{c}" stroke-width="3"/>'),
    # view 1:1: two ones with a colon between
    lambda c: (f'<path d="M7 9 L9 7 V19 M19 9 L21 7 V19" stroke="{c}" stroke-width="2" fill="none"/>'
               f'<rect x="13" y="10" width="2" height="2" fill="{c}"/><rect x="13" y="15" width="2" height="2" fill="{c}"/>'),
    # view full screen: a frame with arrows into the corners
    lambda c: (f'<rect x="4" y="4" width="20" height="18" fill="none" stroke="{c}" stroke-width="1"/>'
               f'<path d="M7 7 L12 11 M7 7 H10 M7 7 V10 M21 7 L16 11 M21 7 H18 M21 7 V10 '
               f'M7 19 L12 15 M7 19 H10 M7 19 V16 M21 19 L16 15 M21 19 H18 M21 19 V16" stroke="{c}" stroke-width="1.5" fill="none"/>'),
    # batch list play: list lines and a play triangle
    lambda c: (f'<path d="M4 7 H14 M4 11 H14 M4 15 H14 M4 19 H14" stroke="{c}" stroke-width="2"/>'
               + tri_right(16, 7, 6, c)),
]


def rc_bb():
    cells = []
    for glyph in TOOLBAR:
        cells += [with_states(glyph, 28, 26, s) for s in ("up", "down", "grey")]
    return 28, 26, cells


# Second toolbar and the open-as button of the main toolbar, 28 x 26, numbered as rcBB:
# button i has cell 3i released, 3i + 1 pressed, 3i + 2 greyed.
def text_page(x, y, c):
    fill = "#ffffff" if c == INK else "none"
    lines = "".join(f'<path d="M{x + 2} {y + 4 + 3 * i} H{x + 9}" stroke="{c}" stroke-width="1"/>'
                    for i in range(4))
    return (f'<path d="M{x} {y} H{x + 9} L{x + 12} {y + 3} V{y + 17} H{x} Z" fill="{fill}" '
            f'stroke="{c}" stroke-width="1"/>' + lines)


def sliders(c):
    out = []
    for i, knob in enumerate((16, 9, 19)):
        y = 7 + 6 * i
        out.append(f'<path d="M5 {y} H23" stroke="{c}" stroke-width="1.5"/>')
        fill = "#ffffff" if c == INK else "none"
        out.append(f'<rect x="{knob - 2}" y="{y - 3}" width="4" height="6" fill="{fill}" stroke="{c}"/>')
    return "".join(out)


TOOLBAR2 = [
    # text editor: a page of text and a pencil writing on it
    lambda c: (text_page(5, 4, c) +
               f'<path d="M24 6 L14 18 L12 21 L15 19 L25 7 Z" fill="{"#ffd040" if c == INK else "none"}" stroke="{c}"/>'),
    # on-line viewer: a globe
    lambda c: (f'<circle cx="14" cy="13" r="8" fill="{"#80c0ff" if c == INK else "none"}" stroke="{c}" stroke-width="1.2"/>'
               f'<ellipse cx="14" cy="13" rx="3.5" ry="8" fill="none" stroke="{c}"/>'
               f'<path d="M6 13 H22 M7.5 9 H20.5 M7.5 17 H20.5" stroke="{c}" stroke-width="1"/>'),
    # preferences: three sliders
    sliders,
    # reset preferences: an arrow turning back
    lambda c: (f'<path d="M8.5 16.5 A6.5 6.5 0 1 0 8.5 8.5" fill="none" stroke="{c}" stroke-width="2.5"/>'
               f'<path d="M4 5 L11 5 L5 12 Z" fill="{c}"/>'),
    # open file as: a page and an arrow into a program window
    lambda c: (page(3, 5, c) +
               f'<rect x="15" y="9" width="10" height="10" fill="{"#ffffff" if c == INK else "none"}" stroke="{c}"/>'
               f'<rect x="15" y="9" width="10" height="3" fill="{"#000080" if c == INK else c}"/>'
               f'<path d="M9 15 H18 M15.5 12.5 L18 15 L15.5 17.5" stroke="{c}" stroke-width="1.5" fill="none"/>'),
]


def rc_bb2():
    cells = []
    for glyph in TOOLBAR2:
        cells += [with_states(glyph, 28, 26, s) for s in ("up", "down", "grey")]
    return 28, 26, cells


# The batch list's image buttons, 24 x 22, in threes (released, pressed, greyed): 0 Move Up,
# 3 Move Down, 6 Open Batch, 15 Save Batch; 9 and 12 are plain faces.
BATCH = [
    # move up: an arrow pointing up over a list line
    lambda c: (f'<path d="M12 4 L18 11 H14 V16 H10 V11 H6 Z" fill="{c}"/>'
               f'<path d="M6 19 H18" stroke="{c}" stroke-width="1.5"/>'),
    # move down: an arrow pointing down under a list line
    lambda c: (f'<path d="M6 4 H18" stroke="{c}" stroke-width="1.5"/>'
               f'<path d="M12 19 L18 12 H14 V7 H10 V12 H6 Z" fill="{c}"/>'),
    # open batch: an open folder
    lambda c: (f'<path d="M4 7 H9 L11 9 H19 V18 H4 Z" fill="{"#ffff80" if c == INK else "none"}" stroke="{c}"/>'
               f'<path d="M4 18 L7 12 H21 L19 18 Z" fill="{"#e0c040" if c == INK else "none"}" stroke="{c}"/>'),
    None,
    None,
    # save batch: a floppy disk
    lambda c: (f'<rect x="5" y="4" width="14" height="14" fill="{"#4040c0" if c == INK else "none"}" stroke="{c}"/>'
               f'<rect x="8" y="4" width="8" height="5" fill="#ffffff" stroke="{c}"/>'
               f'<rect x="8" y="12" width="8" height="6" fill="{c}"/>'),
]


def pic_batch():
    cells = []
    for glyph in BATCH:
        cells += [with_states(glyph or (lambda c: ""), 24, 22, s) for s in ("up", "down", "grey")]
    return 24, 22, cells


def write_strip(folder, name, strip):
    w, h, cells = strip
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * len(cells)}" height="{h}" '
             f'viewBox="0 0 {w * len(cells)} {h}">\n']
    for index, cell in enumerate(cells):
        parts.append(f'<g id="cell{index}" transform="translate({w * index},0)">{cell}</g>\n')
    parts.append("</svg>\n")
    with open(os.path.join(folder, name + ".svg"), "w", encoding="ascii") as out:
        out.write("".join(parts))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "pictures")
    os.makedirs(folder, exist_ok=True)
    write_strip(folder, "RC_CC", rc_cc())
    write_strip(folder, "PicClip2", pic_clip2())
    write_strip(folder, "PicClip3", pic_clip3())
    write_strip(folder, "PicClip7", pic_clip7())
    write_strip(folder, "rcBB", rc_bb())
    write_strip(folder, "rcBB2", rc_bb2())
    write_strip(folder, "PicBatch", pic_batch())


if __name__ == "__main__":
    main()
