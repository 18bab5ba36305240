"""Writes a payroll staging table as the payroll task leaves it for the
journal, with the Python dbf module (Debian package python3-dbf), so that
the transfer is checked against a file it did not write itself.

Usage: /usr/bin/python3 write_staging.py FILE [--wide]

FILE (which must not exist) gets a dBase III table marked cp1250 with the
journal's columns, the payroll task's employee number OSCISLO (which the
journal lacks) and the job number CISZAK, and three rows, the second of them
deleted. With --wide the third row's amount has ten digits before the point,
more than the journal's amount takes.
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
    wide = '--wide' in sys.argv[2:]
    if os.path.exists(path):
        sys.exit(path + ' exists')
    table = dbf.Table(
        path,
        'DATUM D; DRUHDOK C(4); CISDOKL C(6); POPIS C(30); CASTKA N(13,2); MD C(10); DAL C(10); '
        'STREDISKO C(4); OSCISLO N(5,0); CISZAK C(15)',
        dbf_type='db3', codepage='cp1250')
    table.open(dbf.READ_WRITE)
    D = decimal.Decimal
    table.append((datetime.date(2024, 3, 31), 'MZ', '3', 'Hrubé mzdy březen', D('48250.00'), '521.00', '331.00',
                  '10', 17, 'Z-2024-01'))
    table.append((datetime.date(2024, 3, 31), 'MZ', '3', 'Zrušená položka', D('999.00'), '521.00', '331.00',
                  '10', 17, ''))
    table.append((datetime.date(2024, 3, 31), 'MZ', '3', 'Pojištění zaměstnavatel',
                  D('1234567890.12') if wide else D('11965.50'), '524.00', '336.00', '20', 0, ''))
    dbf.delete(table[1])
    table.close()


if __name__ == '__main__':
    main()
