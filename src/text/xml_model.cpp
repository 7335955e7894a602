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

void AppendLines(std::string_view text, std::vector<std::string>& out, std::string_view indent) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  for (auto& l : lines) out.push_back(std::string(indent) + l);
}

// The lines of a node as the serialiser writes them, without line ends.
void NodeLines(const TMXmlNode& node, std::vector<std::string>& out, std::string_view indent) {
  if (node.NodeKind == TMXmlNode::Text) {
    AppendLines(NodeValueText(node), out, indent);
    return;
  }
  std::string head = "<" + node.Name;
  if (node.HasAttributes()) {
    TMXmlNodeList& attrs = const_cast<TMXmlNode&>(node).Attributes();
    for (std::size_t i = 0; i < attrs.Count(); ++i) head += " " + attrs[i].Name + "=" + QuoteValue(attrs[i].Value);
  }
  if (!node.HasChildren()) {
    out.push_back(std::string(indent) + head + "/>");
    return;
  }
  TMXmlNodeList& kids = const_cast<TMXmlNode&>(node).Children();
  if (kids.Count() == 1 && kids[0].NodeKind == TMXmlNode::Text) {
    AppendLines(head + ">" + NodeValueText(kids[0]) + "</" + node.Name + ">", out, indent);
    return;
  }
  out.push_back(std::string(indent) + head + ">");
  std::string inner = std::string(indent) + "\t";
  for (std::size_t i = 0; i < kids.Count(); ++i) NodeLines(kids[i], out, inner);
  out.push_back(std::string(indent) + "</" + node.Name + ">");
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void CollectLeaves(const TMXmlNode& element, const std::string& path, std::string& out) {
  if (!element.HasChildren()) {
    out += path + "\r\n";
    return;
  }
  TMXmlNodeList& kids = const_cast<TMXmlNode&>(element).Children();
  for (std::size_t i = 0; i < kids.Count(); ++i) {
    if (kids[i].NodeKind == TMXmlNode::Text)
      out += path + "\\\r\n";
    else
      CollectLeaves(kids[i], path + "\\" + kids[i].Name, out);
  }
}

void CollectAll(TMXmlNode& from, const std::vector<std::string_view>& segs, std::size_t depth,
                std::vector<TMXmlNode*>& out) {
  if (depth == segs.size()) {
    out.push_back(&from);
    return;
  }
  if (!from.HasChildren()) return;
  TMXmlNodeList& kids = from.Children();
  for (std::size_t i = 0; i < kids.Count(); ++i) {
    if (kids[i].NodeKind == TMXmlNode::Element && EqualNoCase(kids[i].Name, segs[depth]))
      CollectAll(kids[i], segs, depth + 1, out);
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
  std::vector<std::string> lines;
  if (!html_) lines.push_back("<?xml version=\"" + version_ + "\" encoding=\"" + encoding_ + "\"?>");
  if (root_->HasChildren()) {
    TMXmlNodeList& top = root_->Children();
    for (std::size_t i = 0; i < top.Count(); ++i) NodeLines(top[i], lines, "");
  }
  return JoinLines(lines);
}

std::string TMXmlDocument::ElementText(const TMXmlNode& element) {
  std::vector<std::string> lines;
  NodeLines(element, lines, "");
  return JoinLines(lines);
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
  if (!segs.empty()) CollectAll(*root_, segs, 0, out);
  return out;
}

std::string TMXmlDocument::LeafPaths() const {
  std::string out;
  if (!root_->HasChildren()) return out;
  TMXmlNodeList& top = root_->Children();
  for (std::size_t i = 0; i < top.Count(); ++i) {
    if (top[i].NodeKind == TMXmlNode::Element) CollectLeaves(top[i], top[i].Name, out);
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
