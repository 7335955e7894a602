#include "text/xml_model.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "core/errors.h"
#include "text/html_commands.h"

namespace raku {
namespace {

// The tree in one line: elements as name(attr=value;...)[children], texts in
// quotes (CDATA as c"..."), in UTF-8.
std::string Shape(TMXmlNode& node) {
  if (node.NodeKind == TMXmlNode::Text) return (node.Cdata ? "c\"" : "\"") + SjisToUtf8(node.Value) + "\"";
  std::string out = SjisToUtf8(node.Name);
  if (node.HasAttributes()) {
    out += "(";
    for (std::size_t i = 0; i < node.Attributes().Count(); ++i) {
      if (i) out += ";";
      out += SjisToUtf8(node.Attributes()[i].Name) + "=" + SjisToUtf8(node.Attributes()[i].Value);
    }
    out += ")";
  }
  if (node.HasChildren()) {
    out += "[";
    for (std::size_t i = 0; i < node.Children().Count(); ++i) {
      if (i) out += ",";
      out += Shape(node.Children()[i]);
    }
    out += "]";
  }
  return out;
}

std::string Parsed(const std::string& utf8, bool* html = nullptr) {
  TMXmlDocument doc;
  doc.SetText(Utf8ToSjis(utf8));
  if (html) *html = doc.Html();
  return Shape(doc.Root());
}

TEST(XmlParser, Trees) {
  struct Case {
    const char* text;
    const char* shape;
    bool html;
  };
  const Case cases[] = {
      {"", "XMLDocument", false},
      {" \r\n\t", "XMLDocument", false},
      {"<?xml version=\"1.0\"?><r><a>1</a><a>2</a></r>", "XMLDocument[r[a[\"1\"],a[\"2\"]]]", false},
      {"<?XML version='1.0'?>\r\n<R/>", "XMLDocument[R]", false},
      // layout between tags is no text; texts are trimmed
      {"<r>\r\n\t<a> x y </a>\r\n\t<b/>\r\n</r>\r\n", "XMLDocument[r[a[\"x y\"],b]]", true},
      // text before the first tag makes the text HTML
      {"前<A HREF=x>リンク</A>後", "XMLDocument[\"前\",a(HREF=x)[\"リンク\"],\"後\"]", true},
      {"<P>a<BR>b<Img src=\"i.png\">c<input type=text>d</p>",
       "XMLDocument[p[\"a\",br,\"b\",img(src=i.png),\"c\",input(type=text),\"d\"]]", true},
      // void elements are HTML only
      {"<?xml version=\"1.0\"?><r><br>x</br></r>", "XMLDocument[r[br[\"x\"]]]", false},
      // quoted values may hold ">" and the other quote; blanks around "="
      {"<?xml version=\"1.0\"?><a x = \"1>2\" y='say \"hi\"' z=3/>", "XMLDocument[a(x=1>2;y=say \"hi\";z=3)]", false},
      // comments, declarations, processing instructions, CDATA
      {"<?xml version=\"1.0\"?><!DOCTYPE r><?pi a > b?><r><!-- <a> > --><![CDATA[<b>&amp;]]></r>",
       "XMLDocument[r[c\"<b>&amp;\"]]", false},
      // end tags compared without ASCII case; those that close nothing are ignored; elements left
      // open are closed by the end
      {"<?xml version=\"1.0\"?><R><a></x></A><b>", "XMLDocument[R[a,b]]", false},
      // 表 and ソ end in the byte of a backslash; テ and ウ differ in the case bit of their second byte
      {"<?xml version=\"1.0\"?><表 ソ=\"表\"><テ/></表><ウ>", "XMLDocument[表(ソ=表)[テ],ウ]", false},
      // a "<" with no name adds nothing
      {"<r>< a></r>", "XMLDocument[r]", true},
  };
  for (const auto& c : cases) {
    bool html = false;
    EXPECT_EQ(Parsed(c.text, &html), c.shape) << c.text;
    EXPECT_EQ(html, c.html) << c.text;
  }
}

TEST(XmlParser, Errors) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?><r/>", "Shift_JIS以外の文字は処理できません。"},
      {"<r><a x=\"1></a></r>", "アトリビュート \"x\"の値が\"で終わっていません。"},
      {"<r><a x='1></a></r>", "アトリビュート \"x\"の値が\"で終わっていません。"},
      {"<p><input checked></p>", "アトリビュートの読み込みで,不正な文字列\"checked\"があります。"},
      {"<p><a =\"1\"></p>", "アトリビュートの読み込みで,不正な文字列\"=\"があります。"},
      {"<?xml version=\"1.0\"?><r/></XMLDOCUMENT>", "タグが対応していません。</XMLDOCUMENT>"},
  };
  for (const auto& c : cases) {
    TMXmlDocument doc;
    try {
      doc.SetText(Utf8ToSjis(c.text));
      ADD_FAILURE() << "no error: " << c.text;
    } catch (const EPlain& e) {
      EXPECT_EQ(SjisToUtf8(e.message), c.message) << c.text;
    }
  }
}

