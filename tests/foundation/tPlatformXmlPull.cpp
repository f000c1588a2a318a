// The pull reader's tokeniser: which documents are well-formed, what the
// texts and attribute values of elements are, how children are passed, and
// the other encodings. Expected values follow the usual XML rules by hand.
#include <gtest/gtest.h>

#include "foundation/PlatformXmlPull.h"

#include <QStringEncoder>

#include <string>
#include <vector>

namespace tPlatformXmlPull_ {

using platform::TXmlPullDocument;
using platform::TXmlTag;
using platform::TXmlText;

// Returns an empty string both for a missing and for an empty text; AFound tells them apart. The
// decoded result is copied into a std::string before the local scratch buffer goes.
std::string TextOf(const TXmlPullDocument& ADocument, const TXmlTag& ATag, bool* AFound = nullptr)
{
    TXmlText text;
    const char* after = nullptr;
    const bool found = ADocument.Text(ATag, text, after);
    if (AFound)
        *AFound = found;
    std::string scratch;
    return found ? std::string(platform::DecodeXmlText(text, scratch)) : std::string();
}

// The root of a checked document.
TXmlTag RootOf(TXmlPullDocument& ADocument)
{
    int64_t offset = 0;
    QString fault;
    // Check comes before Root because it builds the table that gives the root its Index; without
    // it the tag carries NoIndex and is read from the bytes.
    EXPECT_TRUE(ADocument.Check(offset, fault)) << fault.toStdString() << " at " << offset;
    TXmlTag root;
    EXPECT_TRUE(ADocument.Root(root));
    return root;
}

// The children of AParent walked with a cursor, recursively: name ("/"
// for an empty one), text in [], children in {}, the two bytes behind it.
std::string Walk(const TXmlPullDocument& ADocument, const TXmlTag& AParent)
{
    // Each level of the recursion has its own cursor, so walking the grandchildren leaves the
    // position among the children alone.
    std::string out;
    platform::TXmlCursor cursor = ADocument.ContentOf(AParent);
    TXmlTag child;
    while (ADocument.NextChild(cursor, child)) {
        const char* end = ADocument.After(child);
        // Two bytes can be read behind any child, since at least the "</" of its parent follows.
        out += std::string(child.Name()) + (child.Empty ? "/" : "") + "[" + TextOf(ADocument, child) + "]{" +
               Walk(ADocument, child) + "}" + std::string(end, 2) + " ";
        // Tells the cursor where the child ends, so that the next round starts behind it and not
        // among its children.
        ADocument.Pass(cursor, child, end);
    }
    return out;
}

} // namespace tPlatformXmlPull_

using namespace tPlatformXmlPull_;

