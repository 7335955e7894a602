// Reading terms and value expressions: literals, numbers, variables,
// commands and labels used as values, element (#) and member (の) access.
#include <cctype>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/calc.h"
#include "core/chars.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

namespace {

bool IsTermDelimiter(unsigned char c) { return IsWordDelimiter(c); }

// ASCII letters compared without case; double-byte characters byte for byte.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // CharLen steps by whole characters, so a two-byte character is compared as a pair. Its second
    // byte can fall in the ASCII letter range, and this keeps it from being case-folded as if it
    // were a letter.
    std::size_t len = CharLen(a, i);
    if (len == 2) {
      if (a.compare(i, 2, b.substr(i, 2)) != 0) return false;
    } else if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

// Text dictionaries: "key=value" lines, keys compared without letter case.
std::string TextDictGet(std::string_view text, std::string_view key) {
  // Takes the first line whose key, the text before its first boundary "=", matches. Lines without
  // "=" are skipped. A missing key and an empty value both give "". Example: "Color=red\r\nsize=3"
  // with key "SIZE" gives "3".
  std::vector<std::string> lines;
  SplitLines(text, lines);
  for (const auto& line : lines) {
    std::size_t eq = FindAtBoundary(line, "=");
    if (eq == std::string::npos) continue;
    if (EqualsIgnoreCase(std::string_view(line).substr(0, eq), key)) return line.substr(eq + 1);
  }
  return std::string();
}

// Rebuilds the whole text with every kept line ended by CRLF, so a last line without a break gains
// one. Only the first matching line is replaced, and later duplicates stay. The key's old spelling
// is kept: "size=3" set by "SIZE" to "4" gives "size=4". An empty value drops the line. A new key
// is appended only when the value is not empty.
std::string TextDictSet(std::string_view text, std::string_view key, std::string_view value) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  bool done = false;
  std::string out;
  for (const auto& line : lines) {
    std::size_t eq = FindAtBoundary(line, "=");
    if (!done && eq != std::string::npos && EqualsIgnoreCase(std::string_view(line).substr(0, eq), key)) {
      done = true;
      if (!value.empty()) {
        out.append(line, 0, eq + 1);
        out.append(value);
        out += "\r\n";
      }
      continue;
    }
    out += line;
    out += "\r\n";
  }
  if (!done && !value.empty()) {
    out.append(key);
    out += '=';
    out.append(value);
    out += "\r\n";
  }
  return out;
}

std::string TRakuBase::RunCommandAsTerm(THashNode* command) {
  // The value and type are copied out of ResultWord while the argument stack is still set aside,
  // before result.Restore runs, so the caller's own result is what stands afterwards.
  SavedResult result(*this, false);
  std::string value, type;
  {
    ArgStackAside aside(*this);
    const char* reading = Cur;
    Dispatch(command);
    // The command ended the program: nothing of the statement around it runs.
    if (reading && !Cur) throw EProgramEnded{};
    value = ResultWord->Value();
    type = ResultWord->Info;
  }
  result.Restore();
  SetTypeLetterOf(ValueType, type);
  return value;
}