// Every prefix of a document is read without reading past its end (the
// sanitizer build sees any such read), and a text that ends in a lone lead
// byte inside a name, a value or a text is read too.
TEST(XmlParser, TruncatedTexts) {
  const std::string whole = Utf8ToSjis(
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><?pi x?><!DOCTYPE r><r a=\"表\" b='ソ' c=d>"
      "<!-- 注 --><![CDATA[デ]]><表>テ</表><br/></r>");
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    std::string prefix = whole.substr(0, n);
    TMXmlDocument doc;
    try {
      doc.SetText(prefix);
      doc.SetRegenerate(true);
      doc.GetText();
      doc.LeafPaths();
    } catch (const EPlain&) {
      // an unterminated quoted value
    }
  }
  for (const char* tail : {"<r\x95", "<r a=\x95", "<r>\x95", "<r a=\"\x95", "<\x95"}) {
    std::string text = std::string("<?xml version=\"1.0\"?>") + tail;
    std::string heap(text);  // on the heap, so a read past the end is seen
    TMXmlDocument doc;
    try {
      doc.SetText(heap);
    } catch (const EPlain&) {
    }
  }
}

// Written and read again, a document comes back the same: the tree, and the
// text written from it.
TEST(XmlSerialiser, RoundTrip) {
  const char* const docs[] = {
      "<?xml version=\"1.0\"?><r><a>1</a><a>2</a></r>",
      "<?xml version=\"1.0\"?><表><ソ 名=\"値\">テキスト</ソ><空/></表><二つ目>x</二つ目>",
      "<?xml version=\"1.0\"?><r><a>一<b/>二</a><c><d><e>深い</e></d></c></r>",
      "<?xml version=\"1.0\"?><r><![CDATA[<x>]]><a><![CDATA[a]]]]><![CDATA[>b]]></a></r>",
      "<?xml version=\"1.0\"?><r q='say \"hi\"' p=\"it's\"/>",
      "前書き<html><body><p class=x>本文<br>次</p></body></html>",
  };
  for (const char* d : docs) {
    TMXmlDocument first;
    first.SetText(Utf8ToSjis(d));
    first.SetRegenerate(true);
    std::string written = first.GetText();
    TMXmlDocument second;
    second.SetText(written);
    EXPECT_EQ(Shape(second.Root()), Shape(first.Root())) << d;
    second.SetRegenerate(true);
    EXPECT_EQ(second.GetText(), written) << d;
    // every line ends in one CR LF, and none is empty
    EXPECT_TRUE(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0) << d;
    EXPECT_EQ(written.find("\r\n\r\n"), std::string::npos) << d;
  }
}

TEST(XmlSerialiser, Layout) {
  TMXmlDocument doc;
  doc.SetText(Utf8ToSjis("<?xml version=\"1.0\"?><r x=\"1\"><a>t</a><b/><c>u<d/></c></r>"));
  doc.SetRegenerate(true);
  EXPECT_EQ(SjisToUtf8(doc.GetText()),
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
            "<r x=\"1\">\r\n"
            "\t<a>t</a>\r\n"
            "\t<b/>\r\n"
            "\t<c>\r\n"
            "\t\tu\r\n"
            "\t\t<d/>\r\n"
            "\t</c>\r\n"
            "</r>\r\n");
  // a text of several lines: each of its lines is indented, a final line break adds no line
  TMXmlNode* c = doc.FindPath(Utf8ToSjis("r\\c"));
  ASSERT_NE(c, nullptr);
  c->Children()[0].Value = "l1\r\nl2\r\n";
  EXPECT_EQ(TMXmlDocument::ElementText(*c), "<c>\r\n\tl1\r\n\tl2\r\n\t<d/>\r\n</c>\r\n");
}

