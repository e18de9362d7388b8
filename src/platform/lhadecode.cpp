/*
 * Finds a packed LHA member from its header and unpacks it as a stream of chunks. Each call to
 * Next has DecodeSome fill a ring buffer, which holds both the output still to be given and the
 * history that matches copy from. DecodeSome starts a block whenever the last is used up, reading
 * three code tables in stream order before the block's symbols. All bits come through Refill,
 * which cannot report failure to its callers: it sets inputFailed_, and DecodeSome tests that
 * after each symbol. Any failure is final for the decoder.
 */
#include "platform/lhadecode.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr int kNC = 510;  // literals and match lengths 3..256
constexpr int kNT = 19;   // code-length codes
constexpr int kCBit = 9, kTBit = 5;
constexpr int kMaxLength = 16;
constexpr int kQuickBits = 10;
constexpr std::size_t kHalf = std::size_t(1) << 16;  // the largest window, and one chunk
constexpr std::size_t kInput = std::size_t(1) << 16;
// Past its packed bytes a stream is read as zeros, as LHA tools do, but only
// for the few bytes a last code may reach into.
constexpr std::int64_t kZerosAfter = 8;

std::uint32_t Le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// All or nothing: end of file before `size` bytes counts as failure. pread leaves the descriptor's
// own offset alone, so whoever else reads through `fd` keeps their place.
bool ReadAt(int fd, std::int64_t at, void* buf, std::size_t size) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        at += n;
        size -= std::size_t(n);
    }
    return true;
}

int DictBitsOf(const std::uint8_t* method) {
    if (std::memcmp(method, "-lh", 3) != 0 || method[4] != '-') return 0;
    switch (method[3]) {
    case '4': return 12;
    case '5': return 13;
    case '6': return 15;
    case '7': return 16;
    default: return 0;
    }
}

}  // namespace

std::uint16_t LhaCrc16Of(const void* data, std::size_t size, std::uint16_t crc) {
    static const auto table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            t[i] = std::uint16_t(c);
        }
        return t;
    }();
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) crc = std::uint16_t(table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

std::optional<LhaMemberPlace> ReadLhaMemberPlace(int fd, std::int64_t headerAt) {
    std::uint8_t h[26];
    if (headerAt < 0 || !ReadAt(fd, headerAt, h, sizeof h)) return std::nullopt;
    LhaMemberPlace place;
    place.dictBits = DictBitsOf(h + 2);
    if (place.dictBits == 0) return std::nullopt;
    // These fields sit at the same offsets in all three levels; only the place of the CRC and of
    // the data differs.
    place.packed = Le32(h + 7);
    place.size = Le32(h + 11);
    const int level = h[20];
    if (level == 2) {
        place.crc = std::uint16_t(Le16(h + 21));
        place.dataAt = headerAt + Le16(h);
        return place;
    }
    if (level != 0 && level != 1) return std::nullopt;
    // Levels 0 and 1: a one-byte size, the name, then the CRC.
    const int baseSize = h[0] + 2;
    // The name's length moves the CRC: with 8 bytes of name it lies at offset 30, so the base
    // header must be at least 32 bytes long, or the CRC would be read from beyond it.
    const int nameLength = h[21];
    if (22 + nameLength + 2 > baseSize) return std::nullopt;
    std::uint8_t crc[2];
    if (!ReadAt(fd, headerAt + 22 + nameLength, crc, 2)) return std::nullopt;
    place.crc = std::uint16_t(Le16(crc));
    place.dataAt = headerAt + baseSize;
    if (level == 1) {
        // Extended headers follow the base one; the packed size counts them.
        std::uint8_t next[2];
        if (!ReadAt(fd, headerAt + baseSize - 2, next, 2)) return std::nullopt;
        // The last two bytes of each header give the size of the next, and zero ends the chain. A
        // size below 3 could not hold a type byte and that field. Each step takes its size off
        // `packed`, which bounds the loop: 100 packed bytes with one extended header of 5 leave
        // 95, starting 5 bytes later.
        for (std::uint32_t size = Le16(next); size != 0; size = Le16(next)) {
            if (size < 3 || std::int64_t(size) > place.packed) return std::nullopt;
            place.packed -= size;
            place.dataAt += size;
            if (!ReadAt(fd, place.dataAt - 2, next, 2)) return std::nullopt;
        }
    }
    return place;
}

LhaDecoder::LhaDecoder(int fd, const LhaMemberPlace& place)
    : fd_(fd), place_(place), input_(kInput), ring_(2 * kHalf, std::uint8_t(' ')) {
    fileAt_ = place.dataAt;
    // Position symbols run from 0 to dictBits. For 13 bits that makes 14, a count that fits in 4
    // bits; for 15 bits it makes 16, which needs 5.
    np_ = place.dictBits + 1;
    pbit_ = place.dictBits <= 13 ? 4 : 5;
    if (place.dictBits == 0 || place.size < 0 || place.packed < 0) failed_ = true;
}

void LhaDecoder::Refill() {
    // Stops at 57 bits or more, since another whole byte would no longer fit in the 64.
    while (bitCount_ <= 56) {
        if (inAt_ == inEnd_) {
            const std::int64_t left = place_.dataAt + place_.packed - fileAt_;
            if (left > 0) {
                const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(kInput)));
                if (!ReadAt(fd_, fileAt_, input_.data(), n)) {
                    inputFailed_ = true;
                    return;
                }
                inAt_ = 0;
                inEnd_ = n;
            } else {
                // `left` falls from 0 to -8 as zeros are supplied one at a time, so nine are given
                // before the input counts as failed. Without a limit a damaged stream could go on
                // decoding zeros up to the member's full size.
                if (left < -kZerosAfter) {
                    inputFailed_ = true;
                    return;
                }
                input_[0] = 0;
                inAt_ = 0;
                inEnd_ = 1;
            }
            fileAt_ += std::int64_t(inEnd_);
        }
        bits_ |= std::uint64_t(input_[inAt_++]) << (56 - bitCount_);
        bitCount_ += 8;
    }
}

