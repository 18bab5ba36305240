#!/usr/bin/python3
"""Writes the seed inputs of dbf_open_fuzz into fuzz/corpus: a few sound
tables of each variant and the damaged headers the engine once mishandled.
Each input is the table's length (2 bytes, little-endian), the table, then
its memo file.

Usage: fuzz/make_corpus.py [DIR]   (default: the corpus folder beside this file)
"""
import os
import struct
import sys

BLOCK = 64


def memo_file(texts, block=BLOCK, size_field=None):
    """An FPT file holding the texts; returns (bytes, block numbers)."""
    data = bytearray(512)
    blocks = []
    nxt = 512 // block
    for t in texts:
        body = struct.pack('>II', 1, len(t)) + t
        body += b'\0' * (-len(body) % block)
        blocks.append(nxt)
        data += body
        nxt += len(body) // block
    data[0:4] = struct.pack('>I', nxt)
    data[6:8] = struct.pack('>H', block if size_field is None else size_field)
    return bytes(data), blocks


def table(version, fields, records, reclen=None, filler=b''):
    """fields: (name, type, width, decimals); records: lists of field bytes."""
    visual = version in (0x30, 0x31, 0x32)
    header_len = 32 + 32 * len(fields) + 1 + (263 if visual else 0)
    fields_len = 1 + sum(f[2] for f in fields)
    rec_len = reclen if reclen is not None else fields_len + len(filler)
    out = bytearray(struct.pack('<B3BIHH', version, 124, 1, 15, len(records), header_len, rec_len))
    out += b'\0' * 20
    out[29] = 0xC8  # Windows-1250
    offset = 1
    for name, typ, width, dec in fields:
        d = bytearray(32)
        d[0:len(name)] = name.encode()
        d[11] = ord(typ)
        if visual:
            d[12:16] = struct.pack('<I', offset)
        d[16] = width & 0xFF
        d[17] = dec
        out += d
        offset += width
    out += b'\r'
    if visual:
        out += b'\0' * 263
    for r in records:
        out += b' ' + b''.join(r) + filler
    out += b'\x1a'
    return bytes(out)


def seed(dbf, fpt=b''):
    return struct.pack('<H', len(dbf)) + dbf + fpt


def digits(n, width):
    return str(n).rjust(width).encode() if n else b' ' * width


def fox(fields=None, version=0xF5, **kw):
    fpt, blocks = memo_file([b'Pozn\xe1mka ' + bytes([48 + i]) * (i * 30) for i in range(3)],
                            size_field=kw.pop('block_size', None))
    fields = fields or [('KOD', 'C', 4, 0), ('CASTKA', 'N', 12, 2), ('DATUM', 'D', 8, 0), ('POZN', 'M', 10, 0)]
    recs = []
    for i in range(3):
        vals = []
        for name, typ, width, dec in fields:
            if typ == 'C':
                vals.append(('K%d' % i).ljust(width).encode()[:width])
            elif typ == 'N':
                vals.append(('%.*f' % (dec, 12.5 * i)).rjust(width).encode())
            elif typ == 'M':
                vals.append(digits(blocks[i], width) if width != 4 else struct.pack('<I', blocks[i]))
            else:
                vals.append((b'2024010' + bytes([49 + i]) + b'\0' * 8)[:width].ljust(width, b' '))
        recs.append(vals)
    return seed(table(version, fields, recs, **kw), fpt)


def visual(fields=None):
    fpt, blocks = memo_file([b'v' * 10, b'w' * 100, b''])
    fields = fields or [('POCET', 'I', 4, 0), ('CENA', 'Y', 8, 4), ('KDY', 'T', 8, 0), ('KURZ', 'B', 8, 2),
                        ('ML', 'L', 1, 0), ('POZN', 'M', 4, 0)]
    recs = []
    for i in range(3):
        vals = []
        for name, typ, width, dec in fields:
            if typ == 'I':
                v = struct.pack('<i', i * 1000 - 1)
            elif typ == 'Y':
                v = struct.pack('<q', i * 123456)
            elif typ == 'T':
                v = struct.pack('<II', 2460000 + i, 3600000 * i)
            elif typ == 'B':
                v = struct.pack('<d', 25.125 * i)
            elif typ == 'L':
                v = b'TF?'[i:i + 1]
            else:
                v = struct.pack('<I', blocks[i] if i < 2 else 0)
            vals.append(v[:width].ljust(width, b'\0'))
        recs.append(vals)
    return seed(table(0x30, fields, recs), fpt)


def wrong(fields, index, typ, width):
    f = list(fields)
    name, _, _, dec = f[index]
    f[index] = (name, typ, width, dec)
    return f


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
    os.makedirs(out, exist_ok=True)
    goods = [('KOD', 'C', 4, 0), ('CASTKA', 'N', 12, 2), ('DATUM', 'D', 8, 0), ('POZN', 'M', 10, 0)]
    vis = [('POCET', 'I', 4, 0), ('CENA', 'Y', 8, 4), ('KDY', 'T', 8, 0), ('KURZ', 'B', 8, 2), ('ML', 'L', 1, 0),
           ('POZN', 'M', 4, 0)]
    seeds = {
        'foxpro_memo': fox(),
        'dbase3_plain': seed(table(0x03, goods[:3], [[b'A   ', b'       -1.25', b'20240229']])),
        'visual_binary_types': visual(),
        'filler_2_bytes': fox(filler=b'~~'),
        # Fixed-width types with another width than their type has.
        'date_width_4': fox(wrong(goods, 2, 'D', 4)),
        'logical_width_4': fox(wrong(goods, 0, 'L', 4)),
        'integer_width_1_last': fox(wrong(goods, 3, 'I', 1), reclen=1 + 4 + 12 + 8 + 10),
        'currency_width_12': fox(wrong(goods, 1, 'Y', 12)),
        'datetime_width_4': visual(wrong(vis, 2, 'T', 4)),
        'double_width_12': visual(wrong(vis, 3, 'B', 12)),
        'integer_width_8': visual(wrong(vis, 0, 'I', 8)),
        'memo_width_2': fox(wrong(goods, 3, 'M', 2)),
        'visual_memo_width_10': visual(wrong(vis, 5, 'M', 10)),
        'memo_block_size_0': fox(block_size=0),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
