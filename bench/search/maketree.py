#!/usr/bin/env python3
"""Makes a tree of empty recording files for the walk benchmark: FILES files spread evenly over
FOLDERS folders (in groups of 100 below the root), every name a valid recording name."""
import os
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: maketree.py TREE FILES FOLDERS")
    root, files, folders = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    per_folder = files // folders
    made = 0
    for f in range(folders):
        folder = os.path.join(root, "group%03d" % (f // 100), "day%05d" % f)
        os.makedirs(folder, exist_ok=True)
        for i in range(per_folder):
            n = f * per_folder + i
            name = "%02d-%04d-%s-%s%08d-%d-%04d-2008%02d%02d%02d%02d%02d.TS%s" % (
                n % 100, 8000 + n % 997, "AB"[n % 2], "0" if n % 3 == 0 else "",
                n, n % 8, 6000 + n % 500, 1 + n % 12, 1 + n % 28, n % 24, n % 60,
                (n * 7) % 60, "24"[n % 2])
            os.close(os.open(os.path.join(folder, name), os.O_CREAT | os.O_WRONLY, 0o644))
            made += 1
    print("made %d files in %d folders below %s" % (made, folders, root))


if __name__ == "__main__":
    main()