std::uint32_t LhaDecoder::Peek(int bits) {
    if (bitCount_ < bits) Refill();
    // A shift by 64 is undefined, hence the case for no bits.
    return bits == 0 ? 0 : std::uint32_t(bits_ >> (64 - bits));
}

void LhaDecoder::Skip(int bits) {
    if (bitCount_ < bits) Refill();
    bits_ = bits >= 64 ? 0 : bits_ << bits;
    bitCount_ -= bits;
}

std::uint32_t LhaDecoder::Get(int bits) {
    const std::uint32_t v = Peek(bits);
    Skip(bits);
    return v;
}

// Codes are canonical: shorter codes first, symbols in order within a length.
// An over-full code is a damaged stream; one with room left is read as other
// LHA tools read it, a code that falls in the room being the damage.
bool LhaDecoder::Build(Table& t, int symbols) {
    // Tables are used again for block after block, so a single-symbol code of the last one must
    // not linger.
    t.single = false;
    std::fill(std::begin(t.count), std::end(t.count), 0);
    for (int s = 0; s < symbols; ++s) t.count[t.lengths[s]]++;
    t.count[0] = 0;
    // `room` is the number of codes still free at each length. Lengths 1, 2, 2 take it from 1 to 1
    // to 0, an exact fit; a third code of length 2 would make it negative.
    std::uint32_t room = 1;
    for (int l = 1; l <= kMaxLength; ++l) {
        room = (room << 1) - t.count[l];
        if (std::int32_t(room) < 0) return false;
    }
    if (room == 1u << kMaxLength) return false;  // no symbol at all
    std::uint16_t offsets[kMaxLength + 2] = {};
    // A counting sort: offsets[l] is where the symbols of length l begin in `sorted`, and moves on
    // as they are placed.
    for (int l = 1; l <= kMaxLength; ++l) offsets[l + 1] = std::uint16_t(offsets[l] + t.count[l]);
    t.sorted.assign(std::size_t(symbols), 0);
    for (int s = 0; s < symbols; ++s)
        if (t.lengths[s]) t.sorted[offsets[t.lengths[s]]++] = std::uint16_t(s);
    t.quick.assign(std::size_t(1) << kQuickBits, 0);
    std::uint32_t code = 0;
    std::size_t at = 0;
    for (int l = 1; l <= kMaxLength; ++l) {
        for (int k = 0; k < t.count[l]; ++k, ++code, ++at) {
            if (l > kQuickBits) continue;
            // A short code fills every entry that begins with it: code 10 of length 2 takes
            // entries 512 to 767 of the 1024. An entry left at 0 means no short code, as a real
            // one has a length of at least 1 in its low five bits.
            const std::uint32_t first = code << (kQuickBits - l);
            const std::uint32_t span = 1u << (kQuickBits - l);
            for (std::uint32_t e = 0; e < span; ++e)
                t.quick[first + e] = std::uint16_t(t.sorted[at] << 5 | l);
        }
        code <<= 1;
    }
    return true;
}

