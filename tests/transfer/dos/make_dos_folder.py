"""Makes the folders of an installation of the MS-DOS edition with empty
tables, written by the Python dbf module (Debian package python3-dbf), so that
the export and the imports are checked against tables they did not make.

Usage: /usr/bin/python3 make_dos_folder.py ROOT   (ROOT must exist)

Writes, as dBase III tables without a code-page mark:
  ROOT/MN/USER.DBF and ROOT/MN/U2/user.dbf    the firm lists
  ROOT/MN/TS/adrete.dbf                        the address book
  ROOT/MN/U2/P1/...                            a firm of the double-entry task,
                                               with the cash book of register 01
  ROOT/MN/UC/P1/...                            a firm of the single-entry task
"""
import os
import sys
import warnings

warnings.simplefilter('ignore')  # the module's own syntax warnings on Python 3.11
import dbf  # noqa: E402

INVOICE = ('PORCI N(6,0); PORCIFA N(6,0); BLOK C(2); VARS C(10); DATUM D; DATVY D; DATSPL D; DATZAPL D; '
           'PREDMET C(30); CASTKA N(12,2); CASTKA5 N(12,2); CASTKA23 N(12,2); DANDPH5 N(12,2); '
           'DANDPH23 N(12,2); JIZUHR N(12,2); DODAL N(6,0); VAZKLI C(15); STREDISKO C(4)')

FIRM = {
    'rozvrh.dbf': 'UCET C(10); NAZEV C(30); DRUH C(1); VYSLROZV C(1); STRANAZU C(1); ZUSTATEK N(14,2)',
    'odfa.dbf': INVOICE,
    'dofa.dbf': INVOICE,
    'STREDI.dbf': 'STREDISKO C(4); NAZEV C(30)',
    'CENIK.dbf': 'CISLO C(15); NAZEV C(40); MJ C(3); CENABEZ N(12,2); CENASDPH N(12,2); DPH N(5,2)',
    'doklady.dbf': 'DRUH C(2); NAZEV C(25); PMD C(10); PDAL C(10)',
    'denik.dbf': ('DOKLAD C(8); POPIS C(30); DATUM D; CASTKA N(14,2); MD C(10); DAL C(10); STREDISKO C(4); '
                  'BLOK C(2); VARS C(10); VAZKLI C(20)'),
    'bloky.dbf': 'BLOK C(2); NAZBLOK C(30); STREDISKO C(4)',
    'FAKTURY.dbf': 'PORCISLO N(10,0); BLOK C(2); VAZKLI C(10); FORMA C(12); DATUM D; DATPLN D; DATSPL D',
    'FAKTURY2.dbf': ('PORCISLO N(10,0); VAZKLI C(10); TEXT C(69); MNOZSTVI N(10,3); CENA N(12,2); '
                     'CENAMJ N(12,2); CELKEM N(12,2); SAZBA N(5,2); TYP C(1)'),
    'bpokl.dbf': 'UPOK C(2); UNAZEV C(30); UCET C(10)',
    'hrtipu.dbf': 'NAZEV C(30); CASTKA N(15,2); DODUC C(35); VARS C(10); KONS C(6)',
    'zakpro.dbf': ('EVCIS N(5,0); INVCI C(15); NAZEV C(40); DATPORIZ D; DATAKTIV D; PORCENA N(13,2); '
                   'SKUPINA N(2,0); ZPUSOB L'),
    '01poklad.dbf': ('DRUH C(1); CISLO C(6); DATUM D; POLOZKA C(30); CASTKA N(12,2); CASTKA23 N(12,2); '
                     'CASTKA5 N(12,2); DANDPH23 N(12,2); DANDPH5 N(12,2); VALUT N(13,2)'),
}

SINGLE = {
    'odfa.dbf': INVOICE,
    'dofa.dbf': INVOICE + '; CAST23JCD N(12,2); CAST5JCD N(12,2)',
    'ucinvkn.dbf': 'PORCI N(6,0); NAZEV C(40); CENA N(12,2)',
    'CENIK.dbf': FIRM['CENIK.dbf'],
    'zakpro.dbf': FIRM['zakpro.dbf'],
    'bloky.dbf': FIRM['bloky.dbf'],
    'hrtipu.dbf': FIRM['hrtipu.dbf'],
}

USER = ('NAZFIR C(30); OBEC C(20); ICO C(10); DIRFIR C(20); ULICE C(25); PSC C(6); DAICO C(14); UCET C(20); '
        'BANKA C(20); POBOC C(14)')
ADDRESS_BOOK = 'DODAVATEL N(6,0); FIRMA C(40); ULICE C(30); OBEC C(30); PSC C(8); ICO C(10); DICO C(14)'


def make(folder, name, layout):
    os.makedirs(folder, exist_ok=True)
    table = dbf.Table(os.path.join(folder, name), layout, dbf_type='db3')
    table.open(dbf.READ_WRITE)
    table.close()


def main():
    mn = os.path.join(sys.argv[1], 'MN')
    make(mn, 'USER.DBF', USER)
    make(os.path.join(mn, 'U2'), 'user.dbf', USER)
    make(os.path.join(mn, 'TS'), 'adrete.dbf', ADDRESS_BOOK)
    for name, layout in FIRM.items():
        make(os.path.join(mn, 'U2', 'P1'), name, layout)
    for name, layout in SINGLE.items():
        make(os.path.join(mn, 'UC', 'P1'), name, layout)


if __name__ == '__main__':
    main()
