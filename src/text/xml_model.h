// A small document model for XML and HTML-like text, on Shift-JIS bytes as
// they are: no entity is decoded and nothing is escaped. A command builds a
// fresh document from a text, reads or changes it, and takes the text back.
//
// Reading (TMXmlParser) is tolerant: a text that does not start with an
// "<?xml ...?>" header is read as HTML (tag names lower-cased, the void
// elements of HTML empty); end tags that close nothing are ignored, elements
// left open are closed by the end of the text; comments, declarations and
// processing instructions add nothing, CDATA sections become text. Only a
// foreign encoding, an unterminated quoted value, a bare word among the
// attributes and an end tag of the root itself are errors (EPlain).
//
// Writing (GetText with the regenerate switch on) gives a list of lines, each
// ended by CR LF: the header (XML only), then every element on lines of its
// own, children indented by one TAB; an element holding a single text is
// written on one line.
//
// Names are compared without regard to the case of ASCII letters only,
// character by character (a two-byte character is never folded). Paths such
// as A\B\C are split at the backslash character, never at the second byte of
// a character such as 表; empty segments are skipped.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

class TMXmlNode;

// An ordered list of nodes that it owns.
class TMXmlNodeList {
 public:
  std::size_t Count() const { return items_.size(); }
  TMXmlNode& operator[](std::size_t i) const { return *items_[i]; }
  TMXmlNode& Add(std::unique_ptr<TMXmlNode> node);
  // The first element or attribute whose name equals `name` without regard
  // to ASCII case, or nullptr.
  TMXmlNode* Find(std::string_view name) const;
  void Clear() { items_.clear(); }
  // Hands every node over to `out`, leaving the list empty.
  void MoveAllTo(std::vector<std::unique_ptr<TMXmlNode>>& out);

 private:
  std::vector<std::unique_ptr<TMXmlNode>> items_;
};

class TMXmlNode {
 public:
  enum Kind { Element = 1, Attribute = 2, Text = 3 };

  TMXmlNode(TMXmlNode* parent, Kind kind, std::string name, std::string value = {})
      : Parent(parent), NodeKind(kind), Name(std::move(name)), Value(std::move(value)) {}
  ~TMXmlNode();
  TMXmlNode(const TMXmlNode&) = delete;
  TMXmlNode& operator=(const TMXmlNode&) = delete;

  TMXmlNode* Parent;
  Kind NodeKind;
  std::string Name;    // empty for a text
  std::string Value;   // the text, or the attribute's value
  bool Cdata = false;  // a text read from (and written back as) a CDATA section

  bool HasChildren() const { return children_ && children_->Count() > 0; }
  bool HasAttributes() const { return attributes_ && attributes_->Count() > 0; }
  // Created on first use.
  TMXmlNodeList& Children();
  TMXmlNodeList& Attributes();
  // The lists when they exist, else nullptr.
  const TMXmlNodeList* ChildList() const { return children_.get(); }
  const TMXmlNodeList* AttributeList() const { return attributes_.get(); }

  TMXmlNode& AddElement(std::string name);
  TMXmlNode& AddText(std::string text, bool cdata = false);
  // Sets an attribute, updating one of the same name (ASCII case aside).
  void SetAttribute(std::string name, std::string value);

 private:
  std::unique_ptr<TMXmlNodeList> children_;
  std::unique_ptr<TMXmlNodeList> attributes_;
};

class TMXmlDocument {
 public:
  TMXmlDocument();

  // Stores the text and reads it into the tree; EPlain on the errors above.
  void SetText(std::string_view text);
  // When on, GetText writes the text afresh from the tree.
  void SetRegenerate(bool on);
  const std::string& GetText();

  // The first element along the path, or nullptr (also for a key without
  // segments).
  TMXmlNode* FindPath(std::string_view key);
  // The element along the path, creating missing elements as last children
  // on the way; nullptr for a key without segments.
  TMXmlNode* MakePath(std::string_view key);
  // Every element that matches the path, same-named siblings at every
  // level, in document order.
  std::vector<TMXmlNode*> FindAll(std::string_view key);
  // For every leaf below each top-level element, its path joined with "\";
  // an element holding text gives its path and a final "\". One line each,
  // every line ended by CR LF.
  std::string LeafPaths() const;

  // One element written as the serialiser writes it, each line ended by CR LF.
  static std::string ElementText(const TMXmlNode& element);

  TMXmlNode& Root() { return *root_; }
  bool Html() const { return html_; }
  const std::string& Version() const { return version_; }
  const std::string& Encoding() const { return encoding_; }

 private:
  friend class TMXmlParser;
  std::string Serialise() const;

  std::string text_;
  bool regenerate_ = false;
  std::string version_ = "1.0";
  std::string encoding_ = "Shift_JIS";
  bool html_ = false;
  std::unique_ptr<TMXmlNode> root_;
};

// Reads a text into a document's tree (see the top of this file).
class TMXmlParser {
 public:
  TMXmlParser(TMXmlDocument& doc, std::string_view text) : doc_(doc), s_(text) {}
  void Parse();

 private:
  struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
  };

  void SkipSpace();
  // Reads the name of the tag whose "<" is at pos_ (pos_ then stands after it).
  std::string ReadName();
  // Reads attributes up to and including the closing ">" (or the end of the
  // text); a bare "?" or "/" is appended to the tag's name.
  void ReadAttributes(Tag& tag);
  // Moves past the first `end` at or after pos_, or to the end of the text;
  // returns the text skipped over (without `end`).
  std::string_view SkipPast(std::string_view end);
  void ReadContent();

  TMXmlDocument& doc_;
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Helpers shared with the HTML commands.
// The first `what` at or after `pos` (a character start) that begins on a
// character start, walking from `pos` (not from the start of the text); npos
// when there is none.
std::size_t FindFrom(std::string_view s, std::string_view what, std::size_t pos);
// ASCII letters lower-cased (or upper-cased), character by character.
std::string AsciiLowerChars(std::string_view s);
std::string AsciiUpperChars(std::string_view s);
// Equal when ASCII letters are folded, character by character.
bool EqualNoCase(std::string_view a, std::string_view b);
// Blank, TAB, CR or LF.
inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace raku
