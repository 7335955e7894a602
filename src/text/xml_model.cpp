#include "text/xml_model.h"

#include <algorithm>

#include "base/sjis.h"
#include "core/errors.h"

namespace raku {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

char FoldAscii(char c, bool upper) {
  if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

std::string FoldChars(std::string_view s, bool upper) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t len = CharLen(out, i);
    if (len == 1) out[i] = FoldAscii(out[i], upper);
    i += len;
  }
  return out;
}

// The names this code page goes by; a document declared in any of them is
// read as it is.
bool IsThisCodePage(std::string_view encoding) {
  static const char* const kNames[] = {"shift_jis", "shift-jis",   "sjis",     "x-sjis",     "cp932",
                                       "ms932",     "windows-31j", "ms_kanji", "csshiftjis", "cswindows31j"};
  std::string lower = AsciiLowerChars(encoding);
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return lower == n; });
}

// The void elements of HTML: they never have content or an end tag.
bool IsHtmlVoid(std::string_view name) {
  static const char* const kNames[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                       "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; });
}

// The segments of a path key, split at the backslash character; empty
// segments (a leading, doubled or final backslash) are left out.
std::vector<std::string_view> KeySegments(std::string_view key) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= key.size();) {
    if (i == key.size() || key[i] == '\\') {
      if (i > start) out.push_back(key.substr(start, i - start));
      start = i + 1;
      if (i == key.size()) break;
      i += 1;
    } else {
      i += CharLen(key, i);
    }
  }
  return out;
}

TMXmlNode* FindChildElement(TMXmlNode& parent, std::string_view name) {
  if (!parent.HasChildren()) return nullptr;
  return parent.Children().Find(name);
}

// A value is written in double quotes, or in single quotes when it holds a
// double quote and no single one, so that it reads back as it was.
std::string QuoteValue(const std::string& value) {
  char q = value.find('"') != std::string::npos && value.find('\'') == std::string::npos ? '\'' : '"';
  return q + value + q;
}

std::string CdataText(std::string_view value) {
  // "]]>" would end the section: it is split between two sections, which
  // read back as two texts of the same element (read together again).
  return "<![CDATA[" + ReplaceAll(value, "]]>", "]]]]><![CDATA[>") + "]]>";
}

std::string NodeValueText(const TMXmlNode& text) { return text.Cdata ? CdataText(text.Value) : text.Value; }

// Texts the writer gives stay below this size: the indentation of a deeply
// nested document grows with the square of its depth.
constexpr std::size_t kMaxWritten = std::size_t{1} << 30;

void CheckWritten(const std::string& out) {
  if (out.size() > kMaxWritten) Fail(Msg::TextTooLarge);
}

// Writes every line of `text` (lines as SplitLines counts them) indented by
// `depth` TABs and ended by CR LF.
void WriteLines(std::string_view text, std::size_t depth, std::string& out) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  for (const auto& l : lines) {
    out.append(depth, '\t');
    out += l;
    out += "\r\n";
  }
  CheckWritten(out);
}

// Writes a node and everything below it, its lines indented by `depth`
// TABs. The tree is walked with a stack of its own, so a deep document does
// not exhaust the call stack.
void WriteNode(const TMXmlNode& top, std::size_t depth, std::string& out) {
  struct Frame {
    const TMXmlNode* element;  // an element whose children are being written
    std::size_t next;
  };
  std::vector<Frame> open;
  const TMXmlNode* node = &top;
  for (;;) {
    if (node) {
      std::size_t level = depth + open.size();
      if (node->NodeKind == TMXmlNode::Text) {
        WriteLines(NodeValueText(*node), level, out);
      } else {
        std::string head = "<" + node->Name;
        if (const TMXmlNodeList* attrs = node->AttributeList()) {
          for (std::size_t i = 0; i < attrs->Count(); ++i)
            head += " " + (*attrs)[i].Name + "=" + QuoteValue((*attrs)[i].Value);
        }
        const TMXmlNodeList* kids = node->ChildList();
        if (!kids || kids->Count() == 0) {
          WriteLines(head + "/>", level, out);
        } else if (kids->Count() == 1 && (*kids)[0].NodeKind == TMXmlNode::Text) {
          WriteLines(head + ">" + NodeValueText((*kids)[0]) + "</" + node->Name + ">", level, out);
        } else {
          WriteLines(head + ">", level, out);
          open.push_back({node, 0});
        }
      }
    }
    node = nullptr;
    if (open.empty()) return;
    Frame& f = open.back();
    const TMXmlNodeList& kids = *f.element->ChildList();
    if (f.next < kids.Count()) {
      node = &kids[f.next++];
    } else {
      std::string close = "</" + f.element->Name + ">";
      open.pop_back();
      WriteLines(close, depth + open.size(), out);
      if (open.empty()) return;
    }
  }
}

