#pragma once
// An XML document read in place from its own bytes, one element at a time,
// without a tree: the reader asks for the children of the element it is in
// and for their texts and attributes. The document is checked whole first
// (Check), so that a malformed one fails before anything is read from it;
// the check notes every element it passes in a table (where it starts, its
// content and its end, and where its descendants end), through which the
// reader then walks from child to child without tokenising the bytes
// again.
//
// What counts as the document follows the usual non-validating rules:
// comments, processing instructions and the document type are passed over,
// CDATA sections are text, the five named entities and character
// references are resolved (any other "&" stays as it stands), line ends
// become LF, white space in attribute values becomes blanks, and text that
// is only white space between elements is no text. UTF-16 and UTF-32 (by
// byte-order mark or by the first characters) and Latin-1 (by declaration)
// are converted to UTF-8 first; the document ends at its first NUL byte.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A start tag in the document's bytes.
struct TXmlTag
{
    const char* Start = nullptr;   // the '<'
    const char* Content = nullptr; // behind the tag's '>'
    // For an element whose content runs straight to its end tag (text or
    // nothing): where that end tag starts.
    const char* TextEnd = nullptr;
    uint32_t NameLength = 0;
    bool Empty = false; // "<Name/>": no content and no end tag
    // Its entry in the checked document's table, NoIndex where it has none.
    uint32_t Index = NoIndex;
    static constexpr uint32_t NoIndex = UINT32_MAX;
    std::string_view Name() const { return {Start + 1, NameLength}; }
};

// Where a reader stands among the children of an element: in the bytes
// (at the next child, or behind the last one passed) and, in a checked
// document with a table, at the next child's entry.
struct TXmlCursor
{
    const char* Pos = nullptr;
    uint32_t Next = 0; // the next child's entry
    uint32_t Stop = 0; // behind the entries of the element's descendants
    bool Indexed = false; // Next and Stop count, not Pos (also for an empty element)
};

// A child element as a reader records it: where it ends, a hash of its
// name and whether an earlier child of the same element has that name.
struct TXmlChild
{
    TXmlTag Tag;
    const char* End = nullptr; // behind the element, once known
    uint32_t Hash = 0;
    bool Repeat = false;
};

// Character data as it stands in the document, and what it is: text,
// the content of a CDATA section or an attribute value.
enum class TXmlTextKind { Text, Cdata, Attribute };
struct TXmlText
{
    std::string_view Raw;
    TXmlTextKind Kind = TXmlTextKind::Text;
};

// The character data with its references resolved (text and attribute
// values: the five named entities and character references; any other "&"
// stays), line ends as LF and, in attribute values, tab, CR and LF as
// blanks. A view of the text itself when there is nothing to resolve, else
// of AScratch. A reference to character 0 ends the text where it stands.
std::string_view DecodeXmlText(std::string_view AText, TXmlTextKind AKind, std::string& AScratch);
inline std::string_view DecodeXmlText(const TXmlText& AText, std::string& AScratch)
{
    return DecodeXmlText(AText.Raw, AText.Kind, AScratch);
}

class TXmlPullDocument
{
public:
    explicit TXmlPullDocument(QByteArray ADocument);
    ~TXmlPullDocument();
    TXmlPullDocument(const TXmlPullDocument&) = delete;
    TXmlPullDocument& operator=(const TXmlPullDocument&) = delete;

    // Checks the whole document. A malformed one gives false, the byte
    // position of the fault and a German description of it. Notes on the
    // way where the larger elements end, so that passing one later costs
    // no scan of its content.
    bool Check(int64_t& AnOffset, QString& ADescription);
    // The first element on the top level; false when there is none.
    bool Root(TXmlTag& ARoot) const;

