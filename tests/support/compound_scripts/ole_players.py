# Lists the players of a profile storage with olefile (an independent implementation).
# usage: ole_players.py FILE
# Prints "common NAME" (the name "COMMON.USR" holds: a u32 count of UTF-16 units, the units,
# then a zero unit), then "player NAME" for every other stream, names in the order olefile
# lists them, each name as hex of its UTF-8 bytes so that any character survives the pipe.
import struct
import sys
import olefile

ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=True, storages=False):
    name = "/".join(entry)
    if name.upper() == "COMMON.USR":
        data = ole.openstream(entry).read()
        count = struct.unpack_from("<I", data, 0)[0]
        units = data[4:4 + 2 * count]
        zero = data[4 + 2 * count:6 + 2 * count]
        ok = len(units) == 2 * count and zero == b"\0\0"
        print("common %s%s" % (units.decode("utf-16-le").encode("utf-8").hex(), "" if ok else " bad"))
for entry in ole.listdir(streams=True, storages=False):
    name = "/".join(entry)
    if name.upper() != "COMMON.USR":
        print("player %s" % name.encode("utf-8").hex())
