local s = 0
for i = 1, 3000000 do
  s = s + i * 7 % 13
end
print(s)
