"""Writes the input of b3_csv and the output it must produce, when missing.

  b3_csv-input.csv      100,000 rows of 5 columns in Shift-JIS (code page 932), CR LF line ends:
                        i, a name, a prefecture, (i*7919)%100003+1, a date 2024/MM/DD
  b3_csv-reference.out  those rows sorted numerically by column 3, written by Python's csv module

Both go into the folder given as the first argument (bench/out). The keys are all different
(100003 is prime), so the sorted order does not depend on the stability of a sort.
"""
import csv
import os
import sys

NAMES = ["表太郎", "ソフィア", "佐藤花子", "鈴木一郎", "高橋ソウタ", "田中表子", "伊藤ミチル", "渡辺タケシ",
         "山本ソラ", "中村表", "小林アイ", "加藤ケン", "吉田ソノ", "山田表一", "佐々木ユイ", "松本ソウ"]
PREFECTURES = ["東京都", "大阪府", "北海道", "京都府", "愛知県", "福岡県", "沖縄県", "神奈川県",
               "兵庫県", "宮城県", "広島県", "長野県"]


def rows():
    for i in range(1, 100001):
        yield [str(i), NAMES[i % 16], PREFECTURES[(i * 7) % 12], str((i * 7919) % 100003 + 1),
               "2024/%02d/%02d" % (i % 12 + 1, i % 28 + 1)]


def write(path, data):
    with open(path + ".tmp", "w", newline="", encoding="cp932") as f:
        csv.writer(f).writerows(data)
    os.replace(path + ".tmp", path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    source = os.path.join(out, "b3_csv-input.csv")
    reference = os.path.join(out, "b3_csv-reference.out")
    if not os.path.exists(source):
        write(source, rows())
    if not os.path.exists(reference):
        write(reference, sorted(rows(), key=lambda r: int(r[3])))


main()
