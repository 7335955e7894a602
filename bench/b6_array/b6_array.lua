local a = {}
for i = 0, 99999 do
  a[i] = i * 3 % 1000
end
local s = 0
for i = 0, 99999 do
  s = s + a[i]
end
local t = 0
for i = 0, 99999 do
  t = t + a[i]
end
print(s .. " " .. t)