// Check is more lenient than the XML standard: text behind the root, a second root element and an
// empty document all pass.
TEST(PlatformXmlPull, ChecksTheWholeDocument)
{
    // The long well-formed row hides a '>' in an attribute value and in an entity value of the
    // DOCTYPE, and an "</a>" in a CDATA section. None of them may end its markup early.
    const struct
    {
        const char* Document;
        const char* Fault; // nullptr: well-formed
    } cases[] = {
        {"<a/>", nullptr},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c -->\n"
         "<!DOCTYPE a [<!ENTITY x \"y>\">]><a b='1' c=\"2 > 1\">t<![CDATA[</a>]]></a >\ntrailing text",
         nullptr},
        {"<a></a>\n<b/>", nullptr},
        {"", nullptr},
        {"<a><b></a>", "End-Tag passt nicht zum Start-Tag"},
        {"</a>", "End-Tag passt nicht zum Start-Tag"},
        {"<ab></a>", "End-Tag passt nicht zum Start-Tag"},
        {"<a></a x>", "fehlerhaftes End-Tag"},
        {"<a><b>", "unerwartetes Ende der Daten"},
        {"<a x=1/>", "fehlerhaftes Attribut"},
        {"<a x='1'y='2'/>", "fehlerhaftes Attribut"},
        {"<a x='1/>", "fehlerhaftes Attribut"},
        {"<a/ >", "fehlerhaftes Start-Tag"},
        {"<a><!-- x </a>", "fehlerhafter Kommentar"},
        {"<a><!- x --></a>", "fehlerhafter Kommentar"},
        {"<a><![CDATA[x</a>", "fehlerhafter CDATA-Abschnitt"},
        {"<a><![CDAT[x]]></a>", "fehlerhafter CDATA-Abschnitt"},
        {"<a><?pi x</a>", "fehlerhafte Verarbeitungsanweisung"},
        {"<a><?xml version='1.0'?></a>", "fehlerhafte Verarbeitungsanweisung"},
        {"<a><!DOCTYPE a></a>", "fehlerhafte Dokumenttyp-Deklaration"},
        {"<a>< b/></a>", "unbekanntes Tag"},
        {"<a><!X></a>", "unbekanntes Tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Document);
        TXmlPullDocument document{QByteArray(c.Document)};
        int64_t offset = -1;
        QString fault;
        EXPECT_EQ(document.Check(offset, fault), c.Fault == nullptr);
        if (c.Fault) {
            EXPECT_EQ(fault, QString::fromUtf8(c.Fault));
        }
    }
    // The document ends at its first NUL byte.
    TXmlPullDocument cut{QByteArray("<a>x</a>\0<b>", 12)};
    // The array has 12 bytes: 8 for the element, the NUL and 3 for an unclosed "<b>", which would
    // fail the check if it were read.
    EXPECT_EQ(TextOf(cut, RootOf(cut)), "x");
    TXmlPullDocument empty{QByteArray("<!-- nothing -->")};
    int64_t offset = 0;
    QString fault;
    EXPECT_TRUE(empty.Check(offset, fault));
    TXmlTag root;
    // Passing the check does not promise a root, so the result of Root has to be tested as well.
    EXPECT_FALSE(empty.Root(root));
}

