#!/usr/bin/env python3
"""json_probes.py OUT: status 0 when the output of json_probes.txt (cesim run --log elsewhere) has
each probe's --json objects parse and hold the values its prose printed just before; else 1, saying
which probe differs."""
import json
import re
import sys

lines = [l.rstrip("\n") for l in open(sys.argv[1]) if not l.startswith(("[", "cesim:", "device:"))]
at = 0
wrong = []


def take(prefix=None):
    global at
    line = lines[at]
    at += 1
    if prefix and not line.startswith(prefix):
        sys.exit("expected a line beginning %r, got %r" % (prefix, line))
    return line


def prose_until_json():
    global at
    taken = []
    while not lines[at].startswith("{"):
        taken.append(take())
    return taken


def objects(count):
    return [json.loads(take("{")) for _ in range(count)]


def same(what, prose, parsed):
    if prose != parsed:
        wrong.append("%s: prose %r, json %r" % (what, prose, parsed))


take("draw test-picture")
colour = take()
(pixel,) = objects(1)
same("pixel panel", (colour, 15, 40), (pixel["colour"], pixel["x"], pixel["y"]))
colour = take()
(pixel,) = objects(1)
same("pixel external", (colour, 1, 5, 5), (pixel["colour"], pixel["monitor"], pixel["x"], pixel["y"]))

m = re.fullmatch(r"escape 6301: result (-?\d+), last error (\d+), out (.*)", take("escape"))
(escape,) = objects(1)
same("escape", (6301, int(m[1]), int(m[2]), [int(w, 0) for w in m[3].split(", ")]),
     (escape["code"], escape["result"], escape["last_error"], escape["out"]))

data = take()
(reg,) = objects(1)
same("reg get", data, reg["data"])

deliveries = prose_until_json()
parsed = objects(len(deliveries))
rows = []
for line in deliveries:
    m = re.fullmatch(r"(\S+) to (\S+) (\S+) at \((-?\d+), (-?\d+)\)", line)
    rows.append((m[1], m[2], m[3], int(m[4]), int(m[5])))
same("deliveries", rows, [(d["message"], d["class"], d["window"], d["x"], d["y"]) for d in parsed])
if not rows:
    wrong.append("deliveries: the taps delivered nothing to compare")

names = prose_until_json()
same("config list", names, [o["name"] for o in objects(len(names))])

take("config apply")
take("external display")
take("config show current:")
m = re.fullmatch(r"  (\d+) x (\d+) at (\d+), zoom (\d+) %, darken (\d+), (\d+) bits, (\d+) dpi, options (0x[0-9a-f]+)",
                 take())
p = re.fullmatch(r"  panel (\d+) x (\d+) at (\d+), (\d+) bits", take())
e = re.fullmatch(r"  external: device (\d+), (\d+) x (\d+) x (\d+) at (\d+) Hz, (\S+), at (\d+), zoom (\d+) %, "
                 r"darken (\d+), (\d+) bits", take())
(config,) = objects(1)
same("config show", [int(v, 0) for v in m.group(1, 2, 3, 4, 4, 5, 6, 7, 8)],
     [config[k] for k in ("width", "height", "orientation", "zoom_x", "zoom_y", "darken", "bpp", "dpi", "options")])
same("config show panel", [int(v) for v in p.groups()],
     [config["panel"][k] for k in ("width", "height", "orientation", "bpp")])
x = config["external"]
same("config show external", list(e.group(1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10)),
     [str(x[k]) for k in ("device", "width", "height", "bpp", "refresh", "output", "orientation", "zoom_x", "zoom_y",
                          "darken", "virtual_bpp")])

tree = prose_until_json()
windows = objects(len(tree))
for line, w in zip(tree, windows):
    m = re.fullmatch(r'( *)(\S+) "(.*)" \((-?\d+) (-?\d+) (-?\d+) (-?\d+)\) (visible|hidden)', line)
    same("windows", (len(m[1]) // 2, m[2], m[3], [int(v) for v in m.group(4, 5, 6, 7)], m[8] == "visible"),
         (w["path"].count("\\"), w["class"], w["title"], w["rect"], w["visible"]))
(found,) = objects(1)
same("expect window", [w for w in windows if w["path"] == "HHTaskBar"], [found])

m = re.fullmatch(r"run: (\S+) ended with exit code (\d+)", take("run:"))
menu = "\n".join(prose_until_json())
(run,) = objects(1)
same("run", (m[1], False, int(m[2]), [menu]), (run["program"], run["running"], run["exit_code"], run["menus"]))
if at != len(lines):
    wrong.append("left over: %r" % lines[at:])
if wrong:
    sys.exit("\n".join(wrong))