// Every leaf below `top`: its path (starting with top's name) and CR LF.
void WriteLeaves(const TMXmlNode& top, std::string& out) {
  struct Frame {
    const TMXmlNode* element;
    std::size_t next;
    std::size_t pathSize;  // the path's length up to this element
  };
  std::string path = top.Name;
  std::vector<Frame> open{{&top, 0, path.size()}};
  while (!open.empty()) {
    Frame& f = open.back();
    const TMXmlNodeList* kids = f.element->ChildList();
    path.resize(f.pathSize);
    if (!kids || kids->Count() == 0) {
      out += path + "\r\n";
      CheckWritten(out);
      open.pop_back();
      continue;
    }
    if (f.next == kids->Count()) {
      open.pop_back();
      continue;
    }
    const TMXmlNode& child = (*kids)[f.next++];
    path += '\\';
    if (child.NodeKind == TMXmlNode::Text) {
      out += path + "\r\n";
      CheckWritten(out);
      continue;
    }
    path += child.Name;
    open.push_back({&child, 0, path.size()});
  }
}

// Every element below `root` whose path from it matches `segs`, in document
// order.
void CollectAll(TMXmlNode& root, const std::vector<std::string_view>& segs, std::vector<TMXmlNode*>& out) {
  struct Item {
    TMXmlNode* element;
    std::size_t depth;  // segments matched
  };
  std::vector<Item> todo{{&root, 0}};
  while (!todo.empty()) {
    Item it = todo.back();
    todo.pop_back();
    if (it.depth == segs.size()) {
      out.push_back(it.element);
      continue;
    }
    if (!it.element->HasChildren()) continue;
    TMXmlNodeList& kids = it.element->Children();
    for (std::size_t i = kids.Count(); i-- > 0;) {
      if (kids[i].NodeKind == TMXmlNode::Element && EqualNoCase(kids[i].Name, segs[it.depth]))
        todo.push_back({&kids[i], it.depth + 1});
    }
  }
}

}  // namespace

std::size_t FindFrom(std::string_view s, std::string_view what, std::size_t pos) {
  for (std::size_t i = pos; i < s.size(); i += CharLen(s, i)) {
    if (s.compare(i, what.size(), what) == 0) return i;
  }
  return kNone;
}

std::string AsciiLowerChars(std::string_view s) { return FoldChars(s, false); }
std::string AsciiUpperChars(std::string_view s) { return FoldChars(s, true); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t la = CharLen(a, i), lb = CharLen(b, i);
    if (la != lb) return false;
    if (la == 1) {
      if (FoldAscii(a[i], true) != FoldAscii(b[i], true)) return false;
    } else if (a.compare(i, 2, b, i, 2) != 0) {
      return false;
    }
    i += la;
  }
  return true;
}

// ---- nodes

TMXmlNode& TMXmlNodeList::Add(std::unique_ptr<TMXmlNode> node) {
  items_.push_back(std::move(node));
  return *items_.back();
}

TMXmlNode* TMXmlNodeList::Find(std::string_view name) const {
  for (const auto& n : items_) {
    if (n->NodeKind != TMXmlNode::Text && EqualNoCase(n->Name, name)) return n.get();
  }
  return nullptr;
}

TMXmlNode::~TMXmlNode() {
  // Taken apart with a list of our own: a deeply nested tree would exhaust
  // the call stack if each node destroyed its children in turn.
  std::vector<std::unique_ptr<TMXmlNode>> pending;
  if (children_) children_->MoveAllTo(pending);
  while (!pending.empty()) {
    std::unique_ptr<TMXmlNode> n = std::move(pending.back());
    pending.pop_back();
    if (n->children_) n->children_->MoveAllTo(pending);
  }
}

void TMXmlNodeList::MoveAllTo(std::vector<std::unique_ptr<TMXmlNode>>& out) {
  for (auto& n : items_) out.push_back(std::move(n));
  items_.clear();
}

TMXmlNodeList& TMXmlNode::Children() {
  if (!children_) children_ = std::make_unique<TMXmlNodeList>();
  return *children_;
}

TMXmlNodeList& TMXmlNode::Attributes() {
  if (!attributes_) attributes_ = std::make_unique<TMXmlNodeList>();
  return *attributes_;
}

TMXmlNode& TMXmlNode::AddElement(std::string name) {
  return Children().Add(std::make_unique<TMXmlNode>(this, Element, std::move(name)));
}

