d = {}
for i in range(100000):
    d["キー" + str(i)] = i
s = 0
for i in range(100000):
    k = "キー" + str(i * 7919 % 100000)
    s = s + d[k]
print(s)
