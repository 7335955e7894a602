import csv

with open("bench/out/b3_csv-input.csv", newline="", encoding="cp932") as f:
    rows = list(csv.reader(f))
rows.sort(key=lambda r: int(r[3]))
with open("bench/out/b3_csv-python.out", "w", newline="", encoding="cp932") as f:
    csv.writer(f).writerows(rows)
print(len(rows))
