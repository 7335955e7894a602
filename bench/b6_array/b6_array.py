a = []
for i in range(100000):
    a.append(i * 3 % 1000)
s = 0
for i in range(100000):
    s = s + a[i]
t = 0
for v in a:
    t = t + v
print(f"{s} {t}")
