"""Writes a firm's journal table as a plain-text accounting journal that
hledger reads, so a test can compare the program's turnovers with another
program's: one transaction per journal row, its amount on the debit account
and its negation on the credit account.

Usage: /usr/bin/python3 journal_to_hledger.py DENIK.DBF OUT.journal
"""
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], load=True)
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    for row in table:
        date = row['DATUM']
        amount = row['CASTKA'] or 0
        debit = (row['MD'] or '').strip()
        credit = (row['DAL'] or '').strip()
        out.write('{} radek\n'.format(date.isoformat()))
        out.write('    {}    {:.2f}\n'.format(debit or 'prazdny', amount))
        out.write('    {}    {:.2f}\n\n'.format(credit or 'prazdny', -amount))
