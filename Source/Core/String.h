#pragma once

#include <cstdint>

/// The engine's owning byte string. Built from nothing or from a null pointer it has no buffer and
/// CStr() gives null: hand SafeCStr() to any C API instead. Remembers its hash, so a String is not read
/// by two threads at once.
class String
{
public:
    String();
    String(const char* text);
    /// Copies exactly count bytes (zero bytes included); a null text gives a String without buffer.
    String(const char* text, uint32_t count);
    String(const String& other);
    /// Takes over the other's buffer, leaving it without one; from a TemporaryString it copies instead.
    String(String&& other) noexcept;
    virtual ~String();

    String& operator=(const String& other);
    /// Takes over the other's buffer when both are plain Strings; otherwise the same as Assign.
    String& operator=(String&& other) noexcept;

    /// Copies the other's characters in; the buffer only grows and whatever follows is zeroed.
    virtual String& Assign(const String& other);
    /// Grows to exactly the length needed, no spare room.
    virtual String& Append(const String& other);
    /// The last character; on an empty String a pointer to a zero byte, never null.
    virtual const char* Back() const;
    /// Zeroes the characters; the buffer and its capacity stay.
    virtual void Clear();
    /// Releases the buffer.
    virtual void Free();
    /// Null for a String without buffer.
    virtual const char* CStr() const;
    /// Reallocates to capacity n (0 counts as 1), keeping at most n characters.
    virtual void Reserve(uint32_t n);

    uint32_t Length() const { return length_; }
    uint32_t Capacity() const { return capacity_; }

    bool operator==(const String& other) const;
    /// False for a null pointer.
    bool operator==(const char* other) const;

    /// From start to the end; start is clamped to the length.
    String SubStr(uint32_t start) const;
    /// Exactly count characters from start, clamped to the String; count <= 0 gives a String without buffer.
    String SubStr(uint32_t start, int count) const;

protected:
    friend uint32_t HashString(const String& key);

    // A TemporaryString borrows its characters: they must never move into a String that frees them.
    bool OwnsBuffer() const;
    void TakeBuffer(String& other);

    // The bytes changed, so a remembered hash no longer holds.
    void Changed() { hashKnown_ = false; }
    void CopyHash(const String& other)
    {
        hash_ = other.hash_;
        hashKnown_ = other.hashKnown_;
    }

    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
    char* data_ = nullptr;
    // HashString's value, remembered so that a String looked up every frame is hashed once.
    mutable uint32_t hash_ = 0;
    mutable bool hashKnown_ = false;
};

String operator+(const String& a, const String& b);

/// "" for a String without buffer: the form to pass to printf, TinyXML, CPython, strcmp and streams.
const char* SafeCStr(const String& text);
const char* SafeCStr(const char* text);

/// A String over characters owned elsewhere (in practice a literal), used as a lookup key without
/// allocating. It never allocates and never frees.
class TemporaryString : public String
{
public:
    TemporaryString();
    TemporaryString(const char* text);
    TemporaryString(const TemporaryString& other);
    ~TemporaryString() override;

    TemporaryString& operator=(const TemporaryString& other);

    /// Shares the other's characters; nothing is copied, so the other must outlive this.
    String& Assign(const String& other) override;
    String& Append(const String& other) override;
    void Clear() override;
    void Free() override;
    void Reserve(uint32_t n) override;
};
