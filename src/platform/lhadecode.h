#pragma once
// Our own decoder of the -lh5-, -lh6- and -lh7- methods, reading a member's
// data straight from the archive file. The archive library reads archives;
// this takes over a member whose stream it misreads (the program's earlier
// writer coded some that it calls damaged while other LHA tools read them).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// CRC-16 of LHA archives (polynomial 0xA001, reflected), carried on from `crc`.
std::uint16_t LhaCrc16Of(const void* data, std::size_t size, std::uint16_t crc);

// Where a member's data lies and what it must decode to, from its header.
struct LhaMemberPlace {
    int dictBits = 0;          // 13, 15 or 16; 0 for a method this decoder does not read
    std::int64_t dataAt = 0;   // file offset of the packed data
    std::int64_t packed = 0;   // bytes of packed data
    std::int64_t size = 0;     // bytes it decodes to
    std::uint16_t crc = 0;     // CRC-16 of the decoded bytes
};

// Reads the member header (level 0, 1 or 2) that starts at `headerAt` in the
// open archive `fd`; nothing when it cannot be read or names another method.
std::optional<LhaMemberPlace> ReadLhaMemberPlace(int fd, std::int64_t headerAt);

// Decodes one member chunk by chunk, with memory bounded by the window: the
// whole is checked against its size and CRC before the last chunk is given.
class LhaDecoder {
public:
    enum class Step { Item, End, Failed };
    LhaDecoder(int fd, const LhaMemberPlace& place);
    // The next decoded chunk, valid until the next call.
    Step Next(const char*& data, std::size_t& size);

private:
    struct Table {
        std::vector<std::uint8_t> lengths;
        std::vector<std::uint16_t> quick;  // symbol << 5 | length for codes up to kQuickBits
        std::vector<std::uint16_t> sorted;  // symbols in code order, for longer codes
        std::uint16_t count[17] = {};
        bool single = false;
        std::uint16_t only = 0;
    };
    std::uint32_t Peek(int bits);
    void Skip(int bits);
    std::uint32_t Get(int bits);
    void Refill();
    bool Build(Table& t, int symbols);
    int Decode(const Table& t);
    bool ReadPtLengths(Table& t, int symbols, int countBits, int special);
    bool ReadCLengths();
    bool BeginBlock();
    bool DecodeSome();

    int fd_;
    LhaMemberPlace place_;
    std::vector<std::uint8_t> input_;
    std::size_t inAt_ = 0, inEnd_ = 0;
    std::int64_t fileAt_ = 0;  // next byte of packed data to read
    std::uint64_t bits_ = 0;   // bits not yet taken, at the top
    int bitCount_ = 0;
    bool inputFailed_ = false;

    Table c_, pt_, p_;
    int np_ = 0, pbit_ = 0;
    std::uint32_t blockLeft_ = 0;

    std::vector<std::uint8_t> ring_;  // two halves of 64 KiB; a finished half is given out
    std::int64_t made_ = 0;           // bytes decoded so far
    std::int64_t given_ = 0;          // bytes given out so far
    std::uint16_t crc_ = 0;
    bool failed_ = false;
};

}  // namespace platform
