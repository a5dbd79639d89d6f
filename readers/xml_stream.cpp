#include "readers/xml_stream.h"

#include "model/errors.h"
#include "model/text_util.h"
#include "platform/xml_code_pages.h"
#include "readers/xml_input.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <string_view>

// The console's batch reads files on several threads at once: each stream sets its thread's
// error handlers, which only a libxml2 with threads keeps per thread.
#ifndef LIBXML_THREAD_ENABLED
#error "libxml2 must be built with threads"
#endif

namespace varnet {

namespace {

// No network, no DTD loading, no substitution by the parser, line numbers beyond 65535.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

std::string Refusal(const std::string& name, const std::string& why, int line) {
    std::string msg = "Die XML-Datei \"" + name + "\" kann nicht gelesen werden: " + why;
    if (line > 0) msg += " (Zeile " + std::to_string(line) + ")";
    return msg;
}

// libxml2's messages end in a line break and some have one inside ("indicate encoding !" and
// the bytes): a refusal is one line of the console's output.
std::string OneLine(std::string_view message) {
    std::string line;
    for (const char c : message) {
        if (c == '\n' || c == '\r') {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

TXmlStream::TThreadErrorCapture::TThreadErrorCapture(TErrors& errors)
    : FStructured(xmlStructuredError), FStructuredContext(xmlStructuredErrorContext),
      FGeneric(xmlGenericError), FGenericContext(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(&errors, &TXmlStream::OnError);
    xmlSetGenericErrorFunc(&errors, &TXmlStream::OnGenericError);
}

TXmlStream::TThreadErrorCapture::~TThreadErrorCapture() {
    xmlSetStructuredErrorFunc(FStructuredContext, FStructured);
    xmlSetGenericErrorFunc(FGenericContext, FGeneric);
}

// Messages passed without a level ("xmlParseChunk: encoder error") follow the structured
// report of the same fault, so they serve only when nothing else was said.
void TXmlStream::OnGenericError(void* user, const char* format, ...) {
    auto* errors = static_cast<TErrors*>(user);
    if (!errors || !format || !errors->FirstFatal.empty() || !errors->FirstError.empty()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written > 0) errors->FirstError = OneLine(text);
}

#if LIBXML_VERSION >= 21200
void TXmlStream::OnError(void* user, const xmlError* err) {
#else
void TXmlStream::OnError(void* user, xmlErrorPtr err) {
#endif
    auto* errors = static_cast<TErrors*>(user);
    if (!errors || !err || !err->message) return;
    const std::string msg = OneLine(err->message);
    if (err->level == XML_ERR_FATAL && errors->FirstFatal.empty()) {
        errors->FirstFatal = msg;
        errors->FatalLine = err->line;
    } else if (err->level == XML_ERR_ERROR && errors->FirstError.empty()) {
        errors->FirstError = msg;
        errors->ErrorLine = err->line;
    }
}

TXmlStream::TXmlStream(std::span<const std::uint8_t> bytes, std::u16string_view fileName)
    : FName(ToUtf8(fileName)), FCapture(FErrors) {
    // UTF-16 and UTF-32 are read as UTF-8, so the declared encoding no longer applies.
    int options = kParseOptions;
    FWide = WideXmlToUtf8(bytes);
    if (FWide) {
        bytes = {reinterpret_cast<const std::uint8_t*>(FWide->data()), FWide->size()};
        options |= XML_PARSE_IGNORE_ENC;
    }
    // libxml2 takes the buffer size as int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw Error(Refusal(FName, "Datei zu groß", 0));
    if (const auto finding = FindOversizedMarkup(bytes))
        throw Error(Refusal(FName, finding->Reason, finding->Line));

    // Files declared as windows-1252 or cp850 need decoders libxml2 lacks without iconv.
    platform::RegisterXmlCodePages();
    FReader.reset(xmlReaderForMemory(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<int>(bytes.size()), FName.c_str(), nullptr,
                                     options));
    if (!FReader) throw std::bad_alloc();
    xmlTextReaderSetStructuredErrorHandler(FReader.get(), &TXmlStream::OnError, &FErrors);
}

TXmlStream::~TXmlStream() = default;

// libxml2 speaks English; users get a German sentence, support gets its own words after it.
void TXmlStream::FailRead() const {
    std::string parserMessage = FErrors.FirstFatal;
    int line = FErrors.FatalLine;
    if (parserMessage.empty()) {
        parserMessage = FErrors.FirstError;
        line = FErrors.ErrorLine;
    }
    std::string msg = "Die XML-Datei ist unvollständig oder beschädigt";
    if (line > 0) msg += " (Zeile " + std::to_string(line) + ")";
    msg += ".";
    if (!parserMessage.empty()) msg += " Meldung des XML-Parsers: " + parserMessage;
    throw Error(msg);
}

void TXmlStream::FailEntities(const TXmlMarkupFinding& finding) const {
    throw Error(Refusal(FName, finding.Reason, finding.Line));
}

bool TXmlStream::Read() {
    const int result = xmlTextReaderRead(FReader.get());
    if (result < 0) FailRead();
    return result == 1;
}

bool TXmlStream::IsElementStart() const {
    return xmlTextReaderNodeType(FReader.get()) == XML_READER_TYPE_ELEMENT;
}

bool TXmlStream::IsElementEnd(int depth) const {
    return xmlTextReaderNodeType(FReader.get()) == XML_READER_TYPE_END_ELEMENT && Depth() == depth;
}

int TXmlStream::Depth() const {
    return xmlTextReaderDepth(FReader.get());
}

bool TXmlStream::MoveToRoot() {
    while (Read())
        if (IsElementStart()) return true;
    return false;
}

const xmlNode* TXmlStream::Current() const {
    return xmlTextReaderCurrentNode(FReader.get());
}

const xmlNode* TXmlStream::StartTag() {
    xmlNode* node = xmlTextReaderCurrentNode(FReader.get());
    if (const auto finding = FEntities.ExpandAttributes(node)) FailEntities(*finding);
    return node;
}

const xmlNode* TXmlStream::Expand() {
    xmlNode* node = xmlTextReaderExpand(FReader.get());
    if (!node) FailRead();
    if (const auto finding = FEntities.ExpandSubtree(node)) FailEntities(*finding);
    return node;
}

void TXmlStream::Skip() {
    if (xmlTextReaderNext(FReader.get()) < 0) FailRead();
}

void TXmlStream::Finish() {
    while (Read()) {
    }
}

} // namespace varnet
