#pragma once
// A generator of the values the documents' round-trip tests and fuzz targets write: 8-bit
// texts made of valid UTF-8, GBK bytes, UTF-8 characters cut short, lone lead bytes, the
// characters XML reserves, entities, control and other single bytes; wide names; numbers across
// their ranges. Its choices come from a seed (the same values on every run and every machine:
// std::mt19937 is fully specified, the standard distributions are not, so none is used) or
// from a fuzz input's bytes (zeros once they run out).

#include <QString>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace testsupport {

class RecordGenerator {
public:
    explicit RecordGenerator(std::uint32_t seed) : m_random(seed) {}
    RecordGenerator(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size), m_fromBytes(true) {}

    // A number in lo..hi.
    std::int64_t Between(std::int64_t lo, std::int64_t hi)
    {
        const std::uint64_t span = std::uint64_t(hi - lo) + 1;
        const std::uint64_t r = (std::uint64_t(Word()) << 32) | Word();
        return span == 0 ? lo + std::int64_t(r) : lo + std::int64_t(r % span);
    }
    bool Chance(int percent) { return Between(0, 99) < percent; }
    // Any 32-bit value, often one of the edges.
    std::int32_t AnyInt()
    {
        static constexpr std::int32_t kEdges[] = {0, 1, -1, 2, INT32_MAX, INT32_MIN, 100, 9999};
        if (Chance(40))
            return kEdges[Between(0, 7)];
        return std::int32_t(Word());
    }
    // 0..INT32_MAX: what an unsigned ("%lu") field of the readers keeps.
    std::int32_t Unsigned() { return Chance(20) ? INT32_MAX : std::int32_t(Between(0, INT32_MAX)); }

    // 8-bit text of at most maxBytes bytes, never a NUL or a CR (a file reads CR as LF).
    std::string Text(std::size_t maxBytes)
    {
        static const char* const kPieces[] = {
            "Gate", "1001", " ", "\t", "\n",
            "\xe6\x8a\xa5\xe8\xad\xa6",  // two Chinese characters in UTF-8
            "\xb6\xab\xb4\xf3",          // two in GBK
            "\xe4\xb8",                  // a UTF-8 character cut short
            "\xc2", "\xf4", "\xff", "\x80",
            "&", "<", ">", "\"", "'", "&amp;", "&#65;", "]]>", "<!--", "\x01", "\x02", "=",
        };
        constexpr int kCount = int(sizeof kPieces / sizeof kPieces[0]);
        std::string text;
        const int pieces = int(Between(0, 6));
        for (int i = 0; i < pieces; ++i) {
            const std::int64_t pick = Between(0, kCount);
            std::string piece = pick < kCount ? kPieces[pick] : std::string(1, char(Between(1, 255)));
            if (piece == "\r")
                piece = "\n";
            if (text.size() + piece.size() > maxBytes)
                break;
            text += piece;
        }
        return text;
    }
    // A wide name of at most maxUnits UTF-16 units.
    QString Name(int maxUnits)
    {
        static const char16_t* const kPieces[] = {u"Tour", u"\u62a5\u8b66", u"&", u"<", u"\"", u"'", u"\u00e9",
                                                  u"\U0001F600", u" ", u"A1"};
        constexpr int kCount = int(sizeof kPieces / sizeof kPieces[0]);
        QString name;
        const int pieces = int(Between(0, 5));
        for (int i = 0; i < pieces; ++i) {
            const QString piece = QString::fromUtf16(kPieces[Between(0, kCount - 1)]);
            if (name.size() + piece.size() > maxUnits)
                break;
            name += piece;
        }
        return name;
    }

private:
    std::uint32_t Word()
    {
        if (!m_fromBytes)
            return m_random();
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i, ++m_pos)
            word = word << 8 | (m_pos < m_size ? m_data[m_pos] : 0u);
        return word;
    }

    std::mt19937 m_random;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_fromBytes = false;
};

}  // namespace testsupport