TEST(PlatformXmlPull, FaultsAreReportedAtTheirBytePosition)
{
    // Positions counted by hand: an end tag that does not match at its
    // "</", a bad end tag at the byte that should have been its ">", a bad
    // start tag at its "<"; elements with text and with children alike.
    const struct
    {
        const char* Document;
        // In "<a></a x>" the end tag starts at 3, but the fault lies at 7, where 'x' stands in
        // place of '>'. In the row with x=1 the attribute is bad, and the offset is 11, the '<' of
        // its start tag.
        int64_t Offset;
        const char* Fault;
    } cases[] = {
        {"<a><b></a>", 6, "End-Tag passt nicht zum Start-Tag"},
        {"<ab></a>", 4, "End-Tag passt nicht zum Start-Tag"},
        {"<a>text</ab>", 7, "End-Tag passt nicht zum Start-Tag"},
        {"<a><b/></ab>", 7, "End-Tag passt nicht zum Start-Tag"},
        {"</a>", 0, "End-Tag passt nicht zum Start-Tag"},
        {"<a></a x>", 7, "fehlerhaftes End-Tag"},
        {"<a><b/></a  x>", 12, "fehlerhaftes End-Tag"},
        {"<r>\n  <a>t</a>\n  <b>u</c>\n</r>", 21, "End-Tag passt nicht zum Start-Tag"},
        {"<r><a>1</a><b x=1/></r>", 11, "fehlerhaftes Attribut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Document);
        TXmlPullDocument document{QByteArray(c.Document)};
        // -1 is no position, so a Check that never sets the offset fails even where 0 is expected.
        int64_t offset = -1;
        QString fault;
        EXPECT_FALSE(document.Check(offset, fault));
        EXPECT_EQ(offset, c.Offset);
        EXPECT_EQ(fault, QString::fromUtf8(c.Fault));
    }
}

// The text of an element is its first run that is more than white space, kept with its own blanks;
// later runs are not joined to it. A blank run, a comment or a child before it is passed over, and
// a CDATA section counts as a run, which is why "tail" is missing.
TEST(PlatformXmlPull, TextsResolveReferencesLineEndsAndCdata)
{
    // &#65; and &#x42; are 'A' and 'B', and &#xe4; becomes C3 A4 in UTF-8. Unknown or malformed
    // references stay as written, &#0; ends the text, and numbers that are no character, such as
    // 0x110000 or the surrogate 0xD800, become U+FFFD, EF BF BD. CDATA resolves no references but
    // still turns CR LF into LF.
    const struct
    {
        const char* Document;
        const char* Text;
        bool Found;
    } cases[] = {
        {"<a>x &lt; y &amp;&gt; &quot;&apos; &#65;&#x42;&#xe4;</a>", "x < y &> \"' AB\xC3\xA4", true},
        {"<a>a&unknown;b &#;c &#x;d &#12x; &amp</a>", "a&unknown;b &#;c &#x;d &#12x; &amp", true},
        {"<a>l1\r\nl2\rl3\nl4</a>", "l1\nl2\nl3\nl4", true},
        {"<a>  <!--c-->  x <b>y</b> z</a>", "  x ", true},
        {"<a>\n  <![CDATA[<b>&amp;\r\n]]>tail</a>", "<b>&amp;\n", true},
        {"<a><b>inner</b>outer</a>", "outer", true},
        {"<a>   \n\t </a>", "", false},
        {"<a/>", "", false},
        {"<a></a>", "", false},
        {"<a>t&#0;u</a>", "t", true},
        {"<a>&#x110000;&#xD800;</a>", "\xEF\xBF\xBD\xEF\xBF\xBD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Document);
        TXmlPullDocument document{QByteArray(c.Document)};
        bool found = false;
        EXPECT_EQ(TextOf(document, RootOf(document), &found), c.Text);
        EXPECT_EQ(found, c.Found);
    }
}

TEST(PlatformXmlPull, AttributesAreTheFirstOfTheirNameWithBlanksForWhiteSpace)
{
    // Line ends and tabs written literally turn into blanks, the CR LF pair into a single one,
    // while the tab given as &#9; stays a tab.
    TXmlPullDocument document{QByteArray("<a x = \" 1&#9;2\r\n3\t4&lt;\" y='&quot;' x='second'/>")};
    const TXmlTag root = RootOf(document);
    TXmlText value;
    std::string scratch;
    ASSERT_TRUE(document.Attribute(root, "x", value));
    EXPECT_EQ(platform::DecodeXmlText(value, scratch), " 1\t2 3 4<");
    ASSERT_TRUE(document.Attribute(root, "y", value));
    EXPECT_EQ(platform::DecodeXmlText(value, scratch), "\"");
    EXPECT_FALSE(document.Attribute(root, "z", value));
}

TEST(PlatformXmlPull, TwoAttributesAreFoundInOnePassInAnyForm)
{
    struct Case
    {
        const char* document;
        const char* classValue; // nullptr: not there
        const char* idValue;
    };
    // Names match as a whole and by case: Classes and IDs are passed over, and Id is not ID. Of a
    // repeated attribute the first counts.
    const Case cases[] = {
        {"<i Class=\"Room\" ID=\"{1}\"/>", "Room", "{1}"},
        {"<i ID=\"{1}\" Class=\"Room\"/>", "Room", "{1}"},
        {"<i Class='Room' ID='{1}'></i>", "Room", "{1}"},
        {"<i  Class = \"Room\"\tID=\"{1}\">t</i>", "Room", "{1}"},
        {"<i Class=\"Room\" x=\"y\" ID=\"{1}\"/>", "Room", "{1}"},
        {"<i Classes=\"No\" Class=\"Room\" IDs=\"no\" ID=\"{1}\"/>", "Room", "{1}"},
        {"<i Class=\"a>b&amp;\" ID=\"x'y\"/>", "a>b&", "x'y"},
        {"<i Class=\"Room\" Class=\"Hall\" ID=\"{1}\" ID=\"{2}\"/>", "Room", "{1}"},
        {"<i Class=\"Room\" Id=\"{1}\"/>", "Room", nullptr},
        {"<i ID=\"{1}\"/>", nullptr, "{1}"},
        {"<i/>", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        TXmlPullDocument document{QByteArray(c.document)};
        const TXmlTag root = RootOf(document);
        TXmlText classValue;
        TXmlText idValue;
        // Both flags start as true, so a call that leaves them alone fails the rows where an
        // attribute is missing.
        bool hasClass = true;
        bool hasId = true;
        document.Attributes(root, "Class", classValue, hasClass, "ID", idValue, hasId);
        std::string scratch;
        EXPECT_EQ(hasClass, c.classValue != nullptr);
        // Guards against building a comparison from a null expected value when the check above has
        // already failed.
        if (hasClass && c.classValue) {
            EXPECT_EQ(platform::DecodeXmlText(classValue, scratch), c.classValue);
        }
        EXPECT_EQ(hasId, c.idValue != nullptr);
        if (hasId && c.idValue) {
            EXPECT_EQ(platform::DecodeXmlText(idValue, scratch), c.idValue);
        }
    }
}

TEST(PlatformXmlPull, ChildrenComeInOrderPastTextAndOtherMarkup)
{
    // The large element is passed by the end the check noted, the small
    // ones by a scan; both land behind their end tag.
    const std::string big(300, 'x');
    TXmlPullDocument document{QByteArray(("<r> text <!--c--><a>1</a><?p x?><b><c/><c>" + big +
                                          "</c></b>\n  <d/><e><f/></e> tail </r>")
                                             .c_str())};
    const TXmlTag root = RootOf(document);
    const char* pos = root.Content;
    TXmlTag child;
    std::string names;
    while (document.NextChild(pos, child)) {
        names += std::string(child.Name()) + " ";
        pos = document.After(child);
    }
    EXPECT_EQ(names, "a b d e ");
    // The last, failing NextChild has still moved pos, over " tail " to the end tag of the parent.
    EXPECT_EQ(std::string(pos, 4), "</r>");
}

TEST(PlatformXmlPull, AllChildrenAreRecordedWithTheirEndsAndRepeatedNames)
{
    const std::string big(300, 'x');
    TXmlPullDocument document{QByteArray(("<r><a>1</a> <b><c/>" + big + "</b><a/><!--x--><dd x='>'/><b>2</b></r>").c_str())};
    const TXmlTag root = RootOf(document);
    const char* pos = root.Content;
    std::vector<platform::TXmlChild> children;
    uint64_t names = 0;
    document.Children(pos, children, names);
    EXPECT_EQ(std::string(pos, 4), "</r>");
    struct Expected
    {
        const char* name;
        // True when a child collected earlier has the same name, even with others in between, as
        // for the second a and the second b.
        bool repeat;
        const char* behind; // the bytes behind the element
    };
    const Expected expected[] = {{"a", false, " <b>"}, {"b", false, "<a/>"}, {"a", true, "<!--"},
                                 {"dd", false, "<b>2"}, {"b", true, "</r>"}};
    // An ASSERT, because the loop below indexes expected by the number of children found.
    ASSERT_EQ(children.size(), std::size(expected));
    uint64_t bits = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i].Tag.Name(), expected[i].name);
        EXPECT_EQ(children[i].Repeat, expected[i].repeat);
        EXPECT_EQ(std::string(children[i].End, 4), expected[i].behind);
        EXPECT_EQ(children[i].Hash, TXmlPullDocument::NameHash(expected[i].name));
        bits |= TXmlPullDocument::NameBit(children[i].Hash);
    }
    // The mask is the OR of the bits of all child names. 64 bits cannot tell every name apart, so
    // a set bit means only that a name may be present.
    EXPECT_EQ(names, bits);
}