TMXmlNode& TMXmlNode::AddText(std::string text, bool cdata) {
  TMXmlNode& t = Children().Add(std::make_unique<TMXmlNode>(this, Text, std::string(), std::move(text)));
  t.Cdata = cdata;
  return t;
}

void TMXmlNode::SetAttribute(std::string name, std::string value) {
  if (TMXmlNode* a = Attributes().Find(name)) {
    a->Value = std::move(value);
    return;
  }
  Attributes().Add(std::make_unique<TMXmlNode>(this, Attribute, std::move(name), std::move(value)));
}

// ---- the document

TMXmlDocument::TMXmlDocument() : root_(std::make_unique<TMXmlNode>(nullptr, TMXmlNode::Element, "XMLDocument")) {}

void TMXmlDocument::SetText(std::string_view text) {
  text_ = std::string(text);
  TMXmlParser(*this, text_).Parse();
}

void TMXmlDocument::SetRegenerate(bool on) {
  // The tree always stands for the stored text (SetText reads it at once),
  // so switching on needs no second reading.
  regenerate_ = on;
}

const std::string& TMXmlDocument::GetText() {
  if (regenerate_) text_ = Serialise();
  return text_;
}

std::string TMXmlDocument::Serialise() const {
  std::string out;
  if (!html_) WriteLines("<?xml version=\"" + version_ + "\" encoding=\"" + encoding_ + "\"?>", 0, out);
  if (const TMXmlNodeList* top = root_->ChildList()) {
    for (std::size_t i = 0; i < top->Count(); ++i) WriteNode((*top)[i], 0, out);
  }
  return out;
}

std::string TMXmlDocument::ElementText(const TMXmlNode& element) {
  std::string out;
  WriteNode(element, 0, out);
  return out;
}

TMXmlNode* TMXmlDocument::FindPath(std::string_view key) {
  std::vector<std::string_view> segs = KeySegments(key);
  if (segs.empty()) return nullptr;
  TMXmlNode* cur = root_.get();
  for (std::string_view seg : segs) {
    cur = FindChildElement(*cur, seg);
    if (!cur) return nullptr;
  }
  return cur;
}

TMXmlNode* TMXmlDocument::MakePath(std::string_view key) {
  std::vector<std::string_view> segs = KeySegments(key);
  if (segs.empty()) return nullptr;
  TMXmlNode* cur = root_.get();
  for (std::string_view seg : segs) {
    TMXmlNode* next = FindChildElement(*cur, seg);
    cur = next ? next : &cur->AddElement(std::string(seg));
  }
  return cur;
}

std::vector<TMXmlNode*> TMXmlDocument::FindAll(std::string_view key) {
  std::vector<TMXmlNode*> out;
  std::vector<std::string_view> segs = KeySegments(key);
  if (!segs.empty()) CollectAll(*root_, segs, out);
  return out;
}

std::string TMXmlDocument::LeafPaths() const {
  std::string out;
  if (const TMXmlNodeList* top = root_->ChildList()) {
    for (std::size_t i = 0; i < top->Count(); ++i) {
      if ((*top)[i].NodeKind == TMXmlNode::Element) WriteLeaves((*top)[i], out);
    }
  }
  return out;
}

// ---- the parser

void TMXmlParser::SkipSpace() {
  while (pos_ < s_.size() && IsXmlSpace(s_[pos_])) ++pos_;
}

std::string_view TMXmlParser::SkipPast(std::string_view end) {
  std::size_t start = pos_;
  std::size_t e = FindFrom(s_, end, pos_);
  if (e == kNone) {
    pos_ = s_.size();
    return s_.substr(start);
  }
  pos_ = e + end.size();
  return s_.substr(start, e - start);
}

std::string TMXmlParser::ReadName() {
  std::size_t start = pos_;
  while (pos_ < s_.size() && !IsXmlSpace(s_[pos_]) && s_[pos_] != '>') pos_ += CharLen(s_, pos_);
  return std::string(s_.substr(start, pos_ - start));
}

