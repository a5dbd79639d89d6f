#pragma once
// A GAEB DA XML file read front to back with libxml2's reader: only the element being looked
// at and, on request, one small subtree at a time are held as DOM, so memory follows the
// bill, not the file's tree. Safe as the loader must be: no network, no DTD loading, no
// entity substitution by the parser (internal entities are put in place in what is read,
// within bounds), whitespace-only text kept.

#include "readers/xml_entities.h"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnet {

class TXmlStream {
  public:
    // Prepares the bytes (wide encodings, oversized markup) and opens the reader on them;
    // the bytes must outlive the stream. Throws varnet::Error with a German message.
    TXmlStream(std::span<const std::uint8_t> bytes, std::u16string_view fileName);
    ~TXmlStream();
    TXmlStream(const TXmlStream&) = delete;
    TXmlStream& operator=(const TXmlStream&) = delete;

    // Moves to the document's root element; false when the document has none.
    bool MoveToRoot();
    // The node the stream is on, for its name; its attributes may still hold entity
    // references. Valid until the stream moves on.
    const xmlNode* Current() const;
    // Positioned on an element's start: its attributes (internal entities in place), but not
    // necessarily its content. Valid until the stream moves on.
    const xmlNode* StartTag();
    // Positioned on an element's start: the element with all its content. Valid until the
    // stream moves on.
    const xmlNode* Expand();
    // Positioned on an element's start: calls visit() once for every child element, with the
    // stream on that child's start; visit() must leave the stream behind the child, by
    // Skip() or by a nested ForEachChild(). Ends behind this element.
    template <class TVisit> void ForEachChild(TVisit&& visit);
    // Moves behind the current element and everything in it.
    void Skip();
    // Reads on to the end of the file, so that damage after the root element is found.
    void Finish();

  private:
    struct TErrors {
        std::string FirstFatal;
        int FatalLine = 0;
        std::string FirstError;
        int ErrorLine = 0;
    };
    struct TReaderFree {
        void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
    };
    // libxml2 reports some faults without the reader's context (bytes that the declared
    // encoding cannot decode, for one) to the thread's own handlers, which print them to the
    // console in English. While a stream lives, the thread's handlers collect them with the
    // reader's own; they are the thread's again afterwards.
    class TThreadErrorCapture {
      public:
        explicit TThreadErrorCapture(TErrors& errors);
        ~TThreadErrorCapture();
        TThreadErrorCapture(const TThreadErrorCapture&) = delete;
        TThreadErrorCapture& operator=(const TThreadErrorCapture&) = delete;

      private:
        xmlStructuredErrorFunc FStructured;
        void* FStructuredContext;
        xmlGenericErrorFunc FGeneric;
        void* FGenericContext;
    };

    std::string FName;                // UTF-8, for messages
    std::optional<std::string> FWide; // the file as UTF-8 when it was UTF-16 or UTF-32
    TErrors FErrors;
    TThreadErrorCapture FCapture; // before the reader, so that it outlives it
    std::unique_ptr<xmlTextReader, TReaderFree> FReader;
    TEntityExpander FEntities;

    // Moves to the next node in document order; false at the end of the file.
    bool Read();
    bool IsElementStart() const;
    bool IsElementEnd(int depth) const;
    int Depth() const;
    [[noreturn]] void FailRead() const;
    [[noreturn]] void FailEntities(const TXmlMarkupFinding& finding) const;

#if LIBXML_VERSION >= 21200
    static void OnError(void* user, const xmlError* err);
#else
    static void OnError(void* user, xmlErrorPtr err);
#endif
    static void OnGenericError(void* user, const char* format, ...);
};

template <class TVisit> void TXmlStream::ForEachChild(TVisit&& visit) {
    if (xmlTextReaderIsEmptyElement(FReader.get()) == 1) {
        Read();
        return;
    }
    const int depth = Depth();
    if (!Read()) return;
    while (!IsElementEnd(depth)) {
        if (IsElementStart()) {
            visit();
        } else if (!Read()) {
            return;
        }
    }
    Read();
}

} // namespace varnet
