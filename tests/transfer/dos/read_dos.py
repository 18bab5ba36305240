"""Reads every table under a folder with Debian's dbfread (python3-dbfread),
every record included, as the MS-DOS edition's tables are read: their texts
are in code page 895, which Python has no codec for, so they are taken as
bytes (latin-1) and only counted here.

Usage: /usr/bin/python3 read_dos.py DIR
Lines, sorted by path: <path relative to DIR> 0x<code-page mark> <live records>
"""
import os
import sys

import dbfread


def main():
    root = sys.argv[1]
    lines = []
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.lower().endswith('.dbf'):
                continue
            path = os.path.join(folder, name)
            table = dbfread.DBF(path, encoding='latin-1')
            count = sum(1 for _ in table.records)
            lines.append('{} 0x{:02x} {}'.format(os.path.relpath(path, root), table.header.language_driver, count))
    sys.stdout.write(''.join(line + '\n' for line in sorted(lines)))


if __name__ == '__main__':
    main()
