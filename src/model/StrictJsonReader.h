#pragma once

#include <cstdint>
#include <string_view>

// What a strict JSON reader reports while it walks a text, in reading order. Texts are UTF-8
// with their escapes resolved; they stay valid only during the call.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;

    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(std::int64_t value) = 0;
    virtual void unsignedInteger(std::uint64_t value) = 0;
    virtual void floating(double value, std::string_view written) = 0;
    virtual void string(std::string_view text) = 0;
    virtual void key(std::string_view text) = 0;
    virtual void startObject() = 0;
    virtual void endObject() = 0;
    virtual void startArray() = 0;
    virtual void endArray() = 0;
};

// Reads one JSON value (RFC 8259, nothing more) and reports it to `events`. Returns false at the
// first fault; events reported before it describe only the text read so far.
//
// It accepts what nlohmann::json's strict parser accepts, with the same values: a leading byte
// order mark is skipped, strings must be well-formed UTF-8, a whole number that fits neither
// int64 nor uint64 becomes a double, and a number too large for a double is a fault. Unlike
// nlohmann, which stops at a zero byte as if the text ended there, it counts a zero byte anywhere
// as a fault: what follows one is part of the file too. Nesting depth is bounded by memory only.
bool readStrictJson(std::string_view text, JsonEvents &events);
