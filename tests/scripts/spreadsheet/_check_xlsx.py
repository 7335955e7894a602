# Reads a workbook with openpyxl, a reader that shares nothing with ours, and writes what it finds
# to check.txt in Shift-JIS (cp932), one line per non-empty cell: sheet!cell=value, the number
# format when it is not General, "bold" for a bold font, the fill colour when there is one; then
# the active sheet and whether the workbook asks to be recalculated when opened.
import re
import sys
import zipfile

import openpyxl

path = sys.argv[1]
wb = openpyxl.load_workbook(path)
lines = []
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            line = f"{ws.title}!{cell.coordinate}={cell.value!r}"
            if cell.number_format != "General":
                line += f" {cell.number_format}"
            if cell.font is not None and cell.font.b:
                line += " bold"
            if cell.fill is not None and cell.fill.fill_type == "solid":
                line += f" fill={cell.fill.fgColor.rgb}"
            lines.append(line)
lines.append(f"active={wb.active.title}")
with zipfile.ZipFile(path) as z:
    book = z.read("xl/workbook.xml").decode("utf-8")
    recalc = re.search(r'<calcPr[^>]*fullCalcOnLoad="(1|true)"', book) is not None
    lines.append(f"recalc={recalc}")
with open("check.txt", "w", encoding="cp932", newline="\r\n") as out:
    out.write("\n".join(lines))