int LhaDecoder::Decode(const Table& t) {
    // A lone symbol takes no bits from the stream.
    if (t.single) return t.only;
    const std::uint32_t window = Peek(kMaxLength);
    if (const std::uint16_t e = t.quick[window >> (kMaxLength - kQuickBits)]) {
        Skip(e & 31);
        return e >> 5;
    }
    // Walks the lengths upwards: `first` is the first code of length l and `index` its place in
    // `sorted`. A code not matched is at least first + count, so the unsigned difference never
    // wraps.
    std::uint32_t code = 0, first = 0, index = 0;
    for (int l = 1; l <= kMaxLength; ++l) {
        code |= (window >> (kMaxLength - l)) & 1;
        const std::uint32_t count = t.count[l];
        if (code - first < count) {
            Skip(l);
            return t.sorted[index + code - first];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

bool LhaDecoder::ReadPtLengths(Table& t, int symbols, int countBits, int special) {
    const int n = int(Get(countBits));
    if (n == 0) {
        const int only = int(Get(countBits));
        if (only >= symbols) return false;
        t.single = true;
        t.only = std::uint16_t(only);
        return true;
    }
    if (n > symbols) return false;
    t.lengths.assign(std::size_t(symbols), 0);
    int i = 0;
    while (i < n) {
        int c = int(Get(3));
        // A length of 7 or more goes on in ones ended by a zero: 111 then 110 gives 9. The cap
        // keeps the length within `count` and ends a run of ones.
        if (c == 7)
            while (Get(1) == 1)
                if (++c > kMaxLength) return false;
        t.lengths[std::size_t(i++)] = std::uint8_t(c);
        // After the third length of the code-length table, two bits tell how many further symbols
        // are unused. The position table passes -1, which `i` never equals.
        if (i == special) {
            const int zeros = int(Get(2));
            if (i + zeros > symbols) return false;
            i += zeros;  // already zero
        }
    }
    return Build(t, symbols);
}

bool LhaDecoder::ReadCLengths() {
    const int n = int(Get(kCBit));
    if (n == 0) {
        const int only = int(Get(kCBit));
        if (only >= kNC) return false;
        c_.single = true;
        c_.only = std::uint16_t(only);
        return true;
    }
    if (n > kNC) return false;
    c_.lengths.assign(kNC, 0);
    int i = 0;
    while (i < n) {
        const int c = Decode(pt_);
        if (c < 0) return false;
        if (c <= 2) {
            // Symbols 0, 1 and 2 stand for runs of unused symbols: one, 3 to 18, or 20 and more.
            // The others are a length plus 2, so 18, the highest, gives 16.
            const int zeros = c == 0 ? 1 : c == 1 ? int(Get(4)) + 3 : int(Get(kCBit)) + 20;
            if (i + zeros > kNC) return false;
            i += zeros;
        } else {
            c_.lengths[std::size_t(i++)] = std::uint8_t(c - 2);
        }
    }
    return Build(c_, kNC);
}

bool LhaDecoder::BeginBlock() {
    blockLeft_ = Get(16);
    // The order is the stream's, and ReadCLengths decodes with the pt_ read just before it. An
    // empty block is refused because DecodeSome counts it down at once, which would wrap.
    return blockLeft_ != 0 && ReadPtLengths(pt_, kNT, kTBit, 3) && ReadCLengths() &&
           ReadPtLengths(p_, np_, pbit_, -1);
}

// Decodes until a half of the ring is full or the member is whole.
bool LhaDecoder::DecodeSome() {
    const std::size_t mask = ring_.size() - 1;
    while (made_ < place_.size && std::size_t(made_ - given_) < kHalf) {
        if (blockLeft_ == 0 && !BeginBlock()) return false;
        --blockLeft_;
        const int c = Decode(c_);
        if (c < 0) return false;
        if (c < 256) {
            ring_[std::size_t(made_++) & mask] = std::uint8_t(c);
        } else {
            // Symbol 256 is a match of 3 bytes and 509 one of 256. The loop's test comes before a
            // match, so up to 255 bytes may be made beyond a half; the second half has room for
            // them.
            const int length = c - 256 + 3;
            int j = Decode(p_);
            if (j < 0) return false;
            // Symbols 0 and 1 are themselves; a higher one gives the top bit and the stream the
            // rest. Symbol 3 with bits 01 is 4 + 1 = 5, a distance of 6.
            if (j > 1) j = (1 << (j - 1)) + int(Get(j - 1));
            const std::int64_t distance = std::int64_t(j) + 1;
            if (distance > (std::int64_t(1) << place_.dictBits) || made_ + length > place_.size)
                return false;
            // Byte by byte, since a match may overlap its own output: distance 1 repeats the last
            // byte. One reaching back before the member's start finds the spaces the ring was
            // filled with.
            for (int k = 0; k < length; ++k, ++made_)
                ring_[std::size_t(made_) & mask] = ring_[std::size_t(made_ - distance) & mask];
        }
        if (inputFailed_) return false;
    }
    return !inputFailed_;
}

LhaDecoder::Step LhaDecoder::Next(const char*& data, std::size_t& size) {
    if (failed_) return Step::Failed;
    if (given_ == place_.size) return Step::End;
    if (!DecodeSome()) {
        failed_ = true;
        return Step::Failed;
    }
    // Every chunk but the last is exactly a half, so `given_` stands at the start of a half and
    // the chunk never wraps round the ring's end.
    const std::size_t n = std::min<std::size_t>(kHalf, std::size_t(made_ - given_));
    data = reinterpret_cast<const char*>(ring_.data() + (std::size_t(given_) & (ring_.size() - 1)));
    size = n;
    crc_ = LhaCrc16Of(data, n, crc_);
    given_ += std::int64_t(n);
    // Earlier chunks have already gone out by now, so a caller that gets Failed must discard what
    // it wrote from them.
    if (given_ == place_.size && crc_ != place_.crc) {
        failed_ = true;
        return Step::Failed;
    }
    return Step::Item;
}

}  // namespace platform