    // The next child element at or behind APos, a position in an element's
    // content, passing text, comments, processing instructions and CDATA;
    // false at the element's end tag, APos then standing at its "</".
    bool NextChild(const char*& APos, TXmlTag& AChild) const;
    // All children at or behind APos, a position in an element's content,
    // appended to AChildren, which holds those of the element before them;
    // APos then stands at the element's end tag. ANames has the bit
    // NameBit of each child's name hash, and is kept so.
    void Children(const char*& APos, std::vector<TXmlChild>& AChildren, uint64_t& ANames) const;
    // The same, walking from cursor to cursor: the element's children
    // start at ContentOf; NextChild gives the child at the cursor and Pass
    // moves the cursor behind it (AnEnd: the position behind the child);
    // Children records all children from the cursor on. With a table the
    // children come from it, else from the bytes, where the cursor then
    // stands at the child found or, behind the last, at the end tag.
    TXmlCursor ContentOf(const TXmlTag& AParent) const;
    bool NextChild(TXmlCursor& ACursor, TXmlTag& AChild) const;
    void Pass(TXmlCursor& ACursor, const TXmlTag& AChild, const char* AnEnd) const;
    void Children(TXmlCursor& ACursor, std::vector<TXmlChild>& AChildren, uint64_t& ANames) const;
    // Asks the processor to fetch the table entries and the first bytes of
    // an element that a reader comes to soon: the sibling behind AChild
    // (the next item of a list), or the element itself before the reader
    // makes the object it stands for.
    void PrefetchNextSibling(const TXmlCursor& ACursor, const TXmlTag& AChild) const;
    void Prefetch(const TXmlTag& AnElement) const;
    // A hash of a name from its length and its first and last bytes: cheap
    // for every child met; names are always compared whole as well.
    static uint32_t NameHash(std::string_view AName)
    {
        const size_t n = AName.size();
        uint32_t head = 0;
        uint32_t tail = 0;
        if (n >= 4) {
            std::memcpy(&head, AName.data(), 4);
            std::memcpy(&tail, AName.data() + n - 4, 4);
        } else {
            std::memcpy(&head, AName.data(), n);
        }
        const uint64_t h = (uint64_t(head) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(tail) * 0xC2B2AE3D27D4EB4Full) ^ n;
        return uint32_t(h >> 32) ^ uint32_t(h);
    }
    static uint64_t NameBit(uint32_t AHash) { return uint64_t(1) << (AHash & 63); }
    // The position behind the element: behind its end tag.
    const char* After(const TXmlTag& ATag) const;
    // The position behind the end tag that starts at APos.
    const char* AfterEndTag(const char* APos) const;
    // The element's text: its first run of character data that is not only
    // white space, or its first CDATA section, whichever comes first; false
    // when it has none. AnAfter is the position behind the element.
    bool Text(const TXmlTag& ATag, TXmlText& AText, const char*& AnAfter) const;
    // The value of the tag's first attribute named AName.
    bool Attribute(const TXmlTag& ATag, std::string_view AName, TXmlText& AValue) const;
    // The first attributes named AName and AnOtherName, in one pass.
    void Attributes(const TXmlTag& ATag, std::string_view AName, TXmlText& AValue, bool& AFound,
                    std::string_view AnOtherName, TXmlText& AnOtherValue, bool& AnOtherFound) const;

    // Takes [AFrom, ATo), a run of children at the start of an element's
    // content, out of the document: the children were read and are no
    // longer needed. Their memory goes back to the system a few megabytes
    // at a time, and the document reads as if they were not there.
    void Remove(const char* AFrom, const char* ATo);
    // Where the content starting at APos goes on when its start was taken
    // out by Remove; APos itself otherwise.
    const char* SkipRemoved(const char* APos) const;

    // Where the document's bytes end (at a NUL).
    const char* End() const { return FEnd; }
    // Whether the check left a table of the elements (not for a document
    // of 4 GiB and more, whose offsets it cannot hold).
    bool Indexed() const { return FElementCount != 0; }
    // The byte position of APos, for messages.
    int64_t Offset(const char* APos) const { return int64_t(APos - FBegin); }

private:
    // An element as the check found it, by byte offsets; Next is the entry
    // behind its last descendant, where its next sibling stands if it has
    // one. The name's length has the top bit set for an empty element. The
    // name's hash is taken while the check has the name at hand, so that
    // walking the children later reads the table alone.
    struct TElement
    {
        uint32_t Start;
        uint32_t Content;
        uint32_t TextEnd; // 0: its content is not text only
        uint32_t End;
        uint32_t Next;
        uint32_t Name;
        uint32_t Hash; // NameHash of the name
    };
    static constexpr uint32_t EmptyBit = 0x80000000u;
    void TagAt(uint32_t AnIndex, TXmlTag& ATag) const;
    TElement& AddElement();
    void GrowElements();
    uint32_t IndexOf(const char* AStart) const;
    void PrefetchEntry(uint32_t AnIndex) const;
    void Classify(TXmlTag& ATag) const;
    bool NextChildHere(const char*& APos, TXmlTag& AChild) const;
    const char* AfterHere(const TXmlTag& ATag) const;
    const char* AfterOwnEndTag(const TXmlTag& ATag, const char* APos) const;
    const char* SkipContent(const char* AContent) const;
    void ReleasePages(const char* ATo);

    QByteArray FBytes;
    const char* FBegin = nullptr;
    const char* FEnd = nullptr;
    bool FReleasable = false;
    const char* FReleased = nullptr; // the pages up to here went back
    std::vector<std::pair<const char*, const char*>> FRemoved; // in document order
    // Every element of a checked document, in document order.
    std::unique_ptr<TElement[]> FElements;
    size_t FElementCount = 0;
    size_t FElementCapacity = 0;
    mutable size_t FElementHint = 0; // behind the entry looked up by IndexOf last
};

} // namespace platform
