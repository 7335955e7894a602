local d = {}
for i = 0, 99999 do
  d["キー" .. i] = i
end
local s = 0
for i = 0, 99999 do
  local k = "キー" .. (i * 7919 % 100000)
  s = s + d[k]
end
print(s)
