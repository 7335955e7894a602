lines = []
for i in range(30000):
    lines.append("日本語のテキスト処理、カタカナとひらがなの混在。" + str(i) + "\r\n")
s = "".join(lines)
a = len(s)
s = s.replace("カタカナ", "片仮名")
b = len(s)
c = s.count("ひらがな")
h = 0
for line in s.split("\r\n"):
    for ch in line:
        if "\u3042" <= ch <= "\u3093":
            h += 1
print(a, b, c, h)
