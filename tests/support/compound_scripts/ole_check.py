# Reads a compound file with olefile (an independent implementation) and compares each
# listed stream with a payload file.  usage: ole_check.py FILE SECTOR_SIZE [STREAM PAYLOAD]...
# Prints one line per stream ("ok NAME" or "bad NAME ...") and "sector SIZE".
import sys
import olefile

path, sector = sys.argv[1], int(sys.argv[2])
ole = olefile.OleFileIO(path)
print("sector %d" % ole.sectorsize)
if ole.sectorsize != sector:
    print("bad sector size")
args = sys.argv[3:]
for name, payload in zip(args[0::2], args[1::2]):
    want = open(payload, "rb").read()
    parts = name.split("\\")
    if not ole.exists("/".join(parts)):
        print("bad %s missing" % name)
        continue
    got = ole.openstream("/".join(parts)).read()
    print(("ok %s" % name) if got == want else ("bad %s %d != %d" % (name, len(got), len(want))))