TEST(XmlPaths, FindMakeAll) {
  TMXmlDocument doc;
  doc.SetText(Utf8ToSjis("<?xml version=\"1.0\"?><表><ソ>1</ソ><ソ>2</ソ><表ソ><ソ>3</ソ></表ソ></表>"));
  // keys split at the backslash character, not at the second byte of 表 or ソ
  TMXmlNode* found = doc.FindPath(Utf8ToSjis("表\\表ソ\\ソ"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Shape(*found), "ソ[\"3\"]");
  EXPECT_EQ(doc.FindPath(Utf8ToSjis("表ソ")), nullptr);
  EXPECT_EQ(doc.FindAll(Utf8ToSjis("\\表\\\\ソ\\")).size(), 2u);  // empty segments skipped
  EXPECT_EQ(doc.FindPath(""), nullptr);
  EXPECT_EQ(doc.FindPath("\\"), nullptr);
  EXPECT_EQ(doc.MakePath("\\\\"), nullptr);
  TMXmlNode* made = doc.MakePath(Utf8ToSjis("表\\新\\\\葉\\"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(SjisToUtf8(made->Name), "葉");
  EXPECT_EQ(SjisToUtf8(doc.LeafPaths()), "表\\ソ\\\r\n表\\ソ\\\r\n表\\表ソ\\ソ\\\r\n表\\新\\葉\r\n");
}

// A deeply nested document is read, searched, listed and taken apart
// without running out of call stack; written, it reads back the same.
TEST(XmlPaths, DeepDocuments) {
  const std::size_t depth = 200000;
  std::string text = "<?xml version=\"1.0\"?>";
  std::string key;
  for (std::size_t i = 0; i < depth; ++i) {
    text += "<a>";
    key += "a\\";
  }
  text += "x";
  {
    TMXmlDocument doc;
    doc.SetText(text);
    EXPECT_EQ(doc.LeafPaths(), key + "\r\n");
    std::vector<TMXmlNode*> all = doc.FindAll(key);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->Children()[0].Value, "x");
    EXPECT_EQ(doc.MakePath(key), all[0]);
  }
  std::string small = "<?xml version=\"1.0\"?>";
  std::string smallKey;
  for (int i = 0; i < 3000; ++i) {
    small += "<b i=\"1\">";
    smallKey += "b\\";
  }
  small += "y";
  TMXmlDocument doc;
  doc.SetText(small);
  doc.SetRegenerate(true);
  std::string written = doc.GetText();
  TMXmlDocument again;
  again.SetText(written);
  again.SetRegenerate(true);
  EXPECT_EQ(again.GetText(), written);
  TMXmlNode* leaf = again.FindPath(smallKey);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->Children()[0].Value, "y");
}

TEST(HtmlScan, CutOutTags) {
  struct Case {
    const char* text;
    const char* tag;
    const char* result;
  };
  const Case cases[] = {
      {"<div>a<div>b</div></div><div>c</div>", "div", "<div>a<div>b</div></div>\r\n<div>c</div>\r\n"},
      // a self-closing element of the same name inside is no nesting
      {"<div>a<div/>b</div>", "<DIV>", "<div>a<div/>b</div>\r\n"},
      // the end of the text closes a start or an end tag
      {"x<div class=a", "div", "<div class=a\r\n"},
      {"<b>x</b", "b", "<b>x</b\r\n"},
      {"x<b", "b", "<b\r\n"},
      {"<b>x</bb>", "b", "<b>\r\n"},
      {"<表>1</表><表ソ>2</表ソ>", "表", "<表>1</表>\r\n"},
      {"<a>", "", ""},
      {"<a>", "<>", ""},
      {"<a>\x95", "a\x95", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SjisToUtf8(CutOutTags(Utf8ToSjis(c.text), Utf8ToSjis(c.tag))), c.result) << c.text;
  }
}

}  // namespace
}  // namespace raku
