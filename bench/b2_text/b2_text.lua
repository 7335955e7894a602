local parts = {}
for i = 0, 29999 do
  parts[#parts + 1] = "日本語のテキスト処理、カタカナとひらがなの混在。" .. i .. "\r\n"
end
local s = table.concat(parts)
local a = utf8.len(s)
s = s:gsub("カタカナ", "片仮名")
local b = utf8.len(s)
local c = select(2, s:gsub("ひらがな", ""))
local h = 0
for line in s:gmatch("([^\r\n]*)\r\n") do
  for _, code in utf8.codes(line) do
    if code >= 0x3042 and code <= 0x3093 then
      h = h + 1
    end
  end
end
print(a .. " " .. b .. " " .. c .. " " .. h)
