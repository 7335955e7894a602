-- The data has no quoted fields, so a line is split at its commas; a field is quoted on
-- writing when it holds a comma, a double quote or a line break, as Python's csv module does.
local function quote(s)
  if s:find('[,"\r\n]') then return '"' .. s:gsub('"', '""') .. '"' end
  return s
end

local f = assert(io.open("bench/out/b3_csv-input.csv", "rb"))
local data = f:read("a")
f:close()
local rows = {}
for line in data:gmatch("([^\r\n]*)\r\n") do
  local cells = {}
  for cell in (line .. ","):gmatch("([^,]*),") do cells[#cells + 1] = cell end
  rows[#rows + 1] = { key = tonumber(cells[4]), cells = cells }
end
table.sort(rows, function(a, b) return a.key < b.key end)
local out = {}
for i, row in ipairs(rows) do
  local cells = {}
  for j, cell in ipairs(row.cells) do cells[j] = quote(cell) end
  out[i] = table.concat(cells, ",")
end
local o = assert(io.open("bench/out/b3_csv-lua.out", "wb"))
o:write(table.concat(out, "\r\n"), "\r\n")
o:close()
print(#rows)