void TMXmlParser::ReadAttributes(Tag& tag) {
  for (;;) {
    SkipSpace();
    if (pos_ >= s_.size()) return;  // the end of the text closes the tag
    if (s_[pos_] == '>') {
      ++pos_;
      return;
    }
    std::size_t start = pos_;
    while (pos_ < s_.size() && !IsXmlSpace(s_[pos_]) && s_[pos_] != '=' && s_[pos_] != '>') pos_ += CharLen(s_, pos_);
    std::string name(s_.substr(start, pos_ - start));
    std::size_t afterName = pos_;
    SkipSpace();
    if (pos_ >= s_.size() || s_[pos_] != '=') {
      pos_ = afterName;
      if (name == "?" || name == "/") {
        tag.name += name;
        continue;
      }
      Fail(Msg::XmlBareWord, {name});
    }
    if (name.empty()) Fail(Msg::XmlBareWord, {"="});
    ++pos_;  // "="
    SkipSpace();
    std::string value;
    if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) {
      char quote[2] = {s_[pos_], '\0'};
      std::size_t e = FindFrom(s_, quote, pos_ + 1);
      if (e == kNone) Fail(Msg::XmlValueUnterminated, {name});
      value = std::string(s_.substr(pos_ + 1, e - pos_ - 1));
      pos_ = e + 1;
    } else {
      std::size_t v = pos_;
      while (pos_ < s_.size() && !IsXmlSpace(s_[pos_]) && s_[pos_] != '/' && s_[pos_] != '>' && s_[pos_] != '?')
        pos_ += CharLen(s_, pos_);
      value = std::string(s_.substr(v, pos_ - v));
    }
    tag.attributes.emplace_back(std::move(name), std::move(value));
  }
}

void TMXmlParser::Parse() {
  doc_.root_ = std::make_unique<TMXmlNode>(nullptr, TMXmlNode::Element, "XMLDocument");
  doc_.html_ = false;
  doc_.version_ = "1.0";
  doc_.encoding_ = "Shift_JIS";
  pos_ = 0;
  SkipSpace();
  if (pos_ >= s_.size()) return;  // an empty document is an XML document
  if (s_[pos_] == '<') {
    ++pos_;
    Tag tag{ReadName(), {}};
    std::string lower = AsciiLowerChars(tag.name);
    if (lower == "?xml" || lower == "?xml?") {
      ReadAttributes(tag);
      if (AsciiLowerChars(tag.name) == "?xml?") {
        for (auto& [name, value] : tag.attributes) {
          if (EqualNoCase(name, "version")) doc_.version_ = value;
          if (EqualNoCase(name, "encoding")) {
            if (!IsThisCodePage(value)) Fail(Msg::XmlNotShiftJis);
            doc_.encoding_ = value;
          }
        }
        ReadContent();
        return;
      }
    }
  }
  doc_.html_ = true;
  pos_ = 0;
  ReadContent();
}

void TMXmlParser::ReadContent() {
  TMXmlNode* cur = doc_.root_.get();
  for (;;) {
    SkipSpace();
    if (pos_ >= s_.size()) return;
    if (s_[pos_] != '<') {
      std::size_t e = FindFrom(s_, "<", pos_);
      if (e == kNone) e = s_.size();
      std::string_view text = TrimBlank(s_.substr(pos_, e - pos_));
      if (!text.empty()) cur->AddText(std::string(text));
      pos_ = e;
      continue;
    }
    ++pos_;
    std::size_t nameStart = pos_;
    if (s_.compare(pos_, 3, "!--") == 0) {
      pos_ += 3;
      SkipPast("-->");
      continue;
    }
    if (s_.compare(pos_, 8, "![CDATA[") == 0) {
      pos_ += 8;
      std::string_view content = SkipPast("]]>");
      if (!content.empty()) cur->AddText(std::string(content), true);
      continue;
    }
    Tag tag{ReadName(), {}};
    if (tag.name.empty() || tag.name[0] == '!') {  // declarations, and a "<" with no name after it
      SkipPast(">");
      continue;
    }
    if (tag.name[0] == '?') {  // processing instructions
      pos_ = nameStart;
      SkipPast("?>");
      continue;
    }
    ReadAttributes(tag);
    if (tag.name[0] == '/') {
      if (EqualNoCase(std::string_view(tag.name).substr(1), cur->Name)) {
        if (!cur->Parent) Fail(Msg::XmlTagMismatch, {tag.name});
        cur = cur->Parent;
      }
      continue;
    }
    std::string name = doc_.html_ ? AsciiLowerChars(tag.name) : tag.name;
    bool empty = false;
    if (EndsWithChar(name, "/")) {
      name.pop_back();
      empty = true;
    }
    if (doc_.html_ && IsHtmlVoid(name)) empty = true;
    TMXmlNode& element = cur->AddElement(std::move(name));
    for (auto& [n, v] : tag.attributes)
      element.Attributes().Add(std::make_unique<TMXmlNode>(&element, TMXmlNode::Attribute, n, v));
    if (!empty) cur = &element;
  }
}

}  // namespace raku
