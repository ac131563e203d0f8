/*
 * Prepares text for XML: xmlEscaped walks the string one UTF-8 sequence at a time, turning the
 * five markup characters into references and anything ill-formed or not allowed into the
 * replacement character; xmlId maps text byte by byte to an id spelling.
 */
#include "root_sweep/figure/xml_text.h"

#include "root_sweep/figure/utf8_text.h"

namespace root_sweep::figure {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Characters of XML 1.0 beyond the controls: everything but U+FFFE and U+FFFF.
bool isXmlCharacter(char32_t codePoint) {
    // Below space only tab, newline and carriage return are allowed.
    if (codePoint < 0x20) return codePoint == '\t' || codePoint == '\n' || codePoint == '\r';
    return codePoint != 0xFFFE && codePoint != 0xFFFF;
}

}  // namespace

std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceLength(text, codePoint);
        if (length == 0 || !isXmlCharacter(codePoint)) {
            escaped += replacementCharacter;
            // An ill-formed byte is dropped alone, so decoding resumes at the next byte; a
            // well-formed but disallowed character is replaced as a whole.
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        switch (codePoint) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                // Any other character is copied as its own bytes, already checked as well-formed.
                escaped += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return escaped;
}

std::string xmlId(std::string_view prefix, std::string_view text) {
    std::string id(prefix);
    // Bytes are mapped one by one, so each byte of a multibyte character becomes its own '-': a
    // two-byte "é" gives "--".
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        id += kept ? c : '-';
    }
    return id;
}

}  // namespace root_sweep::figure
