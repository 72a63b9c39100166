/*
 * Turns script text into a flat list of events. parse cuts the text into numbered lines and hands
 * each to parseLine, which picks the event by its first word and takes the arguments off a
 * shrinking view of the rest. The small parsers answer a bad word with an empty optional, and
 * parseLine turns that into an error text. Events are appended only once their line has been
 * accepted, so a bad line costs only itself and parsing goes on with the next.
 */
#include "script.h"

#include <charconv>
#include <optional>

#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace pc::script {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    return s;
}

// Splits off the next blank-separated word.
std::string_view nextWord(std::string_view& rest) {
    rest = trimLeft(rest);
    size_t end = 0;
    while (end < rest.size() && !isSpace(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    // rest keeps the blank that ended the word: "type" drops exactly that one and types any
    // further blanks.
    rest.remove_prefix(end);
    return word;
}

// The whole word must be a decimal number that fits an int: "-5" passes, while "12x", "+5" and an
// overflowing number give nothing.
std::optional<int> parseInt(std::string_view word) {
    int value = 0;
    if (word.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || p != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<uint64_t> parseMs(std::string_view word) {
    uint64_t value = 0;
    if (word.empty() || word[0] == '-') return std::nullopt;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // A number too large for 64 bits is cut to the cap, just like any other wait above 86400000
    // ms.
    if (ec == std::errc::result_out_of_range) return maxWaitMs;
    if (ec != std::errc() || p != word.data() + word.size()) return std::nullopt;
    return value < maxWaitMs ? value : maxWaitMs;
}

// ifNone stands in only for a missing word; an unknown word gives nothing, which the caller
// reports as an error.
std::optional<int> parseButton(std::string_view word, int ifNone) {
    if (word.empty()) return ifNone;
    if (word == "left") return int(mouse::left);
    if (word == "right") return int(mouse::right);
    return std::nullopt;
}

// Characters a US keyboard has give their key's code; others come as the
// character alone (scan code 0), as the Alt-number pad enters them. Bytes
// that are not UTF-8 are taken as code page 437 themselves.
bool codesForText(std::string_view text, std::vector<uint16_t>& codes, std::string& error) {
    // On failure codes keeps what was converted so far, so callers must discard it.
    while (!text.empty()) {
        auto decoded = cp437::decodeUtf8(text);
        if (!decoded) {
            codes.push_back(uint8_t(text[0]));
            text.remove_prefix(1);
            continue;
        }
        auto [cp, length] = *decoded;
        std::string_view one = text.substr(0, length);
        text.remove_prefix(length);
        if (cp < 0x80) {
            // Tab is matched by its character, since the others are looked up by the character as
            // a name. An ASCII character without a key code goes in as its own value.
            auto code = cp == '\t' ? keyboard::key::Tab : keyboard::codeForName(one);
            codes.push_back(code ? *code : uint16_t(cp));
            continue;
        }
        auto c = cp437::codeFor(cp);
        if (!c) {
            error = "no code page 437 character for '" + std::string(one) + "'";
            return false;
        }
        codes.push_back(*c);
    }
    return true;
}

// A snapshot name must stay inside the snapshot folder.
bool validSnapName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..", which lead out of a folder's contents without
    // any slash.
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

// True does not mean that an event was added: blank lines, comments and a "type" with no text add
// none.
bool parseLine(std::string_view line, int lineNumber, std::vector<Event>& out, std::string& error) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    // A CR left by CRLF line ends would otherwise be typed as a character by "type".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = trimLeft(line);
    if (rest.empty() || rest[0] == '#') return true;
    std::string_view word = nextWord(rest);
    Event e;
    e.line = lineNumber;

    if (word == "type") {
        // The rest of the line after the one separating blank, as typed.
        if (!rest.empty() && isSpace(rest[0])) rest.remove_prefix(1);
        // Collected apart from out, so that a character that fails halfway through the text leaves
        // out unchanged.
        std::vector<uint16_t> codes;
        if (!codesForText(rest, codes, error)) return false;
        e.kind = Event::key;
        for (uint16_t code : codes) {
            e.code = code;
            out.push_back(e);
        }
        return true;
    }
    if (word == "key") {
        std::string_view name = nextWord(rest);
        auto code = keyboard::codeForName(name);
        std::vector<uint16_t> single;
        std::string ignored;
        // A name that is no key may still be one single character: "é" decodes to a length of 2,
        // the whole word, and gives its code page 437 code 0x82. A longer unknown name fails the
        // length test.
        if (!code && cp437::decodeUtf8(name) && cp437::decodeUtf8(name)->length == name.size() &&
            codesForText(name, single, ignored))
            code = single[0];
        if (!code) {
            error = "unknown key '" + std::string(name) + "'";
            return false;
        }
        e.kind = Event::key;
        e.code = *code;
    } else if (word == "mouse" || word == "click" || word == "press") {
        // A missing number arrives as an empty word, which parseInt refuses, so "click 10" ends in
        // this error. The range is not checked here; negative values pass.
        auto x = parseInt(nextWord(rest));
        auto y = parseInt(nextWord(rest));
        if (!x || !y) {
            error = "expected X Y";
            return false;
        }
        e.x = *x;
        e.y = *y;
        e.kind = word == "mouse" ? Event::move : word == "click" ? Event::click : Event::press;
    } else if (word == "release") {
        e.kind = Event::release;
    } else if (word == "wait") {
        auto ms = parseMs(nextWord(rest));
        if (!ms) {
            error = "expected milliseconds";
            return false;
        }
        e.kind = Event::wait;
        e.ms = *ms;
    } else if (word == "snap") {
        std::string_view name = nextWord(rest);
        if (!validSnapName(name)) {
            error = "bad snapshot name";
            return false;
        }
        e.kind = Event::snap;
        e.name = std::string(name);
    } else {
        error = "unknown line";
        return false;
    }
    // The 0 for a release is read by the mouse driver's release as every button held.
    if (e.kind == Event::click || e.kind == Event::press || e.kind == Event::release) {
        // No button named: left for a click or press, every button for a release.
        auto button = parseButton(nextWord(rest), e.kind == Event::release ? 0 : int(mouse::left));
        if (!button) {
            error = "expected left or right";
            return false;
        }
        e.buttons = *button;
    }
    // Leftover words refuse the line, a trailing comment included: "wait 100 # pause" is an error.
    if (!trimLeft(rest).empty()) {
        error = "unexpected text after the event";
        return false;
    }
    out.push_back(std::move(e));
    return true;
}

std::vector<Event> parse(std::string_view text, std::vector<Problem>* problems) {
    std::vector<Event> events;
    int lineNumber = 0;
    // Left in place, the mark would stick to the first word and make it unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // editors' byte-order mark
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all that remains, and emptying text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too, so the numbers match those of an editor.
        ++lineNumber;
        std::string error;
        if (!parseLine(line, lineNumber, events, error) && problems)
            problems->push_back({lineNumber, error});
    }
    return events;
}

}  // namespace pc::script
