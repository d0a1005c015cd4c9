#include "game/frontend/GlobalScoreReply.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Ends the parse at a document type declaration, before its internal subset is read.
void refuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The element's text, as xmlNodeListGetString gives it, in UTF-8.
std::string textOf(xmlDoc* doc, const xmlNode* node) {
    xmlChar* text = xmlNodeListGetString(doc, node->children, 1);
    if (!text) return std::string();
    std::string out(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return out;
}

// Leading blanks, an optional sign and digits, as atol reads them; 0 without digits. False when the
// value does not fit an int.
bool readNumber(const std::string& text, int& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > int64_t{INT_MAX} + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// One "entry" element as a row; false when one of its numbers is out of range.
bool addXMLEntry(xmlDoc* doc, const xmlNode* entry, int position,
                 std::vector<GlobalScoreReply::Entry>& rows) {
    GlobalScoreReply::Entry row;
    row.rank = position;
    for (const xmlNode* child = entry->children; child; child = child->next) {
        if (named(child, "name")) {
            lang::String name = lang::String::fromUtf8(textOf(doc, child));
            if (name.length() > GlobalScoreReply::kLongestName) name.truncate(GlobalScoreReply::kLongestName);
            row.name = name;
        } else if (named(child, "score")) {
            if (!readNumber(textOf(doc, child), row.score)) return false;
        } else if (named(child, "level")) {
            if (!readNumber(textOf(doc, child), row.level)) return false;
        } else if (named(child, "rank")) {
            if (!readNumber(textOf(doc, child), row.rank)) return false;
        }
    }
    rows.push_back(row);
    return true;
}

}  // namespace

GlobalScoreReply* GlobalScoreReply::parse(std::string_view document) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    if (document.empty() || document.size() > INT_MAX) return nullptr;

    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt(xmlNewParserCtxt());
    if (!ctxt || !ctxt->sax) return nullptr;
    ctxt->sax->internalSubset = refuseDocumentType;
    // No XML_PARSE_NOENT (entities stay unexpanded), no DTD loading, no network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
        ctxt.get(), document.data(), static_cast<int>(document.size()), nullptr, nullptr, options));
    if (!doc || !ctxt->wellFormed || doc->intSubset || doc->extSubset) return nullptr;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) return nullptr;

    lang::Ref<GlobalScoreReply> reply = lang::Ref<GlobalScoreReply>::adopt(new GlobalScoreReply);
    int position = 0;
    bool ours = false;
    bool otherElements = false;
    for (const xmlNode* node = root->children; node; node = node->next) {
        if (xmlIsBlankNode(const_cast<xmlNode*>(node))) continue;
        if (named(node, "entry")) {
            if (!addXMLEntry(doc.get(), node, ++position, reply->entries_)) return nullptr;
            ours = true;
        } else if (named(node, "highlight")) {
            if (!readNumber(textOf(doc.get(), node), reply->highlight_)) return nullptr;
            ours = true;
        } else if (node->type == XML_ELEMENT_NODE) {
            otherElements = true;
        }
    }
    // A page that answered in the service's place (a captive portal, a proxy's error page) is a
    // document of other elements.
    if (otherElements && !ours) return nullptr;
    // A rank no row of this table can hold would be shown as it came.
    const int rows = static_cast<int>(reply->entries_.size());
    for (int i = 0; i < rows; ++i) {
        Entry& row = reply->entries_[static_cast<size_t>(i)];
        if (row.rank < 1 || row.rank > rows) row.rank = i + 1;
    }
    return reply.detach();
}
