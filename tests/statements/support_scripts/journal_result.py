"""Prints the result of a firm's books for a period, worked out apart from
the program: the revenues less the costs of the journal rows dated in the
period, an account's side taken from the chart's kind (V and 1 revenues,
N and 2 costs), with the opening balances of those accounts.

Usage: /usr/bin/python3 journal_result.py ROZVRH.DBF DENIK.DBF FROM TO
(FROM and TO as YYYY-MM-DD)
"""
import datetime
import decimal
import sys

import dbfread

chart = {}
opening = decimal.Decimal(0)
for row in dbfread.DBF(sys.argv[1], load=True):
    kind = (row['DRUH'] or '').strip()
    account = (row['UCET'] or '').strip()
    chart[account] = kind
    balance = decimal.Decimal(str(row['ZUSTATEK'] or 0))
    if kind in ('V', '1'):
        opening += balance
    elif kind in ('N', '2'):
        opening -= balance

start = datetime.date.fromisoformat(sys.argv[3])
end = datetime.date.fromisoformat(sys.argv[4])
result = opening
for row in dbfread.DBF(sys.argv[2], load=True):
    if row['DATUM'] is None or not start <= row['DATUM'] <= end:
        continue
    amount = decimal.Decimal(str(row['CASTKA'] or 0))
    for account, sign in (((row['MD'] or '').strip(), -1), ((row['DAL'] or '').strip(), 1)):
        if chart.get(account) in ('V', '1', 'N', '2'):
            result += sign * amount
sys.stdout.write(str(result))
