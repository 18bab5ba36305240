"""Writes a Visual FoxPro table with the Python dbf module (Debian package
python3-dbf), so that the engine can be checked against a table with binary
fields, a memo file and a hidden null-flags field that it did not write itself.

Usage: /usr/bin/python3 write_pydbf.py DIR   (DIR must exist; the table must not)

Writes DIR/visual.dbf and DIR/visual.fpt, marked cp1250; POCET may hold nulls,
so the table has the hidden _NULLFLAGS field. The values are listed in
interop_test.cpp, which reads the table back. The module refuses the two
extreme values of an integer field, so the IDs stop one short of them.
"""
import datetime
import decimal
import os
import sys
import warnings

warnings.simplefilter('ignore')  # the module's own syntax warnings on Python 3.11
import dbf  # noqa: E402

FOX = 'Příliš žluťoučký kůň úpěl ďábelské ódy'


def long_memo():
    return ''.join('Řádek {}: účetní doklad – příliš žluťoučký kůň\r\n'.format(i) for i in range(1, 31))


def main():
    path = os.path.join(sys.argv[1], 'visual.dbf')
    if os.path.exists(path):
        sys.exit(path + ' exists')
    table = dbf.Table(
        path,
        'ID I; NAZEV C(40); KDY T; CENA Y; CASTKA N(14,2); DATUM D; PLATI L; POZN M; KURS B; POCET N(6,0) NULL',
        dbf_type='vfp', codepage='cp1250')
    table.open(dbf.READ_WRITE)
    D = decimal.Decimal
    table.append((1, FOX, datetime.datetime(2024, 3, 1, 13, 45, 10, 250000), D('-1234567.8901'), D('-98765.43'),
                  datetime.date(2024, 2, 29), True, 'Poznámka\nřádek 2 – ďábelské ódy', 25.125, 42))
    table.append((-2147483647, 'Šťastné číslo', datetime.datetime(1999, 12, 31, 23, 59, 59, 999000),
                  D('922337203685477.5807'), D('999999999.99'), datetime.date(2000, 1, 1), False, long_memo(), -0.5, 0))
    table.append((2147483646, 'Smazáno', datetime.datetime(2000, 1, 1), D('0.0001'), D('0.01'),
                  datetime.date(1999, 12, 31), True, 'zrušeno – ř', 1.0, -99999))
    dbf.delete(table[2])
    table.close()


if __name__ == '__main__':
    main()
