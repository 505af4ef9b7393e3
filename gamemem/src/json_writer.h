#pragma once
// A small streaming JSON writer: enough for the world description, with proper string escaping.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace gamemem {

class JsonWriter {
public:
    // Text goes to out in pieces; call finish() before out is used otherwise.
    explicit JsonWriter(std::ostream& out) : out_(out) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter() { finish(); }
    void finish();

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(double number);
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(std::uint64_t number);
    JsonWriter& value(std::int32_t number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter& value(std::uint32_t number) { return value(static_cast<std::uint64_t>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();
    // Game ids as 16 upper-case hexadecimal digits: JSON numbers lose 64-bit precision.
    JsonWriter& id(std::uint64_t gameId);

    template <class T>
    JsonWriter& member(std::string_view name, T v) {
        key(name);
        return value(v);
    }
    JsonWriter& idMember(std::string_view name, std::uint64_t gameId) {
        key(name);
        return id(gameId);
    }

private:
    void separate();
    void flushIfLarge();
    std::ostream& out_;
    std::string text_;
    std::vector<bool> firstInScope_;
    bool afterKey_ = false;
};

}  // namespace gamemem