TEST(PlatformXmlPull, SearchesFindTheirByteAtEveryDistance)
{
    // Indents, texts and attribute values of every width up to well past
    // the searches' inline probes, in documents short and long, so that a
    // '<' or a quote is met at each offset of a probe, behind them and in
    // the last bytes before the document's end.
    for (size_t width = 0; width <= 70; ++width) {
        SCOPED_TRACE(width);
        const std::string gap(width, ' ');
        const std::string text(width, 'x');
        const std::string value(width, 'y');
        TXmlPullDocument document{QByteArray(
            ("<r>" + gap + "<a>" + text + "</a>" + gap + "<b v=\"" + value + "\" w='1'/>" + gap + "</r>").c_str())};
        const TXmlTag root = RootOf(document);
        const char* pos = root.Content;
        std::vector<platform::TXmlChild> children;
        uint64_t names = 0;
        document.Children(pos, children, names);
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(children[0].Tag.Name(), "a");
        EXPECT_EQ(children[1].Tag.Name(), "b");
        EXPECT_TRUE(children[1].Tag.Empty);
        // Behind the first child come width blanks and "<b ", so an end that is off by one byte
        // shows.
        EXPECT_EQ(std::string(children[0].End, 3 + width), gap + "<b ");
        EXPECT_EQ(std::string(pos, 4), "</r>");
        bool found = false;
        EXPECT_EQ(TextOf(document, children[0].Tag, &found), text);
        // Width 0 makes "<a></a>", the one case without any text.
        EXPECT_EQ(found, width > 0);
        TXmlText v;
        ASSERT_TRUE(document.Attribute(children[1].Tag, "v", v));
        EXPECT_EQ(std::string(v.Raw), value);
        TXmlText w;
        // Stands behind v, so it is found only if the search stopped at the real closing quote of
        // v.
        ASSERT_TRUE(document.Attribute(children[1].Tag, "w", w));
        EXPECT_EQ(std::string(w.Raw), "1");
    }
}

