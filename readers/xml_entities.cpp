/*
 * Walks a libxml2 tree in document order and swaps each entity reference for copies of the
 * entity's content. After a replacement the walk resumes at the first copy, which is how
 * references nested in the content get expanded too. The byte total lives in the expander and
 * grows across calls. The first finding ends the walk and leaves the tree expanded up to that
 * point.
 */
#include "readers/xml_entities.h"

#include <libxml/entities.h>

#include <string>

namespace varnet {

namespace {

// The next node once `node` and all below it are done; nullptr at the end of `top`.
xmlNode* After(xmlNode* node, const xmlNode* top) {
    // Climbs until an ancestor has a next sibling. The test against top comes before top's own
    // sibling is looked at, so the walk cannot leave the subtree.
    while (node && !node->next) {
        node = node->parent;
        if (node == top) return nullptr;
    }
    return node ? node->next : nullptr;
}

std::string Name(const xmlNode* ref) {
    return ref->name ? reinterpret_cast<const char*>(ref->name) : "";
}

} // namespace

std::optional<TXmlMarkupFinding> TEntityExpander::ExpandSubtree(xmlNode* element) {
    if (!element) return std::nullopt;
    if (auto finding = ExpandAttributes(element)) return finding;
    return Walk(element->children);
}

std::optional<TXmlMarkupFinding> TEntityExpander::ExpandAttributes(xmlNode* element) {
    if (!element || element->type != XML_ELEMENT_NODE) return std::nullopt;
    for (xmlAttr* a = element->properties; a; a = a->next)
        if (auto finding = Walk(a->children)) return finding;
    return std::nullopt;
}

// Walks the list starting at `first` and everything below it, without recursion.
std::optional<TXmlMarkupFinding> TEntityExpander::Walk(xmlNode* first) {
    // Taken before the loop, because first may itself be a reference that Replace frees.
    xmlNode* const top = first ? first->parent : nullptr;
    xmlNode* node = first;
    while (node) {
        if (node->type == XML_ENTITY_REF_NODE) {
            // Both neighbours are read now, since the reference no longer exists once Replace
            // succeeds.
            xmlNode* parent = node->parent;
            xmlNode* following = node->next;
            xmlNode* firstCopy = nullptr;
            if (auto finding = Replace(node, firstCopy)) return finding;
            if (firstCopy) {
                node = firstCopy;
            } else if (following) {
                node = following;
            } else {
                // An empty entity at the end of its list leaves nothing to continue from, so the
                // walk climbs from the parent. When the parent is top, After would look at top's
                // siblings, hence the separate test.
                node = parent == top ? nullptr : After(parent, top);
            }
            continue;
        }
        if (node->type == XML_ELEMENT_NODE) {
            // Attributes hang on properties, not on children, so stepping through child nodes
            // alone would miss the references in their values.
            for (xmlAttr* a = node->properties; a; a = a->next)
                if (auto finding = Walk(a->children)) return finding;
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        node = After(node, top);
    }
    return std::nullopt;
}

// Puts copies of the entity's content before the reference and frees the reference;
// `firstCopy` is the first copy (or the text node it was merged into), nullptr when the
// entity is empty.
std::optional<TXmlMarkupFinding> TEntityExpander::Replace(xmlNode* ref, xmlNode*& firstCopy) {
    xmlDoc* doc = ref->doc;
    const xmlEntity* entity = xmlGetDocEntity(doc, ref->name);
    const int line = static_cast<int>(xmlGetLineNo(ref->parent ? ref->parent : ref));
    if (!entity)
        return TXmlMarkupFinding{"die Entit\u00E4t \"" + Name(ref) + "\" ist nicht deklariert",
                                 line};
    // Predefined entities such as "&amp;" pass along with internal ones; every other kind is
    // refused here.
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY &&
        entity->etype != XML_INTERNAL_PREDEFINED_ENTITY)
        return TXmlMarkupFinding{
            "die externe Entit\u00E4t \"" + Name(ref) + "\" wird nicht geladen", line};
    // Counted before copying, so the text that would pass the limit is never built. With an entity
    // of 1 MiB, sixteen references just fit and the seventeenth is refused. Nested references add
    // their own length when the walk reaches them.
    FReplacedBytes += static_cast<std::size_t>(entity->length);
    if (FReplacedBytes > kMaxEntityTextBytes)
        return TXmlMarkupFinding{"die Entit\u00E4t \"" + Name(ref) +
                                     "\" vervielf\u00E4ltigt den Text \u00FCber jedes Ma\u00DF",
                                 line};
    xmlNode* copies = nullptr;
    // The declaration keeps its content, because later references need it again. Parsed children
    // are preferred as they can hold elements and references; content alone becomes one text node.
    if (entity->children)
        copies = xmlDocCopyNodeList(doc, entity->children);
    else if (entity->content)
        copies = xmlNewDocText(doc, entity->content);
    firstCopy = nullptr;
    for (xmlNode* c = copies; c;) {
        xmlNode* following = c->next;
        c->next = c->prev = nullptr;
        c->parent = nullptr;
        // libxml2 may merge a text copy into the text node before the reference and free the copy.
        // That is why the next pointer was saved first and the returned node is kept instead of c.
        xmlNode* added = xmlAddPrevSibling(ref, c);
        if (!firstCopy) firstCopy = added;
        c = following;
    }
    xmlUnlinkNode(ref);
    xmlFreeNode(ref);
    return std::nullopt;
}

} // namespace varnet
