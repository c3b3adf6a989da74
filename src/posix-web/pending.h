// Bytes read from a terminal in key mode that no key has taken yet: a byte
// read after a key that began the next one, and what the terminal held when
// key mode was left. They come before the terminal's: to key_read() as
// keys, to input_read() as they are.
#pragma once

#include <cstddef>
#include <cstring>

class Pending {
public:
    bool empty() const { return pos == len; }

    // The next byte (0..255), when not empty().
    int take() { return static_cast<unsigned char>(bytes[pos++]); }

    // As many as `size` of the bytes, in order.
    std::size_t take(char *buf, std::size_t size)
    {
        std::size_t n = size < len - pos ? size : len - pos;
        std::memcpy(buf, bytes + pos, n);
        pos += n;
        return n;
    }

    // Puts back the byte last read, from here or from the terminal (then
    // this was empty).
    void push_back(int c)
    {
        if (pos == 0)
            len = 1;
        else
            --pos;
        bytes[pos] = static_cast<char>(c);
    }

    // Where bytes read from the terminal go, after those held, and how many
    // fit there; filled() then counts the `n` put there.
    char *room()
    {
        if (empty())
            pos = len = 0;
        return bytes + len;
    }
    std::size_t room_size() const { return empty() ? sizeof bytes : sizeof bytes - len; }
    void filled(std::size_t n) { len += n; }

private:
    char bytes[4096]{};
    std::size_t pos = 0, len = 0;  // unread: bytes[pos, len)
};
