"""Prints a table as Debian's dbfread reads it, one line per record, so a test
can compare what another dBase implementation sees in the engine's files.

Usage: /usr/bin/python3 read_dbf.py TABLE.DBF

The encoding is left to dbfread, which takes it from the code-page mark.
Lines:
  table <version byte> <encoding> <record count> <date of last change>
  field <name> <type> <length> <decimals>
  live|deleted<TAB>NAME=value<TAB>...
Values: texts and memos as JSON strings (so newlines stay on one line),
numbers of fields with decimals written to that many places, dates and
date-times in ISO form, logicals T/F, empty values null.
"""
import datetime
import decimal
import json
import sys

import dbfread


def show(field, value):
    if value is None:
        return 'null'
    if isinstance(value, bool):
        return 'T' if value else 'F'
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, bytes):
        return 'bytes:' + value.hex()
    if isinstance(value, datetime.datetime):
        return value.strftime('%Y-%m-%dT%H:%M:%S.') + '{:03d}'.format(value.microsecond // 1000)
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, decimal.Decimal):
        return format(value, 'f')
    if isinstance(value, float):
        # dbfread gives numbers with decimals as floats; the field's places
        # give back the digits that were stored.
        return '{:.{}f}'.format(value, field.decimal_count)
    return str(value)


def main():
    table = dbfread.DBF(sys.argv[1])
    out = sys.stdout
    out.write('table 0x{:02x} {} {} {}\n'.format(table.header.dbversion, table.encoding, table.header.numrecords,
                                               show(None, table.date)))
    for f in table.fields:
        out.write('field {} {} {} {}\n'.format(f.name, f.type, f.length, f.decimal_count))
    for kind, records in (('live', table.records), ('deleted', table.deleted)):
        for record in records:
            parts = [kind]
            for f in table.fields:
                parts.append('{}={}'.format(f.name, show(f, record[f.name])))
            out.write('\t'.join(parts) + '\n')


if __name__ == '__main__':
    main()