TEST(PlatformXmlPull, RemovedChildrenAreNoLongerThere)
{
    TXmlPullDocument document{QByteArray("<r><Items><Item/><Item/></Items><After/></r>")};
    const TXmlTag root = RootOf(document);
    const char* pos = root.Content;
    TXmlTag items;
    ASSERT_TRUE(document.NextChild(pos, items));
    // Kept because p moves on; together they will span all the items, from the first "<Item/>" to
    // "</Items>".
    const char* first = items.Content;
    const char* p = first;
    TXmlTag item;
    while (document.NextChild(p, item))
        p = document.After(item);
    document.Remove(first, p);
    // Read again, the list element holds no items; passing it still works.
    const char* again = document.SkipRemoved(items.Content);
    // The old content pointer stands at the start of the removed stretch, which is why again was
    // taken from SkipRemoved.
    EXPECT_FALSE(document.NextChild(again, item));
    // The tag was read before the removal, and its end must still be found.
    pos = document.After(items);
    ASSERT_TRUE(document.NextChild(pos, item));
    EXPECT_EQ(item.Name(), "After");
}

TEST(PlatformXmlPull, CursorsWalkTheSameChildrenWithTheCheckedTableAndWithout)
{
    // Markup between the children, a '/' and a '>' in an attribute value,
    // blanks in an end tag, text before a CDATA section, an element with
    // neither text nor children.
    const char* const text = "<?xml version=\"1.0\"?><r><a>1</a><!--c--><b x='/>'><c/><?p x?>"
                             "<d>t<![CDATA[u]]></d>\n</b ><e></e><a k=\"v\"> 2 </a></r>";
    // Read "a[1]{}<!" as element a with text 1, no children and "<!" behind it. d shows only "t",
    // since the CDATA section behind it is a run of its own, and the last a keeps the blanks
    // around its 2.
    const std::string expected = "a[1]{}<! b[]{c/[]{}<? d[t]{}\n< }<e e[]{}<a a[ 2 ]{}</ ";
    TXmlPullDocument checked{QByteArray(text)};
    const TXmlTag root = RootOf(checked);
    EXPECT_TRUE(checked.Indexed());
    EXPECT_EQ(root.Index, 0u);
    EXPECT_EQ(Walk(checked, root), expected);
    // Not checked, the document has no table: the cursors read the bytes.
    TXmlPullDocument unchecked{QByteArray(text)};
    TXmlTag bare;
    ASSERT_TRUE(unchecked.Root(bare));
    EXPECT_FALSE(unchecked.Indexed());
    EXPECT_EQ(bare.Index, TXmlTag::NoIndex);
    EXPECT_EQ(Walk(unchecked, bare), expected);
    // All children at once, from a cursor that passed the first: the same
    // ends and repeated names either way.
    for (TXmlPullDocument* document : {&checked, &unchecked}) {
        SCOPED_TRACE(document == &checked);
        TXmlTag top;
        ASSERT_TRUE(document->Root(top));
        platform::TXmlCursor cursor = document->ContentOf(top);
        TXmlTag first;
        ASSERT_TRUE(document->NextChild(cursor, first));
        // Moves the cursor by hand past the first a, so Children below has to continue from there
        // and not start over.
        document->Pass(cursor, first, document->After(first));
        std::vector<platform::TXmlChild> children;
        uint64_t names = 0;
        document->Children(cursor, children, names);
        std::string seen;
        for (const platform::TXmlChild& c : children)
            seen += std::string(c.Tag.Name()) + (c.Repeat ? "+" : "") + std::string(c.End, 2) + " ";
        // The last a carries no "+": repeats are counted among the children collected by this
        // call, and the first a was passed before it.
        EXPECT_EQ(seen, "b<e e<a a</ ");
        TXmlTag none;
        // Children has used the cursor up, so nothing is left to find.
        EXPECT_FALSE(document->NextChild(cursor, none));
    }
    // A document that fails its check keeps no table.
    TXmlPullDocument damaged{QByteArray("<r><a></r>")};
    int64_t offset = 0;
    QString fault;
    EXPECT_FALSE(damaged.Check(offset, fault));
    EXPECT_FALSE(damaged.Indexed());
}

