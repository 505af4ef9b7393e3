/*
 * Parses JSON text by recursive descent into JsonValue, whose variant holds null, bool, double,
 * string, or a shared pointer to an array or an object, and gives typed access to the result.
 * Reader keeps a reference to the text and one offset, at_, which every step advances past what it
 * consumed. next() chooses a value by its first character and recurses through object() and
 * array(). Each accessor goes through as<T>, which throws std::runtime_error when the variant
 * holds another type.
 */
#include "json_value.h"

#include <cstdlib>
#include <stdexcept>

namespace halvorne::test {
namespace {

class Reader {
public:
    // The text is held by reference and must outlive the Reader; parse keeps it alive for the
    // whole call.
    explicit Reader(const std::string& text) : text_(text) {}

    JsonValue document() {
        JsonValue value = next();
        skipSpace();
        // Only whitespace may follow the top-level value, so "1 2" fails at offset 2.
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(at_));
    }
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail("unexpected character");
    }
    // Does not skip whitespace, because next() already has. It matches only a prefix, so "nullx"
    // takes "null" and leaves "x" for document() to reject.
    bool takeWord(const char* word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }

    JsonValue next() {
        skipSpace();
        if (at_ >= text_.size()) fail("missing value");
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') {
            // Arrays and objects are held by shared pointer, so copies of a JsonValue share one
            // container.
            value.value_ = object();
        } else if (c == '[') {
            value.value_ = array();
        } else if (c == '"') {
            value.value_ = string();
        } else if (takeWord("true")) {
            value.value_ = true;
        } else if (takeWord("false")) {
            value.value_ = false;
        } else if (takeWord("null")) {
            value.value_ = std::monostate{};
        } else {
            // Anything that starts no object, array, string or literal is read as a number; if
            // strtod reads nothing, the parse fails with "not a value".
            value.value_ = number();
        }
        return value;
    }

    std::shared_ptr<JsonValue::Object> object() {
        auto members = std::make_shared<JsonValue::Object>();
        expect('{');
        if (take('}')) return members;
        do {
            skipSpace();
            // string() does not skip whitespace, so it is skipped just above. A repeated member
            // name keeps the last value, because assigning into the map replaces the earlier one.
            const std::string name = string();
            expect(':');
            (*members)[name] = next();
        } while (take(','));
        expect('}');
        return members;
    }

    std::shared_ptr<JsonValue::Array> array() {
        auto elements = std::make_shared<JsonValue::Array>();
        expect('[');
        if (take(']')) return elements;
        do {
            elements->push_back(next());
        } while (take(','));
        expect(']');
        return elements;
    }

    double number() {
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        const double value = std::strtod(start, &end);
        if (end == start) fail("not a value");
        at_ += static_cast<std::size_t>(end - start);
        return value;
    }

    // Encodes a code point as one to four UTF-8 bytes; for example, 0xE9 gives 0xC3 and then 0xA9.
    void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    unsigned hex4() {
        if (at_ + 4 > text_.size()) fail("short escape");
        const unsigned value = static_cast<unsigned>(std::stoul(text_.substr(at_, 4), nullptr, 16));
        at_ += 4;
        return value;
    }

    std::string string() {
        if (at_ >= text_.size() || text_[at_] != '"') fail("expected a string");
        ++at_;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("short escape");
            c = text_[at_++];
            switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned code = hex4();
                if (code >= 0xD800 && code < 0xDC00 && takeWord("\\u")) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (hex4() - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default: out += c;
            }
        }
        // Text that ends without a closing quote fails rather than returning a partial string.
        if (at_ >= text_.size()) fail("unterminated string");
        ++at_;
        return out;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

template <class T>
const T& as(const JsonValue& value, const char* what) {
    const T* held = std::get_if<T>(&value.value_);
    if (held == nullptr) throw std::runtime_error(std::string("JSON: not ") + what);
    return *held;
}

}  // namespace

JsonValue JsonValue::parse(const std::string& text) { return Reader(text).document(); }

const JsonValue& JsonValue::operator[](const std::string& member) const {
    const Object& members = *as<std::shared_ptr<Object>>(*this, "an object");
    const auto found = members.find(member);
    if (found == members.end()) throw std::runtime_error("JSON: no member " + member);
    return found->second;
}

bool JsonValue::has(const std::string& member) const {
    // Objects are std::map, so the count is only ever 0 or 1.
    return as<std::shared_ptr<Object>>(*this, "an object")->count(member) == 1;
}

const JsonValue::Array& JsonValue::items() const { return *as<std::shared_ptr<Array>>(*this, "an array"); }

double JsonValue::number() const { return as<double>(*this, "a number"); }

const std::string& JsonValue::text() const { return as<std::string>(*this, "a string"); }

// For example, "00000000000000ff" gives 255; a value that is not a string throws through text().
unsigned long long JsonValue::id() const { return std::stoull(text(), nullptr, 16); }

}  // namespace halvorne::test
