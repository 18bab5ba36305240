"""Writes a source table for the monthly analysis with the Python dbf module
(Debian package python3-dbf), so that the analysis is checked against a file
it did not write itself.

Usage: /usr/bin/python3 write_analysis_source.py FILE

FILE (which must not exist) gets a dBase III table marked cp1250 with a date
DATUM, a text POPIS, an amount CASTKA and a name JMENO, and these rows:
  15.01.2023  "Nákup ABC"      150.00  "Novák"
  20.01.2024  "Prodej"          80.00  "Novotný"
  10.03.2024  "ABC servis"     250.50  "Nováková"
  11.03.2024  "Zrušeno ABC"   9999.00  "Novák"     (deleted)
  (no date)   "Bez data ABC"   777.00  "Novák"
"""
import datetime
import decimal
import os
import sys
import warnings

warnings.simplefilter('ignore')  # the module's own syntax warnings on Python 3.11
import dbf  # noqa: E402


def main():
    path = sys.argv[1]
    if os.path.exists(path):
        sys.exit(path + ' exists')
    table = dbf.Table(path, 'DATUM D; POPIS C(30); CASTKA N(12,2); JMENO C(20)', dbf_type='db3', codepage='cp1250')
    table.open(dbf.READ_WRITE)
    D = decimal.Decimal
    table.append((datetime.date(2023, 1, 15), 'Nákup ABC', D('150.00'), 'Novák'))
    table.append((datetime.date(2024, 1, 20), 'Prodej', D('80.00'), 'Novotný'))
    table.append((datetime.date(2024, 3, 10), 'ABC servis', D('250.50'), 'Nováková'))
    table.append((datetime.date(2024, 3, 11), 'Zrušeno ABC', D('9999.00'), 'Novák'))
    table.append((None, 'Bez data ABC', D('777.00'), 'Novák'))
    dbf.delete(table[3])
    table.close()


if __name__ == '__main__':
    main()