TEST(PlatformXmlPull, OtherEncodingsAreReadAsUtf8)
{
    // The text mixes characters of two and three UTF-8 bytes, and the attribute puts a non-ASCII
    // one inside a tag, which Check has to get past.
    const QString text = QStringLiteral("<a v=\"\u00C4\">\u00FC\u20AC</a>");
    const struct
    {
        QStringConverter::Encoding Encoding;
        // Without a byte order mark the encoding must be recognised from the bytes themselves,
        // since this document has no XML declaration either.
        bool Bom;
    } cases[] = {{QStringConverter::Utf16LE, true},  {QStringConverter::Utf16BE, true},
                 {QStringConverter::Utf16LE, false}, {QStringConverter::Utf16BE, false},
                 {QStringConverter::Utf32LE, true},  {QStringConverter::Utf32BE, false}};
    for (const auto& c : cases) {
        // Twice the encoding plus the flag gives each row a number of its own.
        SCOPED_TRACE(int(c.Encoding) * 2 + int(c.Bom));
        QStringEncoder encoder(c.Encoding, c.Bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        TXmlPullDocument document{QByteArray(encoder.encode(text))};
        // U+00FC is C3 BC in UTF-8 and U+20AC is E2 82 AC.
        EXPECT_EQ(TextOf(document, RootOf(document)), "\xC3\xBC\xE2\x82\xAC");
    }
    // Here only the declaration tells the encoding. The byte E4 is U+00E4 in ISO-8859-1 and comes
    // out as C3 A4; alone before a '<' it would not be valid UTF-8.
    TXmlPullDocument latin{QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4</a>")};
    EXPECT_EQ(TextOf(latin, RootOf(latin)), "\xC3\xA4");
}