std::string TRakuBase::ReadTerm(const char*& p) {
  SkipSeparators(p);
  unsigned char c = static_cast<unsigned char>(*p);
  // Literals are tested first, so a quote or heredoc start is never read as a word. A
  // parenthesised term keeps whatever type the calculator set.
  if (c == '"' || c == '`' || IsHeredocStart(p)) {
    std::string lit = ReadLiteral(p);
    std::string v = ExpandLiteral(lit);
    SetTypeLetter(ValueType, 's');
    return v;
  }
  if (c == '$' || IsDigit(c)) {
    std::string v = ReadNumberLiteral(p);
    SetTypeLetter(ValueType, 'e');
    return v;
  }
  if (c == '(') {
    std::string inner = ReadParenthesised(p);
    return Calculate(inner);
  }
  // Every leading minus is counted and the term after them is read once; each minus then toggles a
  // leading "-". Example: "--5" gives minus=2 and "5", then "-5", then "5". The inner term's type
  // is kept.
  if (c == '-') {
    std::size_t minus = 0;
    while (*p == '-') {
      ++p;
      ++minus;
    }
    std::string v = ReadTerm(p);
    // Minus of a negative text is the positive text, not "--5".
    for (; minus > 0; --minus) {
      if (!v.empty() && v[0] == '-')
        v.erase(0, 1);
      else
        v.insert(0, 1, '-');
    }
    return v;
  }
  const char* start = p;
  while (!IsTermDelimiter(static_cast<unsigned char>(*p))) p += CharLen(p);
  std::string word(start, p - start);
  // Nothing before a delimiter: p does not move and the term is an empty text.
  if (word.empty()) {
    SetTypeLetter(ValueType, 's');
    return word;
  }
  // A call is read only when "(" follows the word at once and the word is a command, label or DLL
  // entry. Any other kind falls through, so a variable before "(" is read as the variable.
  if (*p == '(') {
    if (THashNode* fn = FindTermWord(start, word, true);
        fn && (fn->Kind == KindCommand || fn->Kind == KindLabel || fn->Kind == KindDll))
      return FunctionCallTerm(fn, p);
  }
  static const std::string& kNo = Sj("の");
  // A word ending in の with something before it is tried as member access on that prefix. If no
  // word has that name, the whole word, の included, is looked up below.
  if (EndsWithChar(word, kNo) && word.size() > kNo.size()) {
    if (THashNode* owner = Words.FindAny(std::string_view(word).substr(0, word.size() - kNo.size()), false))
      return MemberAccess(owner, p);
  }
  THashNode* n = FindTermWord(start, word, false);
  // An unknown word is its own text, typed as a string; the caution is given only when mistake
  // warnings are on.
  if (!n) {
    if (MistakeWarnings()) Caution(Text(Msg::UnknownWordAsValue, {word}));
    SetTypeLetter(ValueType, 's');
    return word;
  }
  switch (n->Kind) {
    case KindCommand:
      return RunCommandAsTerm(n);
    case KindLabel:
      return CallLabelAsFunction(n, false);
    case KindVariable: {
      if (*p == '#') return ElementAccess(n, p);
      SetTypeLetterOf(ValueType, n->Info);
      return n->Value();
    }
    case KindDictionary:
      // The type is set before the "#" test; ElementAccess then sets its own type. A dictionary
      // with no hash reads as "".
      SetTypeLetter(ValueType, 's');
      if (*p == '#') return ElementAccess(n, p);
      return n->Dict() ? n->Dict()->PairsText() : std::string();
    default:
      SetTypeLetter(ValueType, 's');
      return n->Value();
  }
}

std::string TRakuBase::EvalValue(std::string_view text) {
  // EvalValueAt needs NUL-terminated text, so the view is copied into a buffer that lives through
  // the call.
  std::string buf(text);
  const char* p = buf.c_str();
  return EvalValueAt(p);
}

std::string TRakuBase::EvalValue(const std::string& text) {
  const char* p = text.c_str();
  return EvalValueAt(p);
}

std::string TRakuBase::EvalValueAt(const char*& p) {
  std::string v = ReadTerm(p);
  for (;;) {
    const char* q = p;
    SkipSeparators(q);
    // q looks ahead so p stays put when no join or operator follows. "&&" is left to the
    // calculator and never treated as a join. A line break right after "&" continues the value on
    // the next line.
    if (*q == '&' && q[1] != '&') {
      ++q;
      SkipBlanks(q);
      if (*q == '\r' || *q == '\n') {
        SkipLineBreak(q);
      }
      p = q;
      v += ReadTerm(p);
      SetTypeLetter(ValueType, 's');
      continue;
    }
    if (IsOperatorChar(static_cast<unsigned char>(*q)) || (q[0] == '|' && q[1] == '|')) {
      // An operator follows: the whole argument goes to the calculator,
      // with the value read so far in source form.
      bool number = ValueType == "e";
      // Takes the cached-plan path unless the value is a number whose text is not plain. Otherwise
      // the text is rebuilt: number "3" before "+4" gives "(3+4)"; a string value is quoted first.
      if (PlanCacheEnabled() && (!number || IsPlainNumberText(v))) {
        const char* rest = q;
        // The calculator takes everything up to the terminating NUL, so p is left at that NUL.
        p = q + std::char_traits<char>::length(q);
        return CalculateAfterTerm(*this, v, number, rest);
      }
      std::string expr = "(";
      expr += ValueType == "e" ? v : Quote(v);
      expr.append(q);
      expr += ')';
      p = q + std::char_traits<char>::length(q);
      return Calculate(expr);
    }
    break;
  }
  return v;
}

