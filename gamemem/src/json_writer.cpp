/*
 * Writes JSON text into a buffer that goes to the output stream once it reaches 64 KiB, and on
 * finish. A stack of flags, one per open object or array, records whether a comma is due before
 * the next item. A flag set by key suppresses the comma for the value that follows it. Callers
 * must pair each begin with its end and follow every key with exactly one value; the writer does
 * not check this.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gamemem {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

void JsonWriter::finish() {
    out_ << text_;
    text_.clear();
}

// Checked at the start of each item, so the buffer may pass the threshold by one item before it is
// written out.
void JsonWriter::flushIfLarge() {
    if (text_.size() >= kFlushSize) finish();
}

void JsonWriter::separate() {
    flushIfLarge();
    // A value right after its key takes no comma, because the key already counted as the scope's
    // item.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!firstInScope_.empty()) {
        // Items outside any open scope never get commas.
        if (!firstInScope_.back()) text_ += ',';
        firstInScope_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    text_ += '{';
    firstInScope_.push_back(true);
    return *this;
}

// Closing brackets take no separator and never trigger a flush.
JsonWriter& JsonWriter::endObject() {
    text_ += '}';
    firstInScope_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    text_ += '[';
    firstInScope_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    text_ += ']';
    firstInScope_.pop_back();
    return *this;
}

// The name is written as an escaped string value, which also places any comma before it.
JsonWriter& JsonWriter::key(std::string_view name) {
    value(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view textValue) {
    separate();
    text_ += '"';
    std::size_t plain = 0;  // start of the run of characters that need no escape
    for (std::size_t i = 0; i < textValue.size(); ++i) {
        const char c = textValue[i];
        const auto byte = static_cast<unsigned char>(c);
        // Quotes, backslashes and control bytes need escaping. Every other byte, including bytes
        // of UTF-8 sequences, is copied unchanged in runs.
        if (c != '"' && c != '\\' && byte >= 0x20) continue;
        text_.append(textValue.data() + plain, i - plain);
        plain = i + 1;
        if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            text_ += escape;
        } else {
            text_ += '\\';
            text_ += c;
        }
    }
    text_.append(textValue.data() + plain, textValue.size() - plain);
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    // JSON has no NaN or infinity, so these values become null.
    if (!std::isfinite(number)) return null();
    separate();
    // The shortest text that reads back as the same double.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    separate();
    text_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t number) {
    separate();
    text_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    text_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    text_ += "null";
    return *this;
}

JsonWriter& JsonWriter::id(std::uint64_t gameId) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[18];
    buffer[0] = buffer[17] = '"';
    // Digit i counts from the least significant nibble and lands at position 16 - i, so 0x1F gives
    // "000000000000001F" between the quotes.
    for (int i = 0; i < 16; ++i) buffer[16 - i] = kDigits[(gameId >> (4 * i)) & 0xF];
    separate();
    text_.append(buffer, sizeof buffer);
    return *this;
}

}  // namespace gamemem
