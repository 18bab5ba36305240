"""Writes a sales export of the dealer system as a dBase III table with the
Python dbf module (Debian package python3-dbf), so that the import is
checked against a file it did not write itself.

Usage: /usr/bin/python3 write_dms.py TABLE.DBF ROWS.JSON

ROWS.JSON holds {"upkd_width": 19, "date_width": 20, "omit": "", "rows":
[{field: value}]}: the widths of UPKD and of the date texts, a field to
leave out, and the items; numbers are written
from their text as decimals, fields not given stay blank or zero.
"""
import decimal
import json
import sys
import warnings

warnings.simplefilter('ignore')
import dbf  # noqa: E402

FIELDS = [
    ('dokl_pfx', 'C(5)'), ('dokl_cis', 'N(10,0)'), ('dokl_druh', 'C(1)'), ('upkd', None),
    ('zakzn_jmen', 'C(40)'), ('zakzn_id', 'N(10,0)'), ('zakzn_ico', 'C(10)'), ('zakzn_dic', 'C(14)'),
    ('zakzn_obec', 'C(25)'), ('zakzn_ulic', 'C(30)'), ('zakzn_psc', 'C(6)'), ('zpus_platb', 'N(1,0)'),
    ('dokl_dat', None), ('duzp_dat', None), ('splat_dat', None),
    ('zaklad_0', 'N(12,2)'), ('zaklad_1', 'N(12,2)'), ('zaklad_2', 'N(12,2)'),
    ('dph_1', 'N(12,2)'), ('dph_2', 'N(12,2)'), ('pc', 'N(12,2)'),
]


def main():
    path, layout_file = sys.argv[1], sys.argv[2]
    with open(layout_file, encoding='utf-8') as f:
        layout = json.load(f)
    fields = []
    for name, kind in FIELDS:
        if name == layout.get('omit'):
            continue
        if name.endswith('_dat'):
            kind = 'C({})'.format(layout.get('date_width', 20))
        fields.append((name, kind or 'C({})'.format(layout.get('upkd_width', 19))))
    table = dbf.Table(path, '; '.join(n + ' ' + k for n, k in fields), dbf_type='db3', codepage='cp1250')
    table.open(dbf.READ_WRITE)
    for row in layout['rows']:
        values = []
        for name, kind in fields:
            v = row.get(name)
            if kind.startswith('N'):
                values.append(decimal.Decimal(v) if v is not None else decimal.Decimal(0))
            else:
                values.append(v if v is not None else '')
        table.append(tuple(values))
    table.close()


if __name__ == '__main__':
    main()
