# Writes a version 4 compound file (4096-byte sectors, 64-byte mini sectors) with a small
# writer of its own, independent of libgsf, then checks it with olefile.
# usage: ole_write_v4.py OUT [STREAM PAYLOAD]...   STREAM is "name" or "storage\name".
import struct
import sys
import olefile

SECTOR, MINI, CUTOFF = 4096, 64, 4096
END, FREE, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF

out, args = sys.argv[1], sys.argv[2:]
root = {"name": "Root Entry", "type": 5, "children": {}, "data": b""}
for name, payload in zip(args[0::2], args[1::2]):
    parts = name.split("\\")
    node = root
    for part in parts[:-1]:
        node = node["children"].setdefault(part, {"name": part, "type": 1, "children": {}, "data": b""})
    node["children"][parts[-1]] = {"name": parts[-1], "type": 2, "children": {},
                                   "data": open(payload, "rb").read()}

entries = []
def flatten(node):
    node["id"] = len(entries)
    entries.append(node)
    kids = sorted(node["children"].values(), key=lambda n: (len(n["name"]), n["name"].upper()))
    for kid in kids:
        flatten(kid)
    node["kids"] = kids
flatten(root)

ministream = bytearray()
minifat = []
big = []  # (entry, data)
for e in entries:
    if e["type"] != 2:
        continue
    data = e["data"]
    if len(data) == 0:
        e["start"] = END
    elif len(data) < CUTOFF:
        first = len(ministream) // MINI
        count = (len(data) + MINI - 1) // MINI
        e["start"] = first
        minifat += [first + i + 1 for i in range(count - 1)] + [END]
        ministream += data + b"\0" * (count * MINI - len(data))
    else:
        big.append(e)

def sectors(n):
    return (n + SECTOR - 1) // SECTOR

n_dir = sectors(len(entries) * 128)
n_minifat = sectors(len(minifat) * 4)
n_ministream = sectors(len(ministream))
n_big = sum(sectors(len(e["data"])) for e in big)
rest = n_dir + n_minifat + n_ministream + n_big
n_fat = 1
while n_fat * 1024 < rest + n_fat:
    n_fat += 1
assert n_fat <= 109

fat = [FATSECT] * n_fat
def chain(count):
    start = len(fat)
    for i in range(count):
        fat.append(start + i + 1 if i + 1 < count else END)
    return start if count else END
dir_start = chain(n_dir)
minifat_start = chain(n_minifat)
mini_start = chain(n_ministream)
for e in big:
    e["start"] = chain(sectors(len(e["data"])))
fat += [FREE] * (n_fat * 1024 - len(fat))
root["start"] = mini_start
root["data_size"] = len(ministream)

def dirent(e):
    name = e["name"].encode("utf-16-le") + b"\0\0"
    kids = e["kids"]
    child = kids[0]["id"] if kids else NOSTREAM
    return (name.ljust(64, b"\0") + struct.pack("<HBB", len(name), e["type"], 1)
            + struct.pack("<III", NOSTREAM, e.get("right", NOSTREAM), child)
            + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
            + struct.pack("<IQ", e.get("start", END) if e["type"] != 1 else 0,
                          e.get("data_size", len(e["data"]))))
for e in entries:
    for a, b in zip(e["kids"], e["kids"][1:]):
        a["right"] = b["id"]  # a right-leaning chain is a valid (if unbalanced) tree
dirbytes = b"".join(dirent(e) for e in entries)
dirbytes += (struct.pack("<64sHBBIII", b"", 0, 0, 0, NOSTREAM, NOSTREAM, NOSTREAM) + b"\0" * 48) \
    * ((n_dir * SECTOR - len(dirbytes)) // 128)

header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
          + struct.pack("<HHHHH", 0x3E, 4, 0xFFFE, 12, 6) + b"\0" * 6
          + struct.pack("<IIIIIIIII", n_dir, n_fat, dir_start, 0, CUTOFF,
                        minifat_start if n_minifat else END, n_minifat, END, 0)
          + struct.pack("<109I", *(list(range(n_fat)) + [FREE] * (109 - n_fat))))
body = bytearray(header.ljust(SECTOR, b"\0"))
body += struct.pack("<%dI" % len(fat), *fat)
body += dirbytes
mf = struct.pack("<%dI" % len(minifat), *minifat) if minifat else b""
body += mf + struct.pack("<I", FREE) * ((n_minifat * SECTOR - len(mf)) // 4)
body += ministream.ljust(n_ministream * SECTOR, b"\0")
for e in big:
    body += e["data"].ljust(sectors(len(e["data"])) * SECTOR, b"\0")
open(out, "wb").write(body)

check = olefile.OleFileIO(out)
assert check.sectorsize == SECTOR, check.sectorsize
for name, payload in zip(args[0::2], args[1::2]):
    assert check.openstream(name.replace("\\", "/")).read() == open(payload, "rb").read(), name
print("written %d entries" % len(entries))
