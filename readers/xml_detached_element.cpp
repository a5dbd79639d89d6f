/*
 * Copies a libxml2 element into a single block of memory in two passes. TSize first counts the
 * nodes, attributes and string bytes, then TFiller walks the source again and puts each piece at
 * the next free place of its section. TFiller checks no bounds, so both must visit exactly the
 * same things: a change to what one of them covers needs the same change in the other, and the
 * source must stay unchanged between the passes.
 */
#include "readers/xml_detached_element.h"

#include <cstring>
#include <new>

namespace varnet {

namespace {

// Strings with their terminating zero; none for a missing one.
std::size_t StoredLength(const xmlChar* s) {
    // "Qty" counts 4. An empty string counts 1 and so stays distinct from a missing one in the
    // copy.
    return s ? std::strlen(reinterpret_cast<const char*>(s)) + 1 : 0;
}

// An entity reference's content and children are the shared declaration's, not its own.
bool HasOwnContent(const xmlNode* node) {
    return node->type != XML_ELEMENT_NODE && node->type != XML_ENTITY_REF_NODE;
}

struct TSize {
    std::size_t Nodes = 0;
    std::size_t Attributes = 0;
    std::size_t Chars = 0;

    // Nodes of a list are counted with their content; withContent matters for the topmost element
    // alone.
    void AddList(const xmlNode* first) {
        for (const xmlNode* n = first; n; n = n->next)
            Add(n, true);
    }
    void Add(const xmlNode* node, bool withContent) {
        ++Nodes;
        Chars += StoredLength(node->name);
        if (HasOwnContent(node)) Chars += StoredLength(node->content);
        // Only elements have an attribute list. In other nodes libxml2 may use this field for
        // something else, such as the characters of a short text.
        if (node->type != XML_ELEMENT_NODE) return;
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            ++Attributes;
            Chars += StoredLength(a->name);
            // An attribute's value is a list of nodes, so even a start tag copied without content
            // can need several xmlNode places.
            AddList(a->children);
        }
        if (withContent) AddList(node->children);
    }
};

// Fills the block in the order TSize counted: nodes, then attributes, then strings.
class TFiller {
  public:
    TFiller(std::byte* block, const TSize& size)
        : FNode(block), FAttribute(block + size.Nodes * sizeof(xmlNode)),
          FChars(reinterpret_cast<char*>(FAttribute + size.Attributes * sizeof(xmlAttr))) {}

    xmlNode* Copy(const xmlNode* source, bool withContent) {
        // No field is initialised here and the block holds garbage, so every field of xmlNode has
        // to be set below.
        auto* node = new (FNode) xmlNode;
        FNode += sizeof(xmlNode);
        // Field by field: the readers' fields as the source has them, every other one empty.
        node->_private = nullptr;
        node->type = source->type;
        node->name = String(source->name);
        node->children = nullptr;
        node->last = nullptr;
        node->parent = nullptr;
        node->next = nullptr;
        node->prev = nullptr;
        node->doc = nullptr;
        node->ns = nullptr;
        node->content = HasOwnContent(source) ? String(source->content) : nullptr;
        node->properties = nullptr;
        node->nsDef = nullptr;
        node->psvi = nullptr;
        node->line = source->line;
        node->extra = 0;
        if (source->type != XML_ELEMENT_NODE) return node;
        // tail is the link to be filled next, which keeps the source's order without a special
        // case for the first attribute.
        xmlAttr** tail = &node->properties;
        for (const xmlAttr* a = source->properties; a; a = a->next) {
            auto* attribute = new (FAttribute) xmlAttr{};
            FAttribute += sizeof(xmlAttr);
            attribute->type = XML_ATTRIBUTE_NODE;
            attribute->name = String(a->name);
            attribute->children = CopyList(a->children);
            *tail = attribute;
            tail = &attribute->next;
        }
        if (withContent) node->children = CopyList(source->children);
        return node;
    }

  private:
    xmlNode* CopyList(const xmlNode* first) {
        xmlNode* head = nullptr;
        xmlNode** tail = &head;
        for (const xmlNode* n = first; n; n = n->next) {
            *tail = Copy(n, true);
            tail = &(*tail)->next;
        }
        return head;
    }

    xmlChar* String(const xmlChar* s) {
        const std::size_t length = StoredLength(s);
        if (length == 0) return nullptr;
        std::memcpy(FChars, s, length);
        auto* copy = reinterpret_cast<xmlChar*>(FChars);
        FChars += length;
        return copy;
    }

    std::byte* FNode;
    std::byte* FAttribute;
    char* FChars;
};

} // namespace

// element must not be null. The copy shares no memory with the source.
TDetachedElement::TDetachedElement(const xmlNode* element, bool withContent) {
    TSize size;
    size.Add(element, withContent);
    // Node structures first: their size keeps every one of them aligned for its pointers.
    static_assert(sizeof(xmlNode) % alignof(xmlAttr) == 0 &&
                  sizeof(xmlAttr) % alignof(xmlNode) == 0);
    FBlock = std::make_unique_for_overwrite<std::byte[]>(
        size.Nodes * sizeof(xmlNode) + size.Attributes * sizeof(xmlAttr) + size.Chars);
    // The root points into the heap block, which stays where it is when the object is moved, so
    // pointers to the nodes survive a move.
    FRoot = TFiller(FBlock.get(), size).Copy(element, withContent);
}

} // namespace varnet
