#!/usr/bin/env python3
"""Prints a workbook as JSON, read independently of the program that wrote it."""
import datetime
import json
import sys

import openpyxl


def cell(c):
    v = c.value
    if isinstance(v, (datetime.datetime, datetime.date)):
        return {"type": "date", "value": v.strftime("%Y-%m-%d %H:%M"), "format": c.number_format}
    return {"type": c.data_type, "value": "" if v is None else str(v), "bold": bool(c.font and c.font.b)}


def sheet(ws):
    return {
        "name": ws.title,
        "rows": [[cell(c) for c in row] for row in ws.iter_rows()],
        "freeze": ws.freeze_panes or "",
        "filter": ws.auto_filter.ref or "",
        "widths": [ws.column_dimensions[openpyxl.utils.get_column_letter(i + 1)].width
                   for i in range(ws.max_column)],
    }


book = openpyxl.load_workbook(sys.argv[1])
print(json.dumps([sheet(ws) for ws in book.worksheets], ensure_ascii=False))
