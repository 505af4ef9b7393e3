#pragma once
// A reader of the simulator's JSON world description, enough for tests to compare a capture
// with it. Throws std::runtime_error on text it cannot read and on a missing member.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace halvorne::test {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue>;

    static JsonValue parse(const std::string& text);

    const JsonValue& operator[](const std::string& member) const;
    bool has(const std::string& member) const;
    const Array& items() const;
    double number() const;
    const std::string& text() const;
    // A game id, written as 16 hexadecimal digits.
    unsigned long long id() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> value_;
};

}  // namespace halvorne::test
