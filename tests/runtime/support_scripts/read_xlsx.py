"""Prints a workbook as Debian's openpyxl (python3-openpyxl) reads it, so a
test can compare what another program sees in the files the program writes.

Usage: /usr/bin/python3 read_xlsx.py BOOK.XLSX

Lines, sheet by sheet in the workbook's order:
  sheet <name> selected <cell>
  column <letter> width <width to 2 places> [bold] [font <name> <size>]
  row <number> [bold] [font <name> <size>]
  <cell> <kind> <value> | <number format> [bold] [italic] [font <name> <size>] [align <horizontal>]
Kinds: text (value as a JSON string), number (to 15 significant digits),
date (ISO; a time only when it is not midnight), logical (T/F), formula
(its text as a JSON string). Empty cells that only carry a format are
listed with the kind "empty".
"""
import datetime
import json
import sys

import openpyxl


def font_part(font, parts):
    if font is not None and font.name and font.name != 'Calibri':
        parts.append('font {} {:g}'.format(font.name, font.sz))
    elif font is not None and font.sz and float(font.sz) != 11.0:
        parts.append('font {} {:g}'.format(font.name, font.sz))


def value_part(cell):
    v = cell.value
    if cell.data_type == 'f':
        return 'formula ' + json.dumps(v, ensure_ascii=False)
    if v is None:
        return 'empty -'
    if isinstance(v, bool):
        return 'logical ' + ('T' if v else 'F')
    if isinstance(v, datetime.datetime):
        if v.time() == datetime.time(0, 0):
            return 'date ' + v.date().isoformat()
        return 'date ' + v.isoformat(timespec='milliseconds')
    if isinstance(v, datetime.date):
        return 'date ' + v.isoformat()
    if isinstance(v, (int, float)):
        return 'number ' + format(v, '.15g')
    return 'text ' + json.dumps(v, ensure_ascii=False)


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    out = sys.stdout
    for ws in book.worksheets:
        selection = ws.sheet_view.selection[0].activeCell if ws.sheet_view.selection else '-'
        out.write('sheet {} selected {}\n'.format(ws.title, selection))
        for letter, dim in sorted(ws.column_dimensions.items(), key=lambda kv: (len(kv[0]), kv[0])):
            if dim.width is None or dim.width == 0:
                continue
            parts = ['column {} width {:.2f}'.format(letter, dim.width)]
            if dim.min and dim.max and dim.max != dim.min:
                parts.append('to {}'.format(openpyxl.utils.get_column_letter(dim.max)))
            if dim.font is not None and dim.font.b:
                parts.append('bold')
            font_part(dim.font, parts)
            out.write(' '.join(parts) + '\n')
        for number, dim in sorted(ws.row_dimensions.items()):
            if not dim.s:
                continue
            parts = ['row {}'.format(number)]
            if dim.font is not None and dim.font.b:
                parts.append('bold')
            font_part(dim.font, parts)
            out.write(' '.join(parts) + '\n')
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                parts = [cell.coordinate, value_part(cell), '|', cell.number_format]
                if cell.font.b:
                    parts.append('bold')
                if cell.font.i:
                    parts.append('italic')
                font_part(cell.font, parts)
                if cell.alignment.horizontal:
                    parts.append('align ' + cell.alignment.horizontal)
                out.write(' '.join(parts) + '\n')


if __name__ == '__main__':
    main()