std::string TRakuBase::ElementAccess(THashNode* var, const char*& p) {
  // An index is a parenthesised calculation or a single term. The -1 given to StrictInteger lies
  // outside the range check below, so an index that comes out as -1 gives an empty result.
  auto readIndex = [&]() -> long long {
    ++p;  // "#"
    std::string v;
    if (*p == '(')
      v = Calculate(ReadParenthesised(p));
    else
      v = ReadTerm(p);
    return StrictInteger(v, -1);
  };
  long long row = readIndex();
  long long col = -1;
  bool hasCol = false;
  const char* q = p;
  SkipBlanks(q);
  // A second "#", even after blanks, gives a column. In "A#1#2", row 1 and column 2 reach Cell in
  // column-then-row order.
  if (*q == '#') {
    p = q;
    col = readIndex();
    hasCol = true;
  }
  TCsvDb dictTable;
  // A dictionary is indexed through a temporary CSV table built from its pairs text, and rows
  // index Rows from 0.
  if (var->Kind == KindDictionary) dictTable.LoadCsv(var->Dict() ? var->Dict()->PairsText() : var->Value());
  const TCsvDb& table = var->Kind == KindDictionary ? dictTable : var->Table();
  if (row < 0 || static_cast<std::size_t>(row) >= table.RowCount() || (hasCol && col < 0)) {
    ValueType = hasCol ? "" : "s";
    return std::string();
  }
  const TCsvCells& cells = table.Rows[row];
  if (hasCol) {
    std::string v = table.Cell(static_cast<std::size_t>(col), static_cast<std::size_t>(row));
    ValueType = GuessType(v);
    return v;
  }
  // A row with one cell gives that cell with a guessed type; a longer row gives its row text,
  // typed as a string.
  if (cells.size() == 1) {
    ValueType = GuessType(cells[0]);
    return cells[0];
  }
  SetTypeLetter(ValueType, 's');
  return TCsvDb::RowText(cells);
}

std::string TRakuBase::MemberAccess(THashNode* owner, const char*& p) {
  auto readKey = [&]() -> std::string {
    SkipBlanks(p);
    return ReadTerm(p);
  };
  switch (owner->Kind) {
    case KindVariable: {
      // If the variable's text names a dictionary or object, the access goes to that word;
      // otherwise the text itself is read as "key=value" lines.
      std::string key = readKey();
      // A variable may hold the name of a dictionary or a part.
      if (THashNode* other = Words.FindAny(owner->Value(), false);
          other && (other->Kind == KindDictionary || other->Kind == KindObject))
        return MemberOf(other, key);
      SetTypeLetter(ValueType, 's');
      return TextDictGet(owner->Value(), key);
    }
    case KindDictionary:
    case KindObject:
      return MemberOf(owner, readKey());
    default:
      Fail(Msg::NoDirectValue, {owner->Name});
  }
}

std::string TRakuBase::MemberOf(THashNode* owner, const std::string& key) {
  if (owner->Kind == KindDictionary) {
    if (!owner->Dict()) Fail(Msg::HashMissing, {owner->Name});
    // A missing key gives "" typed as a string rather than failing; a dictionary with no hash
    // fails.
    THashNode* entry = owner->Dict()->Find(key, false);
    if (!entry) {
      SetTypeLetter(ValueType, 's');
      return std::string();
    }
    SetTypeLetterOf(ValueType, entry->Info);
    return entry->Value();
  }
  if (owner->Kind == KindObject && Parts) return Parts->ReadProperty(*this, owner, key);
  Fail(Msg::NoDirectValue, {owner->Name});
}

void TRakuBase::WriteMember(const std::string& ownerName, const std::string& key, const std::string& value,
                            const std::string& type) {
  THashNode* owner = Words.FindAny(ownerName, false);
  // An unknown owner becomes a new dictionary at the current depth with an empty hash, so the
  // first member write creates it.
  if (!owner) {
    auto n = THashNode::Variable(ownerName, Sj("ハッシュ"), Depth(), false);
    n->Kind = KindDictionary;
    n->Info = Sj("ハッシュ");
    n->SetDict(std::make_shared<THash>());
    owner = n.get();
    Words.Add(std::move(n));
  }
  switch (owner->Kind) {
    case KindVariable:
      if (owner->Reserved) Fail(Msg::ReadOnly, {ownerName});
      // Reserved variables fail. An empty value removes the key's line, through TextDictSet.
      owner->SetValue(TextDictSet(owner->Value(), key, value));
      return;
    case KindDictionary: {
      if (!owner->Dict()) Fail(Msg::HashMissing, {owner->Name});
      // An existing entry takes both the new value and the new type; otherwise an entry is added
      // at the current depth.
      if (THashNode* entry = owner->Dict()->Find(key, false)) {
        entry->SetValue(value);
        entry->Info = type;
      } else {
        auto e = THashNode::Variable(key, value, Depth(), false);
        e->Info = type;
        owner->Dict()->Add(std::move(e));
      }
      return;
    }
    case KindObject:
      if (!Parts) Fail(Msg::CannotAssignTo, {ownerName});
      Parts->WriteProperty(*this, owner, key, value);
      return;
    default:
      Fail(Msg::CannotAssignTo, {ownerName});
  }
}

}  // namespace raku
