#!/usr/bin/python3
# Makes fixture.xlsx for the spreadsheet scripts (run it again only to change the fixture):
# two sheets, the second active; text, numbers, dates, a formatted cell, a boolean, and two
# formulas, one with a result cached in the file (as a spreadsheet program leaves it) and one
# without (as openpyxl leaves every formula). The first sheet's A1 is rewritten as a shared
# string with rich-text runs and a phonetic reading, as spreadsheet programs store text.
import datetime
import os
import re
import shutil
import tempfile
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Font, PatternFill

here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "fixture.xlsx")

wb = Workbook()
cover = wb.active
cover.title = "表紙"
cover["A1"] = "表紙です"
sales = wb.create_sheet("売上")
sales["A1"] = "品名"
sales["B1"] = 1.5
sales["C1"] = datetime.date(2024, 3, 15)
sales["C1"].number_format = "yyyy/mm/dd"
sales["D1"] = datetime.datetime(2024, 3, 15, 13, 45, 30)
sales["D1"].number_format = "yyyy/mm/dd hh:mm:ss"
sales["A2"] = "表ソ"
sales["B2"] = "=B1*2"
sales["C2"] = "=B1+1"
sales["B3"] = 7
sales["B3"].font = Font(bold=True)
sales["B3"].fill = PatternFill("solid", fgColor="FFFF00")
sales["B3"].number_format = "#,##0.00"
sales["A3"] = True
sales["D3"] = 1234567.125
wb.active = 1

with tempfile.TemporaryDirectory() as tmp:
    plain = os.path.join(tmp, "plain.xlsx")
    wb.save(plain)
    # The cached result of B2 (=B1*2), written in as a spreadsheet program would.
    with zipfile.ZipFile(plain) as src, zipfile.ZipFile(target + ".tmp", "w", zipfile.ZIP_DEFLATED) as out:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                text, n = re.subn(r'<c r="A1" t="inlineStr"><is><t>[^<]*</t></is></c>',
                                  '<c r="A1" t="s"><v>0</v></c>', text)
                assert n == 1, text
                data = text.encode("utf-8")
            if item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>",
                                    b'<Relationship Id="rIdSst" Type="http://schemas.openxmlformats.org/'
                                    b'officeDocument/2006/relationships/sharedStrings" '
                                    b'Target="sharedStrings.xml"/></Relationships>')
            if item.filename == "[Content_Types].xml":
                data = data.replace(b"</Types>",
                                    b'<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                                    b'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
            if item.filename == "xl/worksheets/sheet2.xml":
                text = data.decode("utf-8")
                text, n = re.subn(r"<f>B1\*2</f><v\s*/>|<f>B1\*2</f><v></v>", "<f>B1*2</f><v>3</v>", text)
                assert n == 1, text
                data = text.encode("utf-8")
            out.writestr(item, data)
        out.writestr("xl/sharedStrings.xml",
                     '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                     '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">'
                     '<si><r><t>表紙</t></r><r><rPr><b/></rPr><t xml:space="preserve">です </t></r>'
                     '<rPh sb="0" eb="2"><t>ヒョウシ</t></rPh></si></sst>')
    shutil.move(target + ".tmp", target)
